// Where levels sit in the scene table and where their progress is kept.
// Levels are build indices 3 to 162, 16 to a pyramid; each pyramid's highest
// place won lives under "LevelPassed" followed by the pyramid number.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/settings.h"

namespace sandtomb::progress {

constexpr int kFirstLevelIndex = 3;
constexpr int kLastLevelIndex = 162;
constexpr int kLevelsPerPyramid = 16;
constexpr int kPyramidCount = 10;

// Progress of the older layout: one build index for the whole game.
inline constexpr const char* kOldProgressKey = "LevelPassed";

// The pyramid (1 to 10) of a level's build index; none outside 3 to 162.
std::optional<int> pyramidOf(int buildIndex);

// The pyramid number rule every progress reader shares: a build index outside
// the levels leaves `pyramidNo` as it was.
inline void derivePyramidNo(int buildIndex, int& pyramidNo) {
  if (auto p = pyramidOf(buildIndex)) pyramidNo = *p;
}

// Place in pyramid (1 to 16 for a level of that pyramid).
inline int placeInPyramid(int buildIndex, int pyramidNo) { return buildIndex - 16 * pyramidNo + 14; }

inline int buildIndexOf(int pyramid, int place) {
  return kFirstLevelIndex + kLevelsPerPyramid * (pyramid - 1) + (place - 1);
}

// "LevelPassed3" for pyramid 3 (no leading zeros; 0 gives "LevelPassed0").
std::string levelPassedKey(int pyramidNo);

// "LevelPassed" and "LevelPassed" followed by a number: progress, which two
// games saving to one data folder merge by keeping the larger value.
bool isProgressKey(std::string_view key);

// How the game opens its settings file.
engine::FileStoreOptions settingsFileOptions();

// "Level 3-7": the scene name and the world map button of a level.
std::string levelName(int pyramid, int place);

}  // namespace sandtomb::progress
