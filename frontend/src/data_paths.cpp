#include "data_paths.h"

#include "engine/settings.h"

namespace sandtomb::frontend {

std::string dataFolder(const std::string& dataDirOption) {
  return dataDirOption.empty() ? engine::defaultDataDir() : dataDirOption;
}

std::string settingsPath(const std::string& dataDirOption) { return dataFolder(dataDirOption) + "/settings.txt"; }

}  // namespace sandtomb::frontend
