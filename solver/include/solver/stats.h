// The level-quality meter: figures taken from a level's whole state graph
// under the turn model, which say whether its idea can be seen and whether
// every piece and wall in it matters. content/levels/README.md explains each
// figure with a worked example.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "levelfile/level_desc.h"
#include "solver/player.h"

namespace sandtomb::solver {

inline constexpr std::uint64_t kSolutionCap = 1'000'000;  // optimal solutions are counted up to this

struct StatsOptions {
  std::uint64_t maxStates = 2'000'000;  // beyond this the graph is incomplete and the figures unknown
  bool whole = true;                    // every state; otherwise up to the par only (quicker, fewer figures)
  bool pieces = true;                   // take every mummy, trap and key plate away in turn
  bool walls = true;                    // take every inner wall away in turn
  bool player = true;                   // play the level with the simulated player (needs `whole`)
  PlayerOptions playerOptions{};
};

// An inner wall: the one on the Up or Right side of `cell`.
struct WallPlace {
  GridPos cell;
  Dir side = Dir::Up;
  friend bool operator==(const WallPlace&, const WallPlace&) = default;
};

struct LevelStats {
  bool complete = false;  // the graph was explored within maxStates
  // Which figures were taken (StatsOptions): those of the whole graph
  // (reachable to the difficulty), of the pieces, of the walls.
  bool wholeGraph = false, piecesTried = false, wallsTried = false;
  bool winnable = false;
  int par = 0;
  std::uint64_t optimalSolutions = 0;  // move sequences of par turns that win, up to kSolutionCap
  std::uint64_t reachable = 0;         // states the explorer can be in between turns
  std::uint64_t winnableStates = 0;    // reachable states from which a win remains
  double winnableShare = 0;
  // States on an optimal path where at most two moves keep a win and some
  // move that the walls allow loses it; counted on the optimal path with
  // the fewest, so that many solutions do not add up.
  int decisionPoints = 0;
  // States on an optimal path where every move of a careful greedy player
  // (a step closer to the exit that is not caught at once) loses the win;
  // counted likewise.
  int trapsOfIntuition = 0;
  std::uint64_t deadEnds = 0;   // reachable states from which no win remains
  std::uint64_t softLocks = 0;  // dead ends from which play can go on for ever without a loss
  bool softLockOffPath = false;  // one move off an optimal path reaches a soft lock
  // Shortest walks to the exit with the mummies taken away, and how many of
  // them win with the mummies there; `shortestWalk` is their length.
  std::uint64_t shortestWalks = 0, winningWalks = 0;
  double walkWin = 0;
  int shortestWalk = 0;
  // The same with the key plates ignored too: the gate fixed as it starts,
  // and taken away (its slot open). Such a walk that wins leaves the
  // plates optional.
  std::uint64_t plateFreeWalks = 0, plateFreeWalkWins = 0;
  // A piece (a mummy, trap or key plate), a gate or an inner wall matters
  // when taking it away changes the par or leaves no win.
  int pieces = 0;                       // mummies, traps and key plates
  std::vector<std::string> idlePieces;  // taking it away leaves the par as it was
  bool hasGate = false;                 // a gate with key plates
  bool gateNeeded = false;              // without the gate and its plates (slot open) the par changes or no win remains
  int innerWalls = 0;
  std::vector<WallPlace> idleWalls;     // taking it away leaves the par as it was
  // Ideas that every optimal solution uses before its last turn: a
  // two-step mummy lifting a one-step one out of play; two one-step mummies
  // meeting on a cell; the explorer flipping the gate from a key plate; a
  // mummy (not the explorer) flipping it.
  bool removalNeeded = false, meetingNeeded = false, explorerFlipsGate = false, mummyFlipsGate = false;
  // The same ideas needed to win at all: no win remains when they may not
  // happen (whole graph only).
  bool removalToWin = false, meetingToWin = false, explorerGateToWin = false, mummyGateToWin = false;
  // The optimal solution with the fewest shuffles (a step that the next
  // move takes straight back), the first in move order among those.
  std::string solution;
  int shuffle = 0;
  bool openingShuffle = false;  // every optimal solution's first move is taken back by the second
  // Slogs: the solution's waits and its longest run of steps one way; some
  // optimal solution brings the explorer back to its start cell.
  int waits = 0, longestRun = 0;
  bool returnsToStart = false;
  // The board's use: the share of its cells that the explorer or a mummy
  // enters along the solution, and how many of them are a corridor (walls
  // on two facing sides) or a pocket (walls on three).
  double cellsEntered = 0;
  int corridorsUsed = 0;
  // The level's idea class, from its solution's events (ideaClasses()
  // below), and its idea told in one line.
  std::string idea, ideaLine;
  PlayerDifficulty player;  // with `whole` and `player`
  // The composite difficulty: decision points, traps of intuition,
  // dead-end share and the size of the graph, and with the par.
  double difficultyWithoutPar = 0;
  double difficulty = 0;
};

// Measures a level. Figures beyond `complete` are unknown when it is false.
LevelStats measure(const LevelDesc& level, const StatsOptions& options = {});

// The share of shortest walks that win (walkWin above), on its own.
double walkWin(const LevelDesc& level, std::uint64_t maxStates);

// The level without one of its pieces, for the meter and the generator:
// index into mummies, then traps, then key plates; `pieceName` says which.
int pieceCount(const LevelDesc& level);
LevelDesc withoutPiece(const LevelDesc& level, int piece);
std::string pieceName(const LevelDesc& level, int piece);
// The level's inner walls (the gate is not one), and the level without one.
std::vector<WallPlace> innerWalls(const LevelDesc& level);
LevelDesc withoutWall(const LevelDesc& level, WallPlace wall);
// The level with its key plates gone, the gate fixed as it starts; and
// with the gate gone too, its slot open.
LevelDesc withoutKeyPlates(const LevelDesc& level);
LevelDesc withoutGate(const LevelDesc& level);

// The idea classes, in the order a level is classed by: the first whose
// event its solution has. "removal" (a two-step mummy lifts a one-step
// one), "merge" (two mummies meet on a cell), "mummy-gate" (a mummy flips
// the gate), "gate-behind" (the explorer shuts the gate it has passed),
// "key-plate" (the explorer flips the gate to open its way), "trap-wall"
// (a trap that matters keeps the explorer's way), "tempo" (every optimal
// solution waits), "preference" (a mummy's first axis: the other order
// changes the par), "park" (every mummy in play at the win is parked
// behind a wall or trails within two cells), "lead" (the rest).
const std::vector<std::string>& ideaClasses();

class Graph;

// A level's fewest-turn solutions, kept to compare variants of the level
// with: a variant has the same ones when its par is the same and every one
// of them wins in it, and it has no others.
class OptimalSolutions {
 public:
  OptimalSolutions(const LevelDesc& level, std::uint64_t maxStates);
  ~OptimalSolutions();
  bool known() const;  // the search finished within maxStates
  int par() const;     // 0 when it cannot be won
  std::uint64_t count() const;
  // Whether `variant` has exactly these optimal solutions (false when it
  // cannot be told within maxStates).
  bool sameIn(const LevelDesc& variant) const;
  // Whether `variant` wins in the same par (false when it cannot be told),
  // and how many of these solutions win in it.
  bool sameParIn(const LevelDesc& variant) const;
  std::uint64_t winningIn(const LevelDesc& variant) const;

 private:
  std::unique_ptr<Graph> graph_;
  std::uint64_t maxStates_;
};

// Spearman's rank correlation of two equally long series (ties ranked by
// their mean rank); 0 for fewer than two values.
double spearman(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace sandtomb::solver
