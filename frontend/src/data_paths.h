// Where the desktop game finds its assets and keeps its saved data.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/settings.h"

namespace sandtomb::frontend {

// The saved-data folder: `dataDirOption` when given, else the platform's;
// empty when there is none (no home folder).
std::string dataFolder(const std::string& dataDirOption);
std::string settingsPath(const std::string& dataDirOption);

// The store of the settings file in `folder` (made when missing); with no
// folder, one that keeps the data only while the game runs and says so.
std::unique_ptr<engine::SettingsStore> openSettingsIn(const std::string& folder);

// Folders that may hold the shipped data (assets/ and levels/), best first:
// the --assets option, $SANDTOMB_DATA, the install tree next to the
// executable (BIN/../share/sandtomb), the build tree (which holds the fonts;
// without a levels/ folder the game reads the source tree's).
std::vector<std::string> dataRootCandidates(const std::string& exeDir, const std::string& assetsOption,
                                            const char* envOverride);
// The first candidate that holds the game's font, or empty.
std::string findDataRoot(const std::vector<std::string>& candidates);

// The folder of the running executable.
std::string executableDir();

bool fileExists(const std::string& path);
bool dirExists(const std::string& path);

}  // namespace sandtomb::frontend
