// A level's records as the settings store keeps them (progress_keys.h has
// the keys): read for the world map and the runner, written on a win and
// when a hint is asked. Every write only betters a record, so that merging
// two games by each key's rule keeps the better of both.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/settings.h"
#include "levelfile/level_desc.h"

namespace sandtomb::progress {

struct LevelRecord {
  std::optional<int> bestTurns;  // the fewest turns of a win, none before one
  bool wonInPar = false;         // a win in par turns or fewer
  bool wonWithoutHints = false;  // a win in a run with no hint asked
  int hintsUsed = 0;             // hints asked there, every run counted
};

LevelRecord levelRecord(const engine::SettingsStore& s, int pyramid, int place);

// A win of `turns` turns on a level of par `par` (0: none).
void recordWin(engine::SettingsStore& s, int pyramid, int place, int turns, int par, bool withoutHints);
void countHint(engine::SettingsStore& s, int pyramid, int place);

// The moves of the level's last win, board letters of U D L R W; empty
// before one (or for a value that is no such word).
std::string lastWin(const engine::SettingsStore& s, int pyramid, int place);
// Keeps the moves of a win as the level's last; a longer win than this is
// not kept (a hundred and fifty levels' wins stay a small part of the file).
inline constexpr std::size_t kMostLastWinMoves = 1000;
void keepLastWin(engine::SettingsStore& s, int pyramid, int place, std::string_view moves);
// The level's last win while its moves still win `level` (another build's
// level, or a word written by hand, may not): empty otherwise.
std::string lastWinOf(const engine::SettingsStore& s, int pyramid, int place, const LevelDesc& level);

// How many of the pyramid's places were won in par turns or fewer, and
// without a hint: the world map's counts.
int placesWonInPar(const engine::SettingsStore& s, int pyramid);
int placesWonWithoutHints(const engine::SettingsStore& s, int pyramid);

}  // namespace sandtomb::progress
