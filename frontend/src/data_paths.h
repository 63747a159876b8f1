// Where the desktop game keeps its saved data; where it finds the shipped
// data is game/scenes/data_root.h.
#pragma once

#include <memory>
#include <string>

#include "game/scenes/data_root.h"

#include "engine/settings.h"

namespace sandtomb::frontend {

// The saved-data folder: `dataDirOption` when given, else the platform's;
// empty when there is none (no home folder).
std::string dataFolder(const std::string& dataDirOption);
std::string settingsPath(const std::string& dataDirOption);

// The store of the settings file in `folder` (made when missing); with no
// folder, one that keeps the data only while the game runs and says so.
std::unique_ptr<engine::SettingsStore> openSettingsIn(const std::string& folder);

}  // namespace sandtomb::frontend
