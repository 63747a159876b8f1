// Random levels, solved and sifted: only winnable levels whose par lies in a
// band, that a plain walk to the exit does not win, and in which every
// mummy, trap, key plate and the gate change the solution (taking the piece
// away changes the par, or the answer found without it fails with it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/level_desc.h"
#include "solver/solver.h"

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
  bool allowGreedy = false;       // keep levels that a walk to the exit wins
  bool everyPieceMatters = true;
  std::string need;       // "", "wait", "removal", "blocked" or "gate"
  int tries = 20000;
  int count = 1;
  std::uint64_t maxStates = 2'000'000;
};

struct Generated {
  LevelDesc level;
  Solution solution;
  int attempt = 0;  // which candidate of the seed's sequence it was
};

struct GenStats {
  int candidates = 0;
  int unwinnable = 0, outOfBand = 0, greedy = 0, idlePiece = 0, missingIdea = 0;
};

// Builds one random candidate (no solving).
LevelDesc randomLevel(const GenOptions& o, Rng& rng);

// Why a solved level would be rejected, or an empty string.
std::string judge(const LevelDesc& level, const Solution& s, const GenOptions& o, GenStats* stats);

std::vector<Generated> generate(const GenOptions& o, GenStats* stats = nullptr);

// Pieces of a level: "1x1 1x3 2T 1K G" style summary for tables.
std::string describePieces(const LevelDesc& level);

}  // namespace sandtomb::solver
