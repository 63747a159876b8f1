// The game's scene table: start menu (0), world map (1), settings (2) and the
// 160 levels (3 to 162), each a function that builds its objects.
#pragma once

#include <string>

#include "engine/engine.h"
#include "levelfile/level_desc.h"

namespace sandtomb {

// The clone's levels (pyramid-01 .. pyramid-10), for the tests and tools
// that run inside the source tree; the programs find theirs with
// findDataRoot (game/scenes/data_root.h).
std::string defaultLevelsDir();

// A level scene from a level description (the board, the pieces, the controls
// and everything around play).
void buildLevelScene(engine::Engine& e, const LevelDesc& level);

// Registers every scene and the resource templates; level files are read when
// their scene loads.
void registerGameScenes(engine::Engine& e, const std::string& levelsDir);

}  // namespace sandtomb
