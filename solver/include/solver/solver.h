// Fewest-turn search over the turn model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "solver/turn_model.h"

namespace sandtomb::solver {

struct SolveOptions {
  std::uint64_t maxStates = 5'000'000;  // give up (unknown) beyond this many states (about 500 MB)
};

struct Solution {
  bool won = false;
  bool exhausted = true;  // false when the search hit maxStates
  std::string moves;      // letters of U D L R W
  std::uint64_t expanded = 0;  // states whose moves were tried
  std::uint64_t seen = 0;      // distinct states reached
  int turns() const { return static_cast<int>(moves.size()); }
};

// Breadth-first search for the fewest turns that take the explorer through
// the exit without being caught on the way.
Solution solve(const Board& board, const SolveOptions& options = {});
// The same from any state of the board (a position in play).
Solution solveFrom(const Board& board, const State& from, const SolveOptions& options = {});
// The same search, the same answers, with a fraction of the code (a move at
// a time, without the whole-turn tables) and a few times slower: for the
// game, which ships it in the web page and searches one level at a time.
Solution solveCompactly(const Board& board, const State& from, const SolveOptions& options = {});

// Plays a sequence of moves from the start; stops at the first turn that
// does not end in Going. Returns the outcome of the last turn played
// (Going when all moves were played without an ending) and fills `states`
// with every state reached, the start included.
struct Replay {
  Outcome outcome = Outcome::Going;
  int turnsPlayed = 0;
  bool removal = false;
  int blockedTurns = 0;
  std::vector<State> states;
};
Replay replay(const Board& board, const std::string& moves);

}  // namespace sandtomb::solver
