// The world map (build index 1) and the settings scene (build index 2).
#pragma once

#include "engine/engine.h"

namespace sandtomb {

void buildWorldMap(engine::Engine& e);
void buildSettingsScene(engine::Engine& e);

}  // namespace sandtomb
