/*
 * Settles which folder holds the saved data and opens a settings store on it, in memory when the
 * folder is empty.
 */
#include "data_paths.h"

#include <cstdio>

#include "engine/settings.h"
#include "game/progress/progress_keys.h"

namespace sandtomb::frontend {

std::string dataFolder(const std::string& dataDirOption) {
  return dataDirOption.empty() ? engine::defaultDataDir() : dataDirOption;
}

std::string settingsPath(const std::string& dataDirOption) { return dataFolder(dataDirOption) + "/settings.txt"; }

std::unique_ptr<engine::SettingsStore> openSettingsIn(const std::string& folder) {
  // Tested before the path is joined: an empty folder would otherwise name /settings.txt, at the
  // root of the filesystem.
  if (folder.empty()) {
    std::fprintf(stderr,
                 "sandtomb: no home folder (HOME is not an absolute path, and the password database gives none); "
                 "progress is kept only until the game is closed\n");
    return std::make_unique<engine::MemorySettingsStore>("no home folder");
  }
  // Failure here is only reported; the file store is still returned, so the caller gets a store on
  // every path.
  if (!engine::makeDirectories(folder))
    std::fprintf(stderr, "sandtomb: cannot create %s; progress will not be kept\n", folder.c_str());
  return std::make_unique<engine::FileSettingsStore>(folder + "/settings.txt", progress::settingsFileOptions());
}

}  // namespace sandtomb::frontend
