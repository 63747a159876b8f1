// Where the desktop game keeps its saved data; where it finds the shipped
// data is game/scenes/data_root.h.
#pragma once

#include <string>

#include "game/scenes/data_root.h"

namespace sandtomb::frontend {

// The saved-data folder: `dataDirOption` when given, else the platform's.
std::string dataFolder(const std::string& dataDirOption);
std::string settingsPath(const std::string& dataDirOption);

}  // namespace sandtomb::frontend
