// Where progress is kept: each pyramid's highest place won lives under
// "LevelPassed" followed by the pyramid number.
#pragma once

#include <string>
#include <string_view>

#include "engine/settings.h"
#include "game/common/build_index.h"
#include "game/menu/volume_settings.h"

namespace sandtomb::progress {

// Progress of the older layout: one build index for the whole game.
inline constexpr const char* kOldProgressKey = "LevelPassed";

// The pyramid number rule every progress reader shares: a build index outside
// the levels leaves `pyramidNo` as it was.
inline void derivePyramidNo(int buildIndex, int& pyramidNo) {
  if (auto p = pyramidOf(buildIndex)) pyramidNo = *p;
}

// The level in play and its run so far, one word (game/level/level_in_play.h):
// per device and profile, merged by the last write.
inline constexpr const char* kLevelInPlayKey = "levelInPlay";

// "LevelPassed3" for pyramid 3 (no leading zeros; 0 gives "LevelPassed0").
std::string levelPassedKey(int pyramidNo);

// "LevelPassed" and "LevelPassed" followed by a number: progress.
bool isProgressKey(std::string_view key);

// Records, beside progress. Each level of the pyramids keeps its best turn
// count, "BestTurns3-7" for level 3-7, and the hints asked there,
// "HintsUsed3-7"; each pyramid the places won in par turns or fewer,
// "WonInPar3", and won without a hint, "WonWithoutHints3", a bit a place
// (bit 0 for place 1).
std::string bestTurnsKey(int pyramid, int place);
std::string hintsUsedKey(int pyramid, int place);
std::string wonInParKey(int pyramid);
std::string wonWithoutHintsKey(int pyramid);
// The moves of the last win of level 3-7, "LastWin3-7": board letters of
// U D L R W, as a word of the store's text.
std::string lastWinKey(int pyramid, int place);

// Whether the game says "No way out" (the settings window's option).
inline constexpr const char* kNoWayOutKey = kNoWayOutShownKey;

// How two games that saved one key merge it: progress and the hints asked
// keep the larger value, best turn counts the smaller, the tips seen and
// the pyramids' marks every bit either game set, every other key the last
// write. For the level in play the last write is where the player last was:
// of two games, the one that played a turn last is the one to continue (a
// higher turn elsewhere is older play, not newer). A level's last win is
// likewise the one won last, in either game: two wins have no better one
// (the fewer turns are kept apart, as the best count).
engine::MergeRule mergeRuleOf(std::string_view key);

// How the game opens its settings file.
engine::FileStoreOptions settingsFileOptions();

}  // namespace sandtomb::progress
