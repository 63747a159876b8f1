/*
 * Names the saved progress of each pyramid and has the settings file apply its keepsLarger rule to
 * those keys.
 */
#include "game/progress/progress_keys.h"

namespace sandtomb::progress {

std::string levelPassedKey(int pyramidNo) { return std::string(kOldProgressKey) + std::to_string(pyramidNo); }

bool isProgressKey(std::string_view key) {
  const std::string_view prefix = kOldProgressKey;
  if (key.substr(0, prefix.size()) != prefix) return false;
  key.remove_prefix(prefix.size());
  // An empty rest holds no non-digit, so the bare prefix counts as a progress key too.
  return key.find_first_not_of("0123456789") == std::string_view::npos;
}

engine::FileStoreOptions settingsFileOptions() {
  engine::FileStoreOptions options;
  options.keepsLarger = isProgressKey;
  return options;
}

}  // namespace sandtomb::progress
