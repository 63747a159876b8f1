// Random levels, measured and chosen: of the candidates for a slot that
// pass the hard filters (winnable within the par band, no shortest walk
// wins, every piece matters, the gate is needed, few optimal solutions, no
// opening shuffle, the idea asked for is used), the one whose composite
// difficulty lies nearest the target is kept, once the walls that change
// nothing have been taken away (as long as the level stays valid) from the
// few best.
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
  Preference,  // each mummy's first axis: the other axis order changes the solutions
  TwoStep,     // each two-step mummy's second step: a one-step mummy instead changes them
  Removal,     // every optimal solution has a two-step mummy lift a one-step one
  Meeting,     // every optimal solution has two one-step mummies meet
  Gate,        // every optimal solution has the explorer flip the gate from a key plate
  MummyGate,   // every optimal solution has a mummy flip the gate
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
  int maxSolutions = 50;          // optimal solutions at most
  bool softLockOffPath = true;    // allow a soft lock one move off an optimal path
  bool everyPieceMatters = true;
  double target = -1;     // composite difficulty aimed at; below 0, the hardest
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
};

// Builds one random candidate (no solving).
LevelDesc randomLevel(const GenOptions& o, Rng& rng);

// Why a measured level fails the hard filters, or an empty string.
std::string judge(const LevelDesc& level, const LevelStats& s, const GenOptions& o, GenStats* stats = nullptr);

// Takes away, one by one, the inner walls that change neither the par nor
// the optimal solutions, as long as the level passes `judge`; returns how
// many went.
int pruneWalls(LevelDesc& level, const GenOptions& o);

std::vector<Generated> generate(const GenOptions& o, GenStats* stats = nullptr);

// Pieces of a level: "1x1 1x3 2T G1K" style summary for tables.
std::string describePieces(const LevelDesc& level);

}  // namespace sandtomb::solver
