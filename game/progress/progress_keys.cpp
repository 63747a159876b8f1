/*
 * Maps build indices to pyramid numbers and those to settings keys, and gives the settings store
 * its test for progress keys.
 */
#include "progress/progress_keys.h"

namespace sandtomb::progress {

std::optional<int> pyramidOf(int buildIndex) {
  if (buildIndex < kFirstLevelIndex || buildIndex > kLastLevelIndex) return std::nullopt;
  // Integer division groups the indices: 3 to 18 give 1, 19 gives 2, 162 gives 159 / 16 + 1 = 10.
  return (buildIndex - kFirstLevelIndex) / kLevelsPerPyramid + 1;
}

std::string levelPassedKey(int pyramidNo) { return std::string(kOldProgressKey) + std::to_string(pyramidNo); }

bool isProgressKey(std::string_view key) {
  const std::string_view prefix = kOldProgressKey;
  if (key.substr(0, prefix.size()) != prefix) return false;
  key.remove_prefix(prefix.size());
  // An empty rest passes too, so the bare prefix counts.
  return key.find_first_not_of("0123456789") == std::string_view::npos;
}

engine::FileStoreOptions settingsFileOptions() {
  engine::FileStoreOptions options;
  options.keepsLarger = isProgressKey;
  return options;
}

std::string levelName(int pyramid, int place) {
  return "Level " + std::to_string(pyramid) + "-" + std::to_string(place);
}

}  // namespace sandtomb::progress
