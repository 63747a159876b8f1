/*
 * Keeps each level's records in the settings store and reads them back. Best turns, hints used and
 * the last win's moves have a key for each level, while the par and no-hint marks of a pyramid
 * share one integer, a bit for each place. Recording a win writes only what it improves, and
 * values that make no sense read as no record. A stored win can also be replayed on its level
 * before it is handed out.
 */
#include "game/progress/records.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <string>

#include "game/common/build_index.h"
#include "game/progress/progress_keys.h"
#include "solver/position.h"

namespace sandtomb::progress {

namespace {

// Places count from 1: place 1 gives 1, place 3 gives 4. A place below 1 would shift by a negative
// amount, which is undefined.
unsigned placeBit(int place) { return 1u << (place - 1); }

// Sets the place's bit of a pyramid's marks, writing only a change.
void mark(engine::SettingsStore& s, const std::string& key, int place) {
  // The other places' bits are kept: marks of 1 with place 3 added become 5.
  const unsigned marks = static_cast<unsigned>(s.getInt(key, 0));
  if (!(marks & placeBit(place))) s.setInt(key, static_cast<int>(marks | placeBit(place)));
}

int placesMarked(const engine::SettingsStore& s, const std::string& key) {
  // The mask drops bits above the last place, so stray ones in the stored number are not counted
  // as wins.
  return std::popcount(static_cast<unsigned>(s.getInt(key, 0)) & ((1u << kLevelsPerPyramid) - 1));
}

}  // namespace

LevelRecord levelRecord(const engine::SettingsStore& s, int pyramid, int place) {
  LevelRecord r;
  // A count below one turn was never a win's.
  if (const int best = s.getInt(bestTurnsKey(pyramid, place), 0); best > 0) r.bestTurns = best;
  r.wonInPar = static_cast<unsigned>(s.getInt(wonInParKey(pyramid), 0)) & placeBit(place);
  r.wonWithoutHints = static_cast<unsigned>(s.getInt(wonWithoutHintsKey(pyramid), 0)) & placeBit(place);
  // A negative stored count reads as 0, so countHint goes on from 1.
  r.hintsUsed = std::max(0, s.getInt(hintsUsedKey(pyramid, place), 0));
  return r;
}

// With a best of 12 and a par of 11, a win in 10 stores 10 and sets the par mark; a later win in
// 14 changes neither. A par of 0 or less never earns the mark.
void recordWin(engine::SettingsStore& s, int pyramid, int place, int turns, int par, bool withoutHints) {
  if (place < 1 || place > kLevelsPerPyramid || turns < 1) return;
  const std::optional<int> best = levelRecord(s, pyramid, place).bestTurns;
  if (!best || turns < *best) s.setInt(bestTurnsKey(pyramid, place), turns);
  if (par > 0 && turns <= par) mark(s, wonInParKey(pyramid), place);
  if (withoutHints) mark(s, wonWithoutHintsKey(pyramid), place);
}

void countHint(engine::SettingsStore& s, int pyramid, int place) {
  const int used = levelRecord(s, pyramid, place).hintsUsed;
  // The count stays at the largest int, as adding one more would overflow.
  if (used < std::numeric_limits<int>::max()) s.setInt(hintsUsedKey(pyramid, place), used + 1);
}

std::string lastWin(const engine::SettingsStore& s, int pyramid, int place) {
  std::string moves = s.getText(lastWinKey(pyramid, place));
  // Text that is empty, too long or holds any character outside the move letters reads as no win.
  const bool letters = !moves.empty() && moves.size() <= kMostLastWinMoves &&
                       moves.find_first_not_of(solver::kMoveLetters) == std::string::npos;
  return letters ? moves : std::string();
}

void keepLastWin(engine::SettingsStore& s, int pyramid, int place, std::string_view moves) {
  if (place < 1 || place > kLevelsPerPyramid || moves.empty() || lastWin(s, pyramid, place) == moves) return;
  // A win too long to keep leaves no older one in its place.
  s.setText(lastWinKey(pyramid, place), moves.size() <= kMostLastWinMoves ? moves : std::string_view("none"));
}

// Replays the stored moves on the given level and returns them only if they still win it, so moves
// that no longer fit the level come back empty.
std::string lastWinOf(const engine::SettingsStore& s, int pyramid, int place, const LevelDesc& level) {
  std::string moves = lastWin(s, pyramid, place);
  solver::Board board;
  if (moves.empty() || !solver::prepareBoard(level, board).empty()) return {};
  solver::Position position(board);
  for (char letter : moves) {
    const char* at = std::find(solver::kMoveLetters, solver::kMoveLetters + 5, letter);
    // The phase is tested before each move, so letters left over after the game has ended also
    // fail the replay.
    if (position.phase() != solver::Position::Phase::Playing ||
        position.play(static_cast<solver::Move>(at - solver::kMoveLetters)) == solver::Outcome::Refused)
      return {};
  }
  return position.phase() == solver::Position::Phase::Won ? moves : std::string();
}

int placesWonInPar(const engine::SettingsStore& s, int pyramid) { return placesMarked(s, wonInParKey(pyramid)); }

int placesWonWithoutHints(const engine::SettingsStore& s, int pyramid) {
  return placesMarked(s, wonWithoutHintsKey(pyramid));
}

}  // namespace sandtomb::progress
