// The start menu scene (build index 0).
#pragma once

#include "engine/engine.h"

namespace sandtomb {

void buildMainMenu(engine::Engine& e);

}  // namespace sandtomb
