// Where every scene sits in the build table: the start menu, the world map,
// the settings scene, then the 160 levels, 16 to a pyramid.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace sandtomb {

constexpr int kMainMenuIndex = 0;
constexpr int kWorldMapIndex = 1;
constexpr int kSettingsIndex = 2;
constexpr int kFirstLevelIndex = 3;
constexpr int kLevelsPerPyramid = 16;
constexpr int kPyramidCount = 10;
constexpr int kLastLevelIndex = kFirstLevelIndex + kLevelsPerPyramid * kPyramidCount - 1;  // 162
// After the pyramids: the closing screen that follows the last level, and a
// level played from its own file, outside the pyramids.
constexpr int kEndingIndex = kLastLevelIndex + 1;
constexpr int kOwnLevelIndex = kLastLevelIndex + 2;

constexpr bool isLevelScene(int buildIndex) { return buildIndex >= kFirstLevelIndex && buildIndex <= kLastLevelIndex; }
// A scene with a board to play: a pyramid's level or a level of one's own.
constexpr bool isPlayScene(int buildIndex) { return isLevelScene(buildIndex) || buildIndex == kOwnLevelIndex; }

// The pyramid (1 to 10) of a level's build index; none outside the levels.
constexpr std::optional<int> pyramidOf(int buildIndex) {
  if (!isLevelScene(buildIndex)) return std::nullopt;
  return (buildIndex - kFirstLevelIndex) / kLevelsPerPyramid + 1;
}

// Place in pyramid (1 to 16 for a level of that pyramid).
constexpr int placeInPyramid(int buildIndex, int pyramidNo) {
  return buildIndex - kFirstLevelIndex - kLevelsPerPyramid * (pyramidNo - 1) + 1;
}

constexpr int buildIndexOf(int pyramid, int place) {
  return kFirstLevelIndex + kLevelsPerPyramid * (pyramid - 1) + (place - 1);
}

// "3-7" (pyramid, dash, place) as that level's build index; none when it
// names no level.
inline std::optional<int> levelIndexOf(std::string_view pyramidDashPlace) {
  const auto dash = pyramidDashPlace.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  auto whole = [](std::string_view digits, int& out) {
    const char* end = digits.data() + digits.size();
    const auto r = std::from_chars(digits.data(), end, out);
    return !digits.empty() && r.ec == std::errc{} && r.ptr == end;
  };
  int pyramid = 0, place = 0;
  if (!whole(pyramidDashPlace.substr(0, dash), pyramid) || !whole(pyramidDashPlace.substr(dash + 1), place) ||
      pyramid < 1 || pyramid > kPyramidCount || place < 1 || place > kLevelsPerPyramid)
    return std::nullopt;
  return buildIndexOf(pyramid, place);
}

// "Level 3-7": the scene name and the world map button of a level.
inline std::string levelName(int pyramid, int place) {
  return "Level " + std::to_string(pyramid) + "-" + std::to_string(place);
}

// The scene name of a level's build index, "Level" for anything else.
inline std::string levelSceneName(int buildIndex) {
  const std::optional<int> p = pyramidOf(buildIndex);
  return p ? levelName(*p, placeInPyramid(buildIndex, *p)) : "Level";
}

static_assert(placeInPyramid(3, 1) == 1 && placeInPyramid(18, 1) == 16 && placeInPyramid(99, 7) == 1);
static_assert(kLastLevelIndex == 162 && pyramidOf(162) == 10 && buildIndexOf(10, 16) == 162);

}  // namespace sandtomb
