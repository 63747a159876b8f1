// Random levels, measured and chosen: of the candidates for a slot that
// pass the hard filters (winnable within the par band, no shortest walk
// wins, not even one that ignores the key plates, every piece and the gate
// change the par, few optimal solutions, no opening shuffle, no return to
// the start, the par not far above the walk, the board's cells and a
// corridor or pocket used, the idea asked for needed to win at all), the
// one whose player difficulty lies nearest the target is kept, the better
// built and the less of a slog first, once the walls that leave the par
// have been taken away (as long as the level stays valid) from the few
// best.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "levelfile/level_desc.h"
#include "solver/solver.h"
#include "solver/stats.h"

namespace sandtomb::solver {

// Our own generator (xoshiro256**), so that a seed gives the same levels
// with every standard library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed);
  std::uint64_t next();
  int below(int n) { return static_cast<int>((next() >> 11) % static_cast<std::uint64_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }

 private:
  std::uint64_t s_[4];
};

// What a level teaches, and so what must matter in it besides its pieces.
enum class Idea : std::uint8_t {
  None,        // nothing beyond the hard filters
  Controls,    // the very first level: a walk to the exit may win
  Preference,  // each mummy's first axis: no optimal solution wins with the other axis order
  TwoStep,     // each two-step mummy's second step: no optimal solution wins against a one-step one instead
  Removal,     // no win without a two-step mummy lifting a one-step one
  Meeting,     // no win without two one-step mummies meeting
  Gate,        // no win without the explorer flipping the gate from a key plate
  MummyGate,   // no win without a mummy flipping the gate
};
// "controls", "preference", "two-step", "removal", "meeting", "gate",
// "mummy-gate" as the plan and `gen --idea` name them, "-" for none;
// false for an unknown name.
bool ideaFromName(const std::string& name, Idea& out);

struct GenOptions {
  int size = 8;
  std::uint64_t seed = 1;
  std::string kinds;      // one digit per mummy, e.g. "13"
  int traps = 0;
  bool gate = false;
  int keys = 1;           // key plates when there is a gate
  int treasures = 1;      // decoration
  int parMin = 1, parMax = 1000;
  int wallKeep = 35;      // percent of a perfect maze's walls that stay
  Idea idea = Idea::None;
  std::string ideaClass;          // the idea class wanted (ideaClasses()), empty for any
  int maxSolutions = 50;          // optimal solutions at most
  int maxOverWalk = 25;           // the par at most this many turns above the shortest walk
  double minCellsEntered = 0;     // the share of the board's cells entered along the solution at least
  bool corridorUsed = true;       // the solution enters a corridor or a pocket
  bool softLockOffPath = true;    // allow a soft lock one move off an optimal path
  bool everyPieceMatters = true;
  double target = -1;     // player difficulty aimed at; below 0, the hardest
  // Nearness to the target before walls that matter: for a level that
  // keeps its place whatever its difficulty (a teaching level); the others
  // are placed by their difficulty afterwards.
  bool nearFirst = false;
  int bestOf = 40;        // valid candidates to choose from
  int tries = 20000;      // candidates at most
  int count = 1;          // levels kept, the best first
  bool pruneWalls = true;
  int pruneCandidates = 3;  // the best before pruning that are pruned and chosen from again
  std::uint64_t maxStates = 2'000'000;
};

struct Generated {
  LevelDesc level;
  LevelStats stats;   // measured after the walls were pruned, walls included
  int attempt = 0;    // which candidate of the seed's sequence it was
  int wallsPruned = 0;
};

// Why candidates were turned down.
struct GenStats {
  int candidates = 0, valid = 0;
  int unknown = 0;  // the state limit came first: neither winnable nor not
  int unwinnable = 0, outOfBand = 0, walkWins = 0, idlePiece = 0, idleGate = 0, tooManySolutions = 0;
  int softLock = 0, openingShuffle = 0, missingIdea = 0;
  int slog = 0, unusedBoard = 0, otherClass = 0;
};

// Builds one random candidate (no solving).
LevelDesc randomLevel(const GenOptions& o, Rng& rng);

// Why a measured level fails the hard filters, or an empty string.
std::string judge(const LevelDesc& level, const LevelStats& s, const GenOptions& o, GenStats* stats = nullptr);

// Whether the level needs `idea` (Idea above): with the whole graph
// measured, to win at all.
bool ideaUsed(const LevelDesc& level, const LevelStats& s, Idea idea, std::uint64_t maxStates);

// Takes away, one by one, the inner walls that leave the par as it was,
// as long as the level passes `judge`; returns how many went.
int pruneWalls(LevelDesc& level, const GenOptions& o);

std::vector<Generated> generate(const GenOptions& o, GenStats* stats = nullptr);

// How well a measured level is built and how little of a slog it is, the
// more the better: the board's cells and corridors used, its symmetry,
// less the par's excess over the walk, waits, step-backs and long runs.
double quality(const LevelDesc& level, const LevelStats& s);

// Pieces of a level: "1x1 1x3 2T G1K" style summary for tables.
std::string describePieces(const LevelDesc& level);

}  // namespace sandtomb::solver
