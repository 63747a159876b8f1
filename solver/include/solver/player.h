// A simulated player, to measure how hard a level is to play rather than
// how its state graph looks. It sees k turns ahead (k = 1 to 4): it never
// takes a move after which every way on loses within those turns, takes a
// win it can see, and otherwise steps nearest the exit (walking round
// walls and traps), ties broken at random. It
// remembers where it has been and does not go there again; when no move is
// left it undoes its last turn. Many runs a k, from a fixed seed, so the
// same level always gets the same figures.
#pragma once

#include <array>
#include <cstdint>

#include "levelfile/level_desc.h"

namespace sandtomb::solver {

inline constexpr int kMaxLookahead = 4;

struct PlayerOptions {
  int runs = 24;         // runs a lookahead
  int undoBudget = 200;  // a run that needs more undos has not won
  std::uint64_t seed = 1;
};

struct PlayerDifficulty {
  bool known = false;  // the level's graph was explored
  // By lookahead k = 1..4 (index k - 1): the share of runs that win
  // within the budget, and the mean undos of all runs (a run that did not
  // win counts the whole budget).
  std::array<double, kMaxLookahead> winShare{}, meanUndos{};
  // The smallest k at which at least half the runs win within the budget
  // (kMaxLookahead + 1 when none does), and the mean undos at it.
  int lookahead = 0;
  double undos = 0;
  // The sum over k of the runs' mean log(1 + undos) as a share of
  // log(1 + budget): 0 for a level every run wins at once, up to 4 for one
  // no run wins. It rises by about one for each turn more that a player
  // must see ahead; the logarithm weighs the first undos most, as a player
  // feels them.
  double score = 0;
};

class Graph;
PlayerDifficulty playerDifficulty(const Graph& g, const PlayerOptions& options = {});
PlayerDifficulty playerDifficulty(const LevelDesc& level, const PlayerOptions& options = {},
                                  std::uint64_t maxStates = 2'000'000);

}  // namespace sandtomb::solver
