#include "game/progress/progress_keys.h"

#include "game/menu/how_to_play.h"

namespace sandtomb::progress {

std::string levelPassedKey(int pyramidNo) { return std::string(kOldProgressKey) + std::to_string(pyramidNo); }

bool isProgressKey(std::string_view key) {
  const std::string_view prefix = kOldProgressKey;
  if (key.substr(0, prefix.size()) != prefix) return false;
  key.remove_prefix(prefix.size());
  return key.find_first_not_of("0123456789") == std::string_view::npos;
}

engine::MergeRule mergeRuleOf(std::string_view key) {
  if (isProgressKey(key)) return engine::MergeRule::Larger;
  if (key == kHowToPlaySeenKey) return engine::MergeRule::EveryBit;
  return engine::MergeRule::LastWrite;
}

engine::FileStoreOptions settingsFileOptions() {
  engine::FileStoreOptions options;
  options.mergeRule = mergeRuleOf;
  // Progress and tips seen are saved at once; settings (the volumes, moved
  // by a drag) together, once they stop changing; the level in play when its
  // turn has settled (the game calls changesEnded), or with the next save.
  options.heldBack = [](std::string_view key) { return mergeRuleOf(key) == engine::MergeRule::LastWrite; };
  return options;
}

}  // namespace sandtomb::progress
