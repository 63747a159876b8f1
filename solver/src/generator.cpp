/*
 * Draws random levels from a seed, turns down those that miss the requested figures, and ranks,
 * prunes and returns the best. generate() sends each candidate through tests ordered from cheap to
 * dear, a plain search first and the whole state graph last. judge() holds the filters for every
 * measuring stage, and pruneWalls() applies the same ones again so that a level still passes as
 * its walls go. One Rng runs through all candidates, so the seed and the exact order of draws
 * decide what comes out. Ranking is done twice, because pruning changes the figures it rests on.
 */
#include "solver/generator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <sstream>
#include <utility>

#include "levelfile/level_file.h"

namespace sandtomb::solver {

namespace {
// Advances `x` through the reference, so that repeated calls on one variable give a sequence of
// different words.
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

// `seed` is a private copy that each splitmix() call moves on. The four words come from four
// different inputs of a one-to-one mix, so at most one can be zero; next() would return zero for
// ever from an all-zero state.
Rng::Rng(std::uint64_t seed) {
  for (auto& v : s_) v = splitmix(seed);
}

// One step of xoshiro256**. The result is taken from the state before it moves, and each xor uses
// words that earlier ones have just changed, so reordering them changes every level that a seed
// gives.
std::uint64_t Rng::next() {
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

namespace {

// A wall is stored twice, once on each cell it divides, and both copies must agree because readers
// look at either. The Up wall of cell (2,3) is also the Down wall of (2,4). For a border wall one
// of the two cells is off the board and is skipped.
void setWall(LevelDesc& l, GridPos a, Dir side, bool on) {
  const GridPos b = stepFrom(a, side);
  auto apply = [&](GridPos p, std::uint8_t bit) {
    if (p.col < 0 || p.row < 0 || p.col >= l.size || p.row >= l.size) return;
    auto& w = l.walls[static_cast<std::size_t>(p.row * l.size + p.col)];
    w = static_cast<std::uint8_t>(on ? (w | bit) : (w & ~bit));
  };
  apply(a, wallBitOf(side));
  apply(b, wallBitOf(opposite(side)));
}

int manhattan(GridPos a, GridPos b) { return std::abs(a.col - b.col) + std::abs(a.row - b.row); }

// The cells of a shortest walk from the explorer to the exit cell, over the
// walls alone; empty when there is none.
std::vector<GridPos> wayOut(const LevelDesc& l) {
  // Breadth-first search in which `prev` also marks the visited cells: -2 is unreached, -1 is the
  // start, anything else is the cell it was reached from.
  const int n = l.size;
  std::vector<int> prev(static_cast<std::size_t>(n * n), -2);
  const int from = l.explorer.row * n + l.explorer.col, to = l.exit.cell.row * n + l.exit.cell.col;
  std::vector<int> queue{from};
  prev[static_cast<std::size_t>(from)] = -1;
  for (std::size_t h = 0; h < queue.size() && prev[static_cast<std::size_t>(to)] == -2; ++h) {
    const int c = queue[h];
    for (Dir d : {Dir::Up, Dir::Down, Dir::Left, Dir::Right}) {
      const GridPos q = stepFrom({c % n, c / n}, d);
      // The bounds test is needed besides the wall test: the exit's side has no wall, so a step
      // there would leave the board.
      if ((l.walls[static_cast<std::size_t>(c)] & wallBitOf(d)) || q.col < 0 || q.row < 0 || q.col >= n || q.row >= n) continue;
      const int qc = q.row * n + q.col;
      if (prev[static_cast<std::size_t>(qc)] != -2) continue;
      prev[static_cast<std::size_t>(qc)] = c;
      queue.push_back(qc);
    }
  }
  std::vector<GridPos> way;
  if (prev[static_cast<std::size_t>(to)] == -2) return way;
  // Walks back from the exit until the start's -1 ends the loop, so the list comes out reversed.
  // When the explorer stands on the exit cell the way is that one cell.
  for (int c = to; c >= 0; c = prev[static_cast<std::size_t>(c)]) way.push_back({c % n, c / n});
  std::reverse(way.begin(), way.end());
  return way;
}

}  // namespace

// Builds the level in an order that matters: maze, border, exit, explorer, way out, gate, then the
// other pieces, each using what came before. Adding, dropping or moving a draw from `rng` gives
// other levels for the same seed.
LevelDesc randomLevel(const GenOptions& o, Rng& rng) {
  const int n = o.size;
  LevelDesc l;
  l.size = n;
  l.walls.assign(static_cast<std::size_t>(n * n), 0);
  // A perfect maze first (every cell reachable), then most of its walls go.
  std::vector<bool> seen(static_cast<std::size_t>(n * n), false);
  std::vector<std::uint8_t> carved(static_cast<std::size_t>(n * n), 0);  // open sides
  // Depth-first carving with an explicit stack: go on to a random unseen neighbour, and step back
  // when there is none. Each cell is entered once, so the open sides form a tree over the whole
  // board.
  std::vector<int> stack{rng.below(n * n)};
  seen[static_cast<std::size_t>(stack[0])] = true;
  while (!stack.empty()) {
    const int c = stack.back();
    const GridPos p{c % n, c / n};
    Dir options[4];
    int k = 0;
    for (Dir d : {Dir::Up, Dir::Down, Dir::Left, Dir::Right}) {
      const GridPos q = stepFrom(p, d);
      if (q.col >= 0 && q.row >= 0 && q.col < n && q.row < n && !seen[static_cast<std::size_t>(q.row * n + q.col)])
        options[k++] = d;
    }
    if (k == 0) {
      stack.pop_back();
      continue;
    }
    const Dir d = options[rng.below(k)];
    const GridPos q = stepFrom(p, d);
    carved[static_cast<std::size_t>(c)] |= wallBitOf(d);
    carved[static_cast<std::size_t>(q.row * n + q.col)] |= wallBitOf(opposite(d));
    seen[static_cast<std::size_t>(q.row * n + q.col)] = true;
    stack.push_back(q.row * n + q.col);
  }
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      // Looking only at Up and Right decides each inner wall once, since a cell's Down and Left
      // walls belong to its neighbours' turns.
      for (Dir d : {Dir::Up, Dir::Right}) {
        const GridPos q = stepFrom({c, r}, d);
        if (q.col >= n || q.row >= n) continue;
        const bool open = carved[static_cast<std::size_t>(r * n + c)] & wallBitOf(d);
        // Only sides the maze left uncarved can get a wall, so every cell stays reachable at this
        // point. A carved side draws no number.
        if (!open && rng.chance(o.wallKeep)) setWall(l, {c, r}, d, true);
      }
    }
  for (int k = 0; k < n; ++k) {
    setWall(l, {k, 0}, Dir::Down, true);
    setWall(l, {k, n - 1}, Dir::Up, true);
    setWall(l, {0, k}, Dir::Left, true);
    setWall(l, {n - 1, k}, Dir::Right, true);
  }
  // The exit.
  const Dir side = static_cast<Dir>(rng.below(4));
  const int along = rng.below(n);
  GridPos exitCell;
  switch (side) {
    case Dir::Up: exitCell = {along, n - 1}; break;
    case Dir::Down: exitCell = {along, 0}; break;
    case Dir::Left: exitCell = {0, along}; break;
    case Dir::Right: exitCell = {n - 1, along}; break;
  }
  l.exit = {exitCell, side};
  // Must follow the border loop, which would wall the exit up again.
  setWall(l, exitCell, side, false);
  // Pieces, each on its own cell.
  std::vector<bool> used(static_cast<std::size_t>(n * n), false);
  // The condition `ok` is a preference: after 1000 failed draws the first unused cell is taken
  // without asking it, and a full board gives (0,0), shared with another piece. This keeps the
  // call from looping for ever on a crowded board.
  auto freeCell = [&](auto&& ok) {
    for (int tries = 0; tries < 1000; ++tries) {
      const GridPos p{rng.below(n), rng.below(n)};
      if (!used[static_cast<std::size_t>(p.row * n + p.col)] && ok(p)) {
        used[static_cast<std::size_t>(p.row * n + p.col)] = true;
        return p;
      }
    }
    for (int c = 0; c < n * n; ++c)
      if (!used[static_cast<std::size_t>(c)]) {
        used[static_cast<std::size_t>(c)] = true;
        return GridPos{c % n, c / n};
      }
    return GridPos{0, 0};
  };
  // Far from the exit, so that the way out crosses most of the board.
  l.explorer = freeCell([&](GridPos p) { return manhattan(p, exitCell) >= n - 1; });
  // The explorer's shortest way out through the maze: a gate, key plates
  // and traps placed by it are more likely to matter.
  const std::vector<GridPos> way = wayOut(l);
  auto nearWay = [&](GridPos p) {
    for (GridPos w : way)
      if (manhattan(p, w) <= 2) return true;
    // With no way to be near to, every cell counts as near, so that a condition built on this does
    // not use up all its tries.
    return way.empty();
  };
  if (o.gate) {
    GridPos a{rng.below(n), rng.below(n)};
    Dir gs = rng.chance(50) ? Dir::Up : Dir::Right;
    // Of the values 0 to 99, 0 to 34 put the gate at the exit's pocket, 35 to 79 on a step of the
    // way, and 80 to 99 keep the random place drawn above. That place is drawn in all cases, even
    // when it is then overwritten.
    const int where = rng.below(100);
    auto across = [&](GridPos p, GridPos q) {  // the gate between two neighbours, from the lower or left one
      if (q.row < p.row || q.col < p.col) std::swap(p, q);
      a = p;
      gs = q.row > p.row ? Dir::Up : Dir::Right;
    };
    if (where < 35) {
      // The exit in a pocket that the gate closes, so that every way out
      // passes it.
      across(exitCell, stepFrom(exitCell, opposite(side)));
      // Walls the two sides flanking the exit. The exit's own side stays open, and the inner side
      // is left for the gate.
      for (Dir d : {Dir::Up, Dir::Down, Dir::Left, Dir::Right})
        if (d != side && d != opposite(side)) setWall(l, exitCell, d, true);
    } else if (way.size() >= 2 && where < 80) {
      // Across a step of the way, from its lower or left cell.
      const std::size_t k = static_cast<std::size_t>(rng.below(static_cast<int>(way.size()) - 1));
      // A way of m cells has m - 1 steps, so k runs from 0 to m - 2 and k + 1 is still on it.
      across(way[k], way[k + 1]);
    }
    // Only the random place can need this: an Up gate on the top row or a Right gate on the last
    // column would lie on the border, so it moves one cell inwards.
    if (gs == Dir::Up && a.row == n - 1) a.row = n - 2;
    if (gs == Dir::Right && a.col == n - 1) a.col = n - 2;
    const bool closed = rng.chance(60);
    l.gate = GateDesc{a, gs, closed};
    // The gate's wall bit is kept among the level's walls as the gate starts, so a gate that
    // starts open also clears a maze wall standing there.
    setWall(l, a, gs, closed);
  }
  // Characters other than 1 to 4 are passed over. Mummies start at least max(3, n / 3) cells from
  // the explorer where room allows: 3 on a board of 6, 4 on a board of 12.
  for (char k : o.kinds)
    if (k >= '1' && k <= '4')
      l.mummies.push_back({k - '0', freeCell([&](GridPos p) { return manhattan(p, l.explorer) >= std::max(3, n / 3); })});
  for (int t = 0; t < o.traps; ++t) {
    const bool near = rng.chance(50);
    l.traps.push_back(freeCell([&](GridPos p) {
      return manhattan(p, l.explorer) >= 2 && !(p == exitCell) && (!near || nearWay(p));
    }));
  }
  // A gate gets at least one key plate even when `keys` is 0, and without a gate no plates are
  // placed.
  if (o.gate)
    for (int k = 0; k < std::max(1, o.keys); ++k) {
      const bool near = rng.chance(60);
      l.keys.push_back(freeCell([&](GridPos p) { return !near || nearWay(p); }));
    }
  for (int t = 0; t < o.treasures; ++t) l.treasures.push_back(freeCell([](GridPos) { return true; }));
  // Reading order, as a file would list them.
  auto readingLess = [](GridPos a, GridPos b) { return a.row != b.row ? a.row < b.row : a.col > b.col; };
  // The order is by row upwards and, within a row, by column downwards: (4,1), (2,1), (0,2).
  // Sorting moves whole mummies, so each keeps its kind.
  std::stable_sort(l.mummies.begin(), l.mummies.end(),
                   [&](const MummyDesc& a, const MummyDesc& b) { return readingLess(a.pos, b.pos); });
  std::sort(l.traps.begin(), l.traps.end(), readingLess);
  std::sort(l.keys.begin(), l.keys.end(), readingLess);
  std::sort(l.treasures.begin(), l.treasures.end(), readingLess);
  return l;
}

// Leaves `out` untouched when the name is not known.
bool ideaFromName(const std::string& name, Idea& out) {
  static constexpr std::pair<const char*, Idea> kNames[] = {
      {"-", Idea::None},           {"controls", Idea::Controls}, {"preference", Idea::Preference},
      {"two-step", Idea::TwoStep}, {"removal", Idea::Removal},   {"meeting", Idea::Meeting},
      {"gate", Idea::Gate},        {"mummy-gate", Idea::MummyGate}};
  for (const auto& [n, idea] : kNames)
    if (name == n) {
      out = idea;
      return true;
    }
  return false;
}

namespace {

// Whether, for each mummy changed alone by `swap`, none of the level's
// optimal solutions wins against it: the kind is needed to win at all.
bool eachKindMatters(const LevelDesc& l, const int (&swap)[5], std::uint64_t maxStates) {
  const OptimalSolutions here(l, maxStates);
  // Stays false when `swap` changes no mummy here, so a level without a mummy of the kind in
  // question fails instead of passing for want of a test.
  bool any = false;
  for (std::size_t i = 0; i < l.mummies.size(); ++i) {
    if (swap[l.mummies[i].kind] == l.mummies[i].kind) continue;
    LevelDesc w = l;
    w.mummies[i].kind = swap[l.mummies[i].kind];
    // One optimal solution that still wins against the changed mummy is enough to turn the level
    // down.
    if (here.winningIn(w) > 0) return false;
    any = true;
  }
  return any;
}

int wallsAround(const LevelDesc& l, int corner_x, int corner_z) {
  // Wall segments meeting at a grid corner (corners run 0..size on each axis).
  int n = 0;
  auto wall = [&](int col, int row, Dir side) {
    if (col < 0 || row < 0 || col >= l.size || row >= l.size) return false;
    return (l.wallsAt({col, row}) & wallBitOf(side)) != 0;
  };
  // Each arm of the corner is read from the cells on both its sides and counted once. On the
  // border one of the two is off the board and reads as no wall, so the other decides. The result
  // is 0 to 4.
  n += wall(corner_x, corner_z, Dir::Down) || wall(corner_x, corner_z - 1, Dir::Up);          // towards +x
  n += wall(corner_x - 1, corner_z, Dir::Down) || wall(corner_x - 1, corner_z - 1, Dir::Up);  // towards -x
  n += wall(corner_x, corner_z, Dir::Left) || wall(corner_x - 1, corner_z, Dir::Right);        // towards +z
  n += wall(corner_x, corner_z - 1, Dir::Left) || wall(corner_x - 1, corner_z - 1, Dir::Right);  // towards -z
  return n;
}

// Walls joined to other walls at their ends build corridors and pockets;
// lone stubs go first.
int joins(const LevelDesc& l, const WallPlace& w) {
  // Adds up the walls at both ends of `w`. The Up wall of (2,3) runs from corner (2,4) to (3,4).
  // The wall counts itself at each end, so a lone stub scores 2 and higher scores mean more joined
  // walls.
  const int c = w.cell.col, r = w.cell.row;
  return w.side == Dir::Up ? wallsAround(l, c, r + 1) + wallsAround(l, c + 1, r + 1)
                           : wallsAround(l, c + 1, r) + wallsAround(l, c + 1, r + 1);
}

// How much a board looks built: corridor and pocket cells, and walls that
// a mirror or a half turn of the board repeats.
double structure(const LevelDesc& l) {
  int shaped = 0;
  for (int c = 0; c < l.size * l.size; ++c) {
    const std::uint8_t w = l.walls[static_cast<std::size_t>(c)];
    const int n = std::popcount(static_cast<unsigned>(w));
    // Two walls count only when they face each other; a corner of two walls does not.
    shaped += n == 3 || w == (kWallUp | kWallDown) || w == (kWallLeft | kWallRight);
  }
  const std::vector<WallPlace> walls = innerWalls(l);
  double symmetric = 0;
  if (!walls.empty()) {
    const int n = l.size;
    auto has = [&](GridPos cell, Dir side) {
      return cell.col >= 0 && cell.row >= 0 && cell.col < n && cell.row < n && (l.wallsAt(cell) & wallBitOf(side));
    };
    // Each inner wall's images: mirrored across the columns, across the rows, turned half round.
    int mirrorX = 0, mirrorZ = 0, turned = 0;
    // A wall lies between two cells, so its image along that axis uses n - 2 where a cell's would
    // use n - 1. With n = 6, the Up wall of row 1 lies between rows 1 and 2; mirrored it lies
    // between rows 3 and 4, which is Up of row 3 = 6 - 2 - 1.
    for (const WallPlace& w : walls) {
      const GridPos p = w.cell;
      if (w.side == Dir::Up) {
        mirrorX += has({n - 1 - p.col, p.row}, Dir::Up);
        mirrorZ += has({p.col, n - 2 - p.row}, Dir::Up);
        turned += has({n - 1 - p.col, n - 2 - p.row}, Dir::Up);
      } else {
        mirrorX += has({n - 2 - p.col, p.row}, Dir::Right);
        mirrorZ += has({p.col, n - 1 - p.row}, Dir::Right);
        turned += has({n - 2 - p.col, n - 1 - p.row}, Dir::Right);
      }
    }
    // Only the best of the three symmetries counts: with 10 inner walls and 7, 4 and 5 images
    // found, this is 0.7. The whole score lies between 0 and 2.
    symmetric = static_cast<double>(std::max({mirrorX, mirrorZ, turned})) / static_cast<double>(walls.size());
  }
  return static_cast<double>(shaped) / static_cast<double>(l.size * l.size) + symmetric;
}

}  // namespace

// Returns an empty string when the level passes, otherwise the first reason against it, and only
// that reason's counter goes up. It accepts partly taken figures: tests that need the whole graph
// or the pieces are skipped until `s` says those were taken, so a pass on early figures is
// provisional.
std::string judge(const LevelDesc& l, const LevelStats& s, const GenOptions& o, GenStats* st) {
  GenStats unused;
  GenStats& stats = st ? *st : unused;
  auto no = [](int& counter, std::string why) {
    ++counter;
    return why;
  };
  if (!s.complete) return no(stats.unknown, "the state limit came first");
  if (!s.winnable) return no(stats.unwinnable, "cannot be won");
  if (s.par < o.parMin || s.par > o.parMax) return no(stats.outOfBand, "par " + std::to_string(s.par) + " out of band");
  if (o.idea != Idea::Controls && s.walkWin > 0) return no(stats.walkWins, "a shortest walk to the exit wins");
  if (o.idea != Idea::Controls && s.plateFreeWalkWins > 0)
    return no(stats.walkWins, "a shortest walk that ignores the key plates wins");
  // With a par of 14, a shortest walk of 8 and maxOverWalk at 5, the surplus of 6 turns the level
  // down.
  if (s.par - s.shortestWalk > o.maxOverWalk)
    return no(stats.slog, "the par is " + std::to_string(s.par - s.shortestWalk) + " turns above the walk");
  if (s.optimalSolutions > static_cast<std::uint64_t>(o.maxSolutions))
    return no(stats.tooManySolutions, std::to_string(s.optimalSolutions) + " optimal solutions");
  if (s.openingShuffle) return no(stats.openingShuffle, "every optimal solution opens with a step taken back");
  if (s.returnsToStart) return no(stats.slog, "an optimal solution comes back to the start");
  if (s.cellsEntered < o.minCellsEntered) return no(stats.unusedBoard, "too few of the board's cells are entered");
  if (o.corridorUsed && s.corridorsUsed == 0) return no(stats.unusedBoard, "no corridor or pocket is used");
  if (!o.softLockOffPath && s.wholeGraph && s.softLockOffPath)
    return no(stats.softLock, "a soft lock one move off an optimal path");
  if (o.everyPieceMatters && s.piecesTried) {
    if (!s.idlePieces.empty()) return no(stats.idlePiece, "taking the " + s.idlePieces.front() + " away leaves the par");
    if (s.hasGate && !s.gateNeeded) return no(stats.idleGate, "taking the gate and its plates away leaves the par");
  }
  const bool whole = s.wholeGraph;
  // Kept near the end because for some ideas it searches changed levels, while the tests above
  // only read figures.
  const bool used = ideaUsed(l, s, o.idea, o.maxStates);
  if (!used) return no(stats.missingIdea, "the idea is not needed");
  if (!o.ideaClass.empty() && whole && s.piecesTried && s.idea != o.ideaClass)
    return no(stats.otherClass, "its idea is " + s.idea + ", not " + o.ideaClass);
  return {};
}

bool ideaUsed(const LevelDesc& l, const LevelStats& s, Idea idea, std::uint64_t maxStates) {
  // Both tables are indexed by mummy kind. kOtherAxis swaps 1 with 2 and 3 with 4, which changes
  // the first axis and keeps the number of steps; kOneStep turns 3 into 1 and 4 into 2, which
  // keeps the axis and drops the second step.
  static constexpr int kOtherAxis[5] = {0, 2, 1, 4, 3}, kOneStep[5] = {0, 1, 2, 1, 2};
  // Whether the win needs the idea at all can only be told from the whole
  // graph; before, the optimal solutions must all use it.
  const bool whole = s.wholeGraph;
  switch (idea) {
    case Idea::None:
    case Idea::Controls: return true;
    case Idea::Preference: return eachKindMatters(l, kOtherAxis, maxStates);
    case Idea::TwoStep: return eachKindMatters(l, kOneStep, maxStates);
    case Idea::Removal: return s.removalNeeded && (!whole || s.removalToWin);
    case Idea::Meeting: return s.meetingNeeded && (!whole || s.meetingToWin);
    case Idea::Gate: return s.explorerFlipsGate && (!whole || s.explorerGateToWin);
    case Idea::MummyGate: return s.mummyFlipsGate && (!whole || s.mummyGateToWin);
  }
  return true;
}

// Takes walls out of `level` in place and returns how many went. The level is replaced only by a
// variant with the same par that passes judge() on its full figures, and judge() is called without
// counters, so these trials do not show in the GenStats.
int pruneWalls(LevelDesc& level, const GenOptions& o) {
  int pruned = 0;
  // Losing one wall can make another removable that was refused before, so passes repeat until one
  // removes nothing. Each repeat starts with fewer walls, so this ends.
  for (bool again = true; again;) {
    again = false;
    std::vector<WallPlace> walls = innerWalls(level);
    std::stable_sort(walls.begin(), walls.end(),
                     [&](const WallPlace& a, const WallPlace& b) { return joins(level, a) < joins(level, b); });
    auto solutions = std::make_unique<OptimalSolutions>(level, o.maxStates);
    for (const WallPlace& w : walls) {
      // Built from the level as it now stands, with the walls already removed in this pass gone.
      // The list dates from the start of the pass, but each wall is in it once, so `w` is still
      // there.
      LevelDesc without = withoutWall(level, w);
      if (!solutions->sameParIn(without)) continue;
      // The filters of the optimal paths first: most walls fail there, and
      // the whole graph costs more.
      const LevelStats quick = measure(without, {.maxStates = o.maxStates, .whole = false, .pieces = false, .walls = false});
      if (!judge(without, quick, o).empty()) continue;
      const LevelStats s = measure(without, {.maxStates = o.maxStates, .whole = true, .pieces = true, .walls = false});
      if (!judge(without, s, o).empty()) continue;
      level = std::move(without);
      // Keeps the reference solutions those of the level just accepted, for the walls still to be
      // tried.
      solutions = std::make_unique<OptimalSolutions>(level, o.maxStates);
      ++pruned;
      again = true;
    }
  }
  return pruned;
}

std::vector<Generated> generate(const GenOptions& o, GenStats* stats) {
  GenStats unused;
  GenStats& st = stats ? *stats : unused;
  struct Candidate {
    LevelDesc level;
    LevelStats stats;
    int attempt;
    double distance, structure;
  };
  std::vector<Candidate> valid;
  Rng rng(o.seed);
  // Ends after `tries` attempts or as soon as `bestOf` levels are valid, so fewer than asked for
  // may come back.
  for (int attempt = 0; attempt < o.tries && static_cast<int>(valid.size()) < o.bestOf; ++attempt) {
    LevelDesc l = randomLevel(o, rng);
    ++st.candidates;
    // The search alone turns most candidates down.
    Board b;
    if (!prepareBoard(l, b).empty()) continue;
    const Solution quick = solve(b, {o.maxStates});
    if (!quick.won) {
      // A search that ran to its end without a win proves there is none; one stopped by maxStates
      // proves nothing.
      ++(quick.exhausted ? st.unwinnable : st.unknown);
      continue;
    }
    if (quick.turns() < o.parMin || quick.turns() > o.parMax) {
      ++st.outOfBand;
      continue;
    }
    if (o.idea != Idea::Controls && walkWin(l, o.maxStates) > 0) {
      ++st.walkWins;
      continue;
    }
    // Then the figures of the optimal paths, then each piece taken away,
    // then the whole graph: each costs more than the one before.
    LevelStats s = measure(l, {.maxStates = o.maxStates, .whole = false, .pieces = false, .walls = false});
    // A candidate may be judged up to three times, but it is dropped at its first failure, so it
    // adds to one rejection counter at most.
    if (!judge(l, s, o, &st).empty()) continue;
    if (o.everyPieceMatters) {
      s = measure(l, {.maxStates = o.maxStates, .whole = false, .pieces = true, .walls = false});
      if (!judge(l, s, o, &st).empty()) continue;
    }
    s = measure(l, {.maxStates = o.maxStates, .whole = true, .pieces = o.everyPieceMatters, .walls = false});
    if (!judge(l, s, o, &st).empty()) continue;
    ++st.valid;
    valid.push_back({std::move(l), std::move(s), attempt, 0, 0});
  }
  // Nearest the target, by quarter points; then the best built, least of
  // a slog (the walls come in below).
  auto rank = [&](Candidate& c) {
    const double d = c.stats.player.score;
    // Smaller is better. With a target of 6, a score of 6.2 gives floor(0.8) = 0 and 6.6 gives
    // floor(2.4) = 2, so small differences tie and the build decides. A negative target means the
    // highest score comes first.
    c.distance = o.target < 0 ? -d : std::floor(std::abs(d - o.target) * 4);
    c.structure = quality(c.level, c.stats);
  };
  // A board four fifths of whose walls change the par comes first, unless
  // nearness to the target must come first.
  auto wallsMatter = [](const Candidate& c) {
    // False for all candidates in the first sort, as walls are measured only after pruning. With
    // 20 inner walls, 4 idle ones pass (20 <= 20) and 5 do not; a level with no inner walls
    // passes.
    return c.stats.wallsTried &&
           5 * static_cast<int>(c.stats.idleWalls.size()) <= c.stats.innerWalls;
  };
  auto better = [&](const Candidate& a, const Candidate& b) {
    if (o.nearFirst && a.distance != b.distance) return a.distance < b.distance;
    if (wallsMatter(a) != wallsMatter(b)) return wallsMatter(a);
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.structure > b.structure;
  };
  for (Candidate& c : valid) rank(c);
  std::stable_sort(valid.begin(), valid.end(), better);
  // Pruning the walls changes the figures: the best few are pruned, then
  // chosen again; while too few of them have walls that matter, up to
  // three times as many.
  const std::size_t wanted = static_cast<std::size_t>(std::max(o.count, o.pruneCandidates));
  std::size_t tried = 0, good = 0;
  std::vector<int> pruned;
  for (; tried < valid.size() && good < wanted && tried < 3 * wanted; ++tried) {
    Candidate& c = valid[tried];
    pruned.push_back(o.pruneWalls ? pruneWalls(c.level, o) : 0);
    // Measured anew even when nothing was pruned, because this is the first time the walls are
    // tried, and better() needs that figure.
    c.stats = measure(c.level, {.maxStates = o.maxStates, .whole = true, .pieces = true, .walls = true});
    rank(c);
    good += wallsMatter(c);
  }
  // Drops the candidates that were not tried: they have no wall figures to be compared by, and no
  // entry in `pruned`.
  valid.resize(tried);
  // Sorts indices rather than candidates, so that `pruned[i]` still belongs to `valid[i]`.
  std::vector<std::size_t> order(valid.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return better(valid[a], valid[b]); });
  std::vector<Generated> out;
  for (std::size_t i : order) {
    if (static_cast<int>(out.size()) >= o.count) break;
    Generated g;
    g.level = std::move(valid[i].level);
    g.stats = std::move(valid[i].stats);
    g.attempt = valid[i].attempt;
    g.wallsPruned = pruned[i];
    // Writes the par measured after pruning into the level itself.
    g.level.par = g.stats.par;
    out.push_back(std::move(g));
  }
  return out;
}

// Higher is better. A share of 0.5 entered, structure 0.8, 6 corridors, par 12 over a walk of 6, 2
// waits and shuffles and a longest run of 5 give 1.5 + 0.4 + 0.12 - 0.04 - 0.06 - 0.03 = 1.89. The
// first 4 turns above the walk and runs of up to 4 cost nothing.
double quality(const LevelDesc& l, const LevelStats& s) {
  return 3 * s.cellsEntered + 0.5 * structure(l) + 0.02 * std::min(s.corridorsUsed, 10) -
         0.02 * std::max(0, s.par - s.shortestWalk - 4) - 0.03 * (s.waits + s.shuffle) -
         0.03 * std::max(0, s.longestRun - 4);
}

// Two mummies of kind 1, one of kind 3, two traps and a gate with one plate give "2x1 1x3 2T G1K".
// Treasures are not told, so a level with nothing else gives "-".
std::string describePieces(const LevelDesc& l) {
  int kinds[5] = {};
  for (const MummyDesc& m : l.mummies) ++kinds[m.kind];
  std::ostringstream out;
  const char* sep = "";
  for (int k = 1; k <= 4; ++k)
    if (kinds[k]) {
      out << sep << kinds[k] << "x" << k;
      sep = " ";
    }
  if (!l.traps.empty()) { out << sep << l.traps.size() << "T"; sep = " "; }
  if (l.gate) { out << sep << "G" << l.keys.size() << "K"; sep = " "; }
  if (l.mummies.empty() && l.traps.empty() && !l.gate) out << "-";
  return out.str();
}

}  // namespace sandtomb::solver
