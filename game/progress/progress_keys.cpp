#include "progress/progress_keys.h"

namespace sandtomb::progress {

std::optional<int> pyramidOf(int buildIndex) {
  if (buildIndex < kFirstLevelIndex || buildIndex > kLastLevelIndex) return std::nullopt;
  return (buildIndex - kFirstLevelIndex) / kLevelsPerPyramid + 1;
}

std::string levelPassedKey(int pyramidNo) { return std::string(kOldProgressKey) + std::to_string(pyramidNo); }

std::string levelName(int pyramid, int place) {
  return "Level " + std::to_string(pyramid) + "-" + std::to_string(place);
}

}  // namespace sandtomb::progress
