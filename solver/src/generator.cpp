#include "solver/generator.h"

#include <algorithm>
#include <sstream>

#include "content/level_file.h"

namespace sandtomb::solver {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

Rng::Rng(std::uint64_t seed) {
  for (auto& v : s_) v = splitmix(seed);
}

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

}  // namespace

LevelDesc randomLevel(const GenOptions& o, Rng& rng) {
  const int n = o.size;
  LevelDesc l;
  l.size = n;
  l.walls.assign(static_cast<std::size_t>(n * n), 0);
  // A perfect maze first (every cell reachable), then most of its walls go.
  std::vector<bool> seen(static_cast<std::size_t>(n * n), false);
  std::vector<std::uint8_t> carved(static_cast<std::size_t>(n * n), 0);  // open sides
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
      for (Dir d : {Dir::Up, Dir::Right}) {
        const GridPos q = stepFrom({c, r}, d);
        if (q.col >= n || q.row >= n) continue;
        const bool open = carved[static_cast<std::size_t>(r * n + c)] & wallBitOf(d);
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
  setWall(l, exitCell, side, false);
  // The gate, on an inner edge.
  if (o.gate) {
    GridPos a{rng.below(n), rng.below(n)};
    Dir gs = rng.chance(50) ? Dir::Up : Dir::Right;
    if (gs == Dir::Up && a.row == n - 1) a.row = n - 2;
    if (gs == Dir::Right && a.col == n - 1) a.col = n - 2;
    const bool closed = rng.chance(60);
    l.gate = GateDesc{a, gs, closed};
    setWall(l, a, gs, closed);
  }
  // Pieces, each on its own cell.
  std::vector<bool> used(static_cast<std::size_t>(n * n), false);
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
  l.explorer = freeCell([&](GridPos p) { return manhattan(p, exitCell) >= n / 2; });
  for (char k : o.kinds)
    if (k >= '1' && k <= '4')
      l.mummies.push_back({k - '0', freeCell([&](GridPos p) { return manhattan(p, l.explorer) >= 3; })});
  for (int t = 0; t < o.traps; ++t)
    l.traps.push_back(freeCell([&](GridPos p) { return manhattan(p, l.explorer) >= 2 && !(p == exitCell); }));
  if (o.gate)
    for (int k = 0; k < std::max(1, o.keys); ++k) l.keys.push_back(freeCell([](GridPos) { return true; }));
  for (int t = 0; t < o.treasures; ++t) l.treasures.push_back(freeCell([](GridPos) { return true; }));
  // Reading order, as a file would list them.
  auto readingLess = [](GridPos a, GridPos b) { return a.row != b.row ? a.row < b.row : a.col > b.col; };
  std::stable_sort(l.mummies.begin(), l.mummies.end(),
                   [&](const MummyDesc& a, const MummyDesc& b) { return readingLess(a.pos, b.pos); });
  std::sort(l.traps.begin(), l.traps.end(), readingLess);
  std::sort(l.keys.begin(), l.keys.end(), readingLess);
  std::sort(l.treasures.begin(), l.treasures.end(), readingLess);
  return l;
}

namespace {

Solution solveDesc(const LevelDesc& l, std::uint64_t maxStates) {
  Board b;
  if (!prepareBoard(l, b).empty()) return {};
  return solve(b, {maxStates});
}

// Every move is accepted and the last one wins.
bool winsExactly(const Board& b, const std::string& moves) {
  State s = b.start;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const char* at = std::find(kMoveLetters, kMoveLetters + 5, moves[i]);
    const TurnResult r = playTurn(b, s, static_cast<Move>(at - kMoveLetters));
    if (r.outcome == Outcome::Won) return i + 1 == moves.size();
    if (r.outcome != Outcome::Going) return false;
    s = r.next;
  }
  return false;
}

// The shortest walk to the exit that minds walls and traps but not mummies.
std::string walkToExit(const LevelDesc& l) {
  const int n = l.size;
  std::vector<int> prev(static_cast<std::size_t>(n * n), -2);
  std::vector<int> queue{l.explorer.row * n + l.explorer.col};
  prev[static_cast<std::size_t>(queue[0])] = -1;
  auto isTrap = [&](int c) {
    return std::find(l.traps.begin(), l.traps.end(), GridPos{c % n, c / n}) != l.traps.end();
  };
  const int exitCell = l.exit.cell.row * n + l.exit.cell.col;
  for (std::size_t h = 0; h < queue.size(); ++h) {
    const int c = queue[h];
    if (c == exitCell) break;
    for (Dir d : {Dir::Up, Dir::Down, Dir::Left, Dir::Right}) {
      if (l.walls[static_cast<std::size_t>(c)] & wallBitOf(d)) continue;
      const GridPos q = stepFrom({c % n, c / n}, d);
      if (q.col < 0 || q.row < 0 || q.col >= n || q.row >= n) continue;
      const int qc = q.row * n + q.col;
      if (prev[static_cast<std::size_t>(qc)] != -2 || isTrap(qc)) continue;
      prev[static_cast<std::size_t>(qc)] = c;
      queue.push_back(qc);
    }
  }
  if (prev[static_cast<std::size_t>(exitCell)] == -2) return {};
  std::string moves(1, kMoveLetters[static_cast<int>(l.exit.side)]);
  for (int c = exitCell; prev[static_cast<std::size_t>(c)] >= 0; c = prev[static_cast<std::size_t>(c)]) {
    const int p = prev[static_cast<std::size_t>(c)];
    const Dir d = c == p + n ? Dir::Up : c == p - n ? Dir::Down : c == p - 1 ? Dir::Left : Dir::Right;
    moves += kMoveLetters[static_cast<int>(d)];
  }
  std::reverse(moves.begin(), moves.end());
  return moves;
}

}  // namespace

std::string judge(const LevelDesc& l, const Solution& s, const GenOptions& o, GenStats* st) {
  GenStats dummy;
  GenStats& stats = st ? *st : dummy;
  if (!s.won) {
    ++stats.unwinnable;
    return "cannot be won";
  }
  if (s.turns() < o.parMin || s.turns() > o.parMax) {
    ++stats.outOfBand;
    return "par " + std::to_string(s.turns()) + " out of band";
  }
  Board b;
  prepareBoard(l, b);
  if (!o.allowGreedy) {
    const std::string walk = walkToExit(l);
    if (!walk.empty() && replay(b, walk).outcome == Outcome::Won) {
      ++stats.greedy;
      return "a plain walk to the exit wins";
    }
  }
  if (!o.need.empty()) {
    const Replay r = replay(b, s.moves);
    bool ok = true;
    if (o.need == "wait") ok = s.moves.find('W') != std::string::npos;
    else if (o.need == "removal") ok = r.removal;
    else if (o.need == "blocked") ok = r.blockedTurns >= 2;
    else if (o.need == "gate") {
      ok = false;
      for (const State& x : r.states) ok |= (x.flags & State::kGateClosed) != (b.start.flags & State::kGateClosed);
    }
    if (!ok) {
      ++stats.missingIdea;
      return "the solution does not use the idea asked for (" + o.need + ")";
    }
  }
  if (o.everyPieceMatters) {
    // A piece matters when taking it away changes the par, or when the
    // fewest-turn answer without it does not win with it.
    auto idle = [&](const LevelDesc& without, const std::string& what) {
      const Solution w = solveDesc(without, o.maxStates);
      if (w.won && w.turns() == s.turns() && winsExactly(b, w.moves)) {
        ++stats.idlePiece;
        return "removing " + what + " changes nothing";
      }
      return std::string();
    };
    for (std::size_t i = 0; i < l.mummies.size(); ++i) {
      LevelDesc w = l;
      w.mummies.erase(w.mummies.begin() + static_cast<long>(i));
      if (auto why = idle(w, "a mummy"); !why.empty()) return why;
    }
    for (std::size_t i = 0; i < l.traps.size(); ++i) {
      LevelDesc w = l;
      w.traps.erase(w.traps.begin() + static_cast<long>(i));
      if (auto why = idle(w, "a trap"); !why.empty()) return why;
    }
    if (l.gate) {
      LevelDesc w = l;
      setWall(w, w.gate->lower, w.gate->side, false);
      w.gate.reset();
      w.keys.clear();
      if (auto why = idle(w, "the gate"); !why.empty()) return why;
      for (std::size_t i = 0; i < l.keys.size(); ++i) {
        LevelDesc k = l;
        k.keys.erase(k.keys.begin() + static_cast<long>(i));
        if (auto why = idle(k, "a key plate"); !why.empty()) return why;
      }
    }
  }
  return {};
}

std::vector<Generated> generate(const GenOptions& o, GenStats* stats) {
  std::vector<Generated> out;
  Rng rng(o.seed);
  for (int attempt = 0; attempt < o.tries && static_cast<int>(out.size()) < o.count; ++attempt) {
    LevelDesc l = randomLevel(o, rng);
    if (stats) ++stats->candidates;
    const Solution s = solveDesc(l, o.maxStates);
    if (!judge(l, s, o, stats).empty()) continue;
    l.par = s.turns();
    out.push_back({std::move(l), s, attempt});
  }
  return out;
}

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
