#include "game/progress/progress_keys.h"

#include "game/menu/how_to_play.h"

namespace sandtomb::progress {

namespace {

constexpr std::string_view kBestTurns = "BestTurns", kHintsUsed = "HintsUsed", kWonInPar = "WonInPar",
                           kWonWithoutHints = "WonWithoutHints", kLastWin = "LastWin";

bool digits(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos; }

// PREFIX followed by a number, or by two numbers with a dash between.
bool numbered(std::string_view key, std::string_view prefix, bool level) {
  if (!key.starts_with(prefix)) return false;
  key.remove_prefix(prefix.size());
  if (!level) return digits(key);
  const std::size_t dash = key.find('-');
  return dash != std::string_view::npos && digits(key.substr(0, dash)) && digits(key.substr(dash + 1));
}

std::string levelKey(std::string_view prefix, int pyramid, int place) {
  return std::string(prefix) + std::to_string(pyramid) + "-" + std::to_string(place);
}

}  // namespace

std::string levelPassedKey(int pyramidNo) { return std::string(kOldProgressKey) + std::to_string(pyramidNo); }

bool isProgressKey(std::string_view key) {
  return key == kOldProgressKey || numbered(key, kOldProgressKey, false);
}

std::string bestTurnsKey(int pyramid, int place) { return levelKey(kBestTurns, pyramid, place); }
std::string hintsUsedKey(int pyramid, int place) { return levelKey(kHintsUsed, pyramid, place); }
std::string lastWinKey(int pyramid, int place) { return levelKey(kLastWin, pyramid, place); }
std::string wonInParKey(int pyramid) { return std::string(kWonInPar) + std::to_string(pyramid); }
std::string wonWithoutHintsKey(int pyramid) { return std::string(kWonWithoutHints) + std::to_string(pyramid); }

engine::MergeRule mergeRuleOf(std::string_view key) {
  if (isProgressKey(key) || numbered(key, kHintsUsed, true)) return engine::MergeRule::Larger;
  if (numbered(key, kBestTurns, true)) return engine::MergeRule::Smaller;
  if (key == kHowToPlaySeenKey || numbered(key, kWonInPar, false) || numbered(key, kWonWithoutHints, false))
    return engine::MergeRule::EveryBit;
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
