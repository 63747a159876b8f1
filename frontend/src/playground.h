// A small stand-in for the game's scenes, used until the game's scene table
// is part of the build: a start menu and level scenes drawn from a level file
// with the same objects, names and models the game's scenes carry, and a
// simple chase so that the board, the controls and the panels can be seen
// and tried. It is not the game's rules.
#pragma once

#include <string>

#include "content/level_desc.h"
#include "engine/engine.h"

namespace sandtomb::desktop {

// Reads a level drawing (level files' layout); false with `error` as
// "FILE:LINE: problem".
bool readPlaygroundLevel(const std::string& path, LevelDesc& out, std::string& error);
bool parsePlaygroundLevel(const std::string& text, const std::string& name, LevelDesc& out, std::string& error);

// Scenes 0 ("MainMenu") and 3..162; every level scene shows `level`.
void registerPlaygroundScenes(engine::Engine& e, const LevelDesc& level);

// The built-in level used when no file is given.
LevelDesc builtInPlaygroundLevel();

}  // namespace sandtomb::desktop
