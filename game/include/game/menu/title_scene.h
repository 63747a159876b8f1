// What the start menu stands in front of: a tomb's door in the sand at
// dusk, a pyramid behind it, and a mummy at the door. It holds still, so
// the menu at rest draws nothing.
#pragma once

#include "engine/engine.h"

namespace sandtomb {

// The camera ("Main Camera") and the scenery, drawn by the board's renderer.
void buildTitleScene(engine::Engine& e);

}  // namespace sandtomb
