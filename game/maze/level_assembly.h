// Builds a level's board from its description: cells, walls, exit, traps,
// key plates, gate, treasures, the explorer, the mummies and the controls.
#pragma once

#include "content/level_desc.h"
#include "engine/engine.h"

namespace sandtomb {

void assembleBoard(engine::Engine& e, const LevelDesc& level);

}  // namespace sandtomb
