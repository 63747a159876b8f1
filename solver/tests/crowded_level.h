// Random levels whose pieces are scattered over a small patch, so that they
// meet from the start: the tests of the turn model need their interactions
// whatever the generator's own placement.
#pragma once

#include <algorithm>
#include <vector>

#include "solver/generator.h"

namespace sandtomb::solver {

inline void crowd(LevelDesc& l, Rng& rng) {
  const int n = l.size, span = 3 + rng.below(3);
  const int c0 = rng.below(n - span + 1), r0 = rng.below(n - span + 1);
  std::vector<GridPos> free;
  for (int r = r0; r < r0 + span; ++r)
    for (int c = c0; c < c0 + span; ++c) free.push_back({c, r});
  auto take = [&](GridPos& p) {
    if (free.empty()) return;
    const int k = rng.below(static_cast<int>(free.size()));
    p = free[static_cast<std::size_t>(k)];
    free.erase(free.begin() + k);
  };
  // Cells off the patch that other pieces hold stay theirs.
  auto onPatch = [&](GridPos p) { return p.col >= c0 && p.col < c0 + span && p.row >= r0 && p.row < r0 + span; };
  std::vector<GridPos*> movable{&l.explorer};
  for (MummyDesc& m : l.mummies) movable.push_back(&m.pos);
  for (GridPos& t : l.traps) movable.push_back(&t);
  for (GridPos& k : l.keys) movable.push_back(&k);
  for (GridPos& t : l.treasures) movable.push_back(&t);
  for (GridPos* q : movable)
    if (onPatch(*q)) std::erase(free, *q);
  for (GridPos* q : movable)
    if (!free.empty() && (q == &l.explorer || rng.chance(70))) {
      const GridPos old = *q;
      take(*q);
      if (onPatch(old)) free.push_back(old);
    }
}

}  // namespace sandtomb::solver
