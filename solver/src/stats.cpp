// The level-quality meter. Every figure comes from the level's state graph
// under the turn model: the states the explorer can be in between turns,
// each with its five moves (refused, caught, won, stalled, or on to another
// state), found breadth first so that a state's depth is its fewest turns.
#include "solver/stats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "levelfile/level_file.h"
#include "solver/turn_model.h"

namespace sandtomb::solver {

namespace {

// What a move leads to, where it does not lead on to a state.
constexpr std::int32_t kRefused = -1, kDead = -2, kWon = -3, kStalled = -4, kUnexpanded = -5;

std::uint64_t addCapped(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

struct Key {
  std::uint64_t lo = 0, hi = 0;
  static Key of(const State& s) {
    Key k;
    std::memcpy(&k.lo, &s, 8);
    std::memcpy(&k.hi, reinterpret_cast<const char*>(&s) + 8, 8);
    return k;
  }
  std::uint64_t hash() const { return (lo ^ hi * 0xC2B2AE3D27D4EB4Full) * 0x9E3779B97F4A7C15ull; }
  friend bool operator==(const Key&, const Key&) = default;
};

// States to their index in the graph: open addressing, at most half full,
// a key and its index side by side. All ones marks an empty slot: no state
// has an explorer cell of 255.
class StateIndex {
 public:
  StateIndex() { resize(1 << 10); }
  // The index of `k`, which becomes `fresh` when `k` is new.
  std::uint32_t insert(const Key& k, std::uint32_t fresh, bool& inserted) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    std::size_t i = slot(k);
    while (!slots_[i].empty()) {
      if (slots_[i].key == k) {
        inserted = false;
        return slots_[i].value;
      }
      i = (i + 1) & mask_;
    }
    slots_[i] = {k, fresh};
    ++count_;
    inserted = true;
    return fresh;
  }

 private:
  struct Slot {
    Key key{~0ull, ~0ull};
    std::uint32_t value = 0;
    bool empty() const { return key.lo == ~0ull; }
  };
  std::size_t slot(const Key& k) const { return static_cast<std::size_t>(k.hash() >> shift_); }
  void resize(std::size_t n) {
    slots_.assign(n, Slot{});
    mask_ = n - 1;
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(n));
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    resize(old.size() * 2);
    for (const Slot& s : old)
      if (!s.empty()) {
        std::size_t i = slot(s.key);
        while (!slots_[i].empty()) i = (i + 1) & mask_;
        slots_[i] = s;
      }
  }
  std::vector<Slot> slots_;
  std::size_t count_ = 0, mask_ = 0;
  unsigned shift_ = 64;
};

}  // namespace

// A level's states breadth first: depth, the fewest-turn move sequences that
// reach each, and where each move leads.
class Graph {
 public:
  Board board;
  std::vector<State> states;
  std::vector<std::array<std::int32_t, 5>> next;
  std::vector<int> depth;
  std::vector<std::uint64_t> ways;  // fewest-turn move sequences reaching the state (saturating)
  std::vector<std::uint8_t> onPath;  // on some optimal path
  int par = 0;                       // 0: no win found
  std::uint64_t solutions = 0;       // optimal solutions (saturating)
  bool complete = true;              // nothing was left out for the state limit

  // Every state when `whole`; otherwise up to the par (no further than
  // `maxDepth` turns, so a variant whose par would be larger stops early).
  bool build(const LevelDesc& level, std::uint64_t maxStates, bool whole, int maxDepth = INT_MAX) {
    if (!prepareBoard(level, board).empty()) return complete = false;
    MummyTurns turns(board);
    StateIndex index;
    bool inserted = false;
    index.insert(Key::of(board.start), 0, inserted);
    add(board.start, 0, 1);
    for (std::size_t u = 0; u < states.size(); ++u) {
      const int d = depth[u];
      if (!whole && (d >= maxDepth || (par > 0 && d >= par))) break;
      TurnResult r[5];
      playTurns(turns, states[u], r);
      for (int m = 0; m < 5; ++m) {
        std::int32_t to = kRefused;
        switch (r[m].outcome) {
          case Outcome::Refused: to = kRefused; break;
          case Outcome::Dead: to = kDead; break;
          case Outcome::Stalled: to = kStalled; break;
          case Outcome::Won:
            to = kWon;
            if (par == 0) par = d + 1;
            break;
          case Outcome::Going: {
            const State& s = r[m].next;  // the turn model's states are canonical
            to = static_cast<std::int32_t>(index.insert(Key::of(s), static_cast<std::uint32_t>(states.size()), inserted));
            if (inserted) add(s, d + 1, ways[u]);
            else if (depth[static_cast<std::size_t>(to)] == d + 1)
              ways[static_cast<std::size_t>(to)] = addCapped(ways[static_cast<std::size_t>(to)], ways[u]);
            break;
          }
        }
        next[u][static_cast<std::size_t>(m)] = to;
      }
      if (states.size() > maxStates) return complete = false;
    }
    markOptimalPaths();
    return true;
  }

  // The fewest marked states that an optimal path passes.
  int fewestOnAPath(const std::vector<std::uint8_t>& marked) const {
    if (par == 0) return 0;
    std::vector<int> fewest(states.size(), 0);
    for (std::size_t u = states.size(); u-- > 0;) {
      if (!onPath[u]) continue;
      int least = INT_MAX;
      for (int m = 0; m < 5; ++m) {
        if (!onwards(u, m)) continue;
        const std::int32_t v = next[u][static_cast<std::size_t>(m)];
        least = std::min(least, v == kWon ? 0 : fewest[static_cast<std::size_t>(v)]);
      }
      fewest[u] = marked[u] + least;
    }
    return fewest[0];
  }

  // Whether every optimal solution has, before its winning turn, a turn for
  // which `happens(u, m, v)` holds.
  template <class Event>
  bool everyPathHas(Event happens) const {
    if (par == 0) return false;
    std::vector<std::uint8_t> always(states.size(), 0);
    for (std::size_t u = states.size(); u-- > 0;) {
      if (!onPath[u]) continue;
      bool all = true;
      for (int m = 0; m < 5 && all; ++m) {
        if (!onwards(u, m)) continue;
        const std::int32_t v = next[u][static_cast<std::size_t>(m)];
        all = v != kWon && (always[static_cast<std::size_t>(v)] || happens(u, m, static_cast<std::size_t>(v)));
      }
      always[u] = all;
    }
    return always[0];
  }

  // Whether every optimal solution's second move takes its first straight back.
  bool everyOpeningShuffles() const {
    if (par < 2) return false;
    for (int first = 0; first < 5; ++first) {
      if (!onwards(0, first)) continue;
      const std::size_t v = static_cast<std::size_t>(next[0][static_cast<std::size_t>(first)]);
      for (int second = 0; second < 5; ++second)
        if (onwards(v, second) && (first == 4 || second != static_cast<int>(opposite(static_cast<Dir>(first)))))
          return false;
    }
    return true;
  }

  // A move from `u` that goes on along an optimal path.
  bool onwards(std::size_t u, int m) const {
    const std::int32_t v = next[u][static_cast<std::size_t>(m)];
    if (v == kWon) return depth[u] == par - 1;
    return v >= 0 && depth[static_cast<std::size_t>(v)] == depth[u] + 1 && onPath[static_cast<std::size_t>(v)];
  }

 private:
  void add(const State& s, int d, std::uint64_t w) {
    states.push_back(s);
    next.push_back({kUnexpanded, kUnexpanded, kUnexpanded, kUnexpanded, kUnexpanded});
    depth.push_back(d);
    ways.push_back(w);
  }
  // States are in order of depth, so every state's onward states come later.
  void markOptimalPaths() {
    onPath.assign(states.size(), 0);
    if (par == 0) return;
    for (std::size_t u = states.size(); u-- > 0;) {
      if (depth[u] >= par) continue;
      for (int m = 0; m < 5 && !onPath[u]; ++m) onPath[u] = onwards(u, m);
      if (depth[u] == par - 1)
        for (int m = 0; m < 5; ++m)
          if (next[u][static_cast<std::size_t>(m)] == kWon) solutions = addCapped(solutions, ways[u]);
    }
  }
};

namespace {

// Plays every optimal solution of `g` on `other` (the same level changed),
// all at once, a layer of turns at a time: how many of them win there in as
// many turns.
std::uint64_t winningOn(const Graph& g, const Board& other) {
  if (g.par == 0) return 0;
  struct PairHash {
    std::size_t operator()(const std::pair<std::uint32_t, Key>& p) const {
      return static_cast<std::size_t>(p.second.hash() ^ (p.first * 0x9E3779B97F4A7C15ull));
    }
  };
  // (state of `g`, state of `other`) -> move sequences that reach the pair.
  using Layer = std::unordered_map<std::pair<std::uint32_t, Key>, std::uint64_t, PairHash>;
  Layer layer{{{0u, Key::of(other.start)}, 1}};
  std::uint64_t winning = 0;
  for (int k = 0; k < g.par && !layer.empty(); ++k) {
    Layer following;
    for (const auto& [at, count] : layer) {
      const std::size_t u = at.first;
      State s;
      std::memcpy(static_cast<void*>(&s), &at.second.lo, 8);
      std::memcpy(reinterpret_cast<char*>(static_cast<void*>(&s)) + 8, &at.second.hi, 8);
      for (int m = 0; m < 5; ++m) {
        if (!g.onwards(u, m)) continue;
        const TurnResult r = playTurn(other, s, static_cast<Move>(m));
        const std::int32_t v = g.next[u][static_cast<std::size_t>(m)];
        if (v == kWon) {
          if (r.outcome == Outcome::Won) winning = addCapped(winning, count);
        } else if (r.outcome == Outcome::Going) {
          std::uint64_t& slot = following[{static_cast<std::uint32_t>(v), Key::of(normalized(other, r.next))}];
          slot = addCapped(slot, count);
        }
      }
    }
    layer = std::move(following);
  }
  return winning;
}

// Whether `variant` has exactly the optimal solutions of `g`: the same par
// and count, and every one of them wins in it. Unknown (the state limit)
// counts as different.
bool sameOptimal(const Graph& g, const LevelDesc& variant, std::uint64_t maxStates) {
  if (g.par == 0) return false;
  Graph h;
  if (!h.build(variant, maxStates, false, g.par) || h.par != g.par || h.solutions != g.solutions) return false;
  return winningOn(g, h.board) == g.solutions;
}

// Walking distance from each cell to the exit cell for both gate states,
// over the walls as they stand and round the traps, INT_MAX where none.
std::array<std::vector<int>, 2> walkingDistances(const Board& b) {
  std::array<std::vector<int>, 2> dist;
  for (int closed = 0; closed < 2; ++closed) {
    std::vector<int>& d = dist[static_cast<std::size_t>(closed)];
    d.assign(static_cast<std::size_t>(b.cells), INT_MAX);
    std::vector<int> queue{b.exitCell};
    d[static_cast<std::size_t>(b.exitCell)] = 0;
    for (std::size_t h = 0; h < queue.size(); ++h) {
      const int x = queue[h];
      for (Dir dir : {Dir::Up, Dir::Down, Dir::Left, Dir::Right}) {
        const int c = b.neighbour(x, dir);  // a cell from which a step opposite(dir) reaches x
        if (c < 0 || d[static_cast<std::size_t>(c)] != INT_MAX || b.trap[static_cast<std::size_t>(c)]) continue;
        if (b.walls(c, closed) & wallBitOf(opposite(dir))) continue;
        d[static_cast<std::size_t>(c)] = d[static_cast<std::size_t>(x)] + 1;
        queue.push_back(c);
      }
    }
  }
  return dist;
}

// The optimal solution with the fewest steps taken straight back by the
// next move, the first in move order among those.
std::string leastShuffled(const Graph& g, int& shuffles) {
  shuffles = 0;
  if (g.par == 0) return {};
  constexpr int kNone = 5;
  auto undone = [](int last, int m) {
    return last < 4 && m < 4 && opposite(static_cast<Dir>(last)) == static_cast<Dir>(m) ? 1 : 0;
  };
  // best[u][last]: fewest shuffles from u onwards, the move before being `last`.
  std::vector<std::array<std::uint16_t, 6>> best(g.states.size());
  auto cost = [&](std::size_t u, int last, int m) {
    const std::int32_t v = g.next[u][static_cast<std::size_t>(m)];
    return undone(last, m) + (v == kWon ? 0 : best[static_cast<std::size_t>(v)][static_cast<std::size_t>(m)]);
  };
  for (std::size_t u = g.states.size(); u-- > 0;) {
    if (!g.onPath[u]) continue;
    for (int last = 0; last <= kNone; ++last) {
      int least = INT_MAX;
      for (int m = 0; m < 5; ++m)
        if (g.onwards(u, m)) least = std::min(least, cost(u, last, m));
      best[u][static_cast<std::size_t>(last)] = static_cast<std::uint16_t>(least);
    }
  }
  std::string moves;
  std::size_t u = 0;
  int last = kNone;
  shuffles = best[0][kNone];
  while (static_cast<int>(moves.size()) < g.par) {
    for (int m = 0; m < 5; ++m) {
      if (!g.onwards(u, m) || cost(u, last, m) != best[u][static_cast<std::size_t>(last)]) continue;
      moves += kMoveLetters[m];
      const std::int32_t v = g.next[u][static_cast<std::size_t>(m)];
      if (v >= 0) u = static_cast<std::size_t>(v);
      last = m;
      break;
    }
  }
  return moves;
}

}  // namespace

int pieceCount(const LevelDesc& l) { return static_cast<int>(l.mummies.size() + l.traps.size() + l.keys.size()); }

LevelDesc withoutPiece(const LevelDesc& l, int piece) {
  LevelDesc w = l;
  auto at = static_cast<std::size_t>(piece);
  if (at < w.mummies.size()) {
    w.mummies.erase(w.mummies.begin() + static_cast<long>(at));
    return w;
  }
  at -= w.mummies.size();
  if (at < w.traps.size()) {
    w.traps.erase(w.traps.begin() + static_cast<long>(at));
    return w;
  }
  at -= w.traps.size();
  if (at < w.keys.size()) w.keys.erase(w.keys.begin() + static_cast<long>(at));
  return w;
}

std::string pieceName(const LevelDesc& l, int piece) {
  auto place = [](GridPos p) { return " at (" + std::to_string(p.col) + "," + std::to_string(p.row) + ")"; };
  auto at = static_cast<std::size_t>(piece);
  if (at < l.mummies.size()) return "kind-" + std::to_string(l.mummies[at].kind) + " mummy" + place(l.mummies[at].pos);
  at -= l.mummies.size();
  if (at < l.traps.size()) return "trap" + place(l.traps[at]);
  at -= l.traps.size();
  if (at < l.keys.size()) return "key plate" + place(l.keys[at]);
  return "?";
}

std::vector<WallPlace> innerWalls(const LevelDesc& l) {
  std::vector<WallPlace> out;
  for (int row = 0; row < l.size; ++row)
    for (int col = 0; col < l.size; ++col)
      for (Dir side : {Dir::Up, Dir::Right}) {
        const GridPos cell{col, row}, other = stepFrom(cell, side);
        if (other.col >= l.size || other.row >= l.size || !(l.wallsAt(cell) & wallBitOf(side))) continue;
        if (l.gate && l.gate->lower == cell && l.gate->side == side) continue;
        out.push_back({cell, side});
      }
  return out;
}

LevelDesc withoutWall(const LevelDesc& l, WallPlace wall) {
  LevelDesc w = l;
  const GridPos other = stepFrom(wall.cell, wall.side);
  w.walls[static_cast<std::size_t>(wall.cell.row * l.size + wall.cell.col)] &= static_cast<std::uint8_t>(~wallBitOf(wall.side));
  w.walls[static_cast<std::size_t>(other.row * l.size + other.col)] &= static_cast<std::uint8_t>(~wallBitOf(opposite(wall.side)));
  return w;
}

LevelDesc withoutKeyPlates(const LevelDesc& l) {
  LevelDesc w = l;
  w.keys.clear();
  return w;
}

namespace {

// The figures that need every state: which ones can still be won, dead
// ends, soft locks, and the decision points and traps along the optimal
// paths.
void wholeGraphFigures(const Graph& g, LevelStats& st) {
  const Board& b = g.board;
  const std::size_t n = g.states.size();
  st.reachable = n;
  // Where each state is reached from, to work back from the wins.
  std::vector<std::uint32_t> firstIn(n + 1, 0), from;
  for (std::size_t u = 0; u < n; ++u)
    for (std::int32_t v : g.next[u])
      if (v >= 0) ++firstIn[static_cast<std::size_t>(v) + 1];
  std::partial_sum(firstIn.begin(), firstIn.end(), firstIn.begin());
  from.resize(firstIn[n]);
  {
    std::vector<std::uint32_t> fill(firstIn.begin(), firstIn.end() - 1);
    for (std::size_t u = 0; u < n; ++u)
      for (std::int32_t v : g.next[u])
        if (v >= 0) from[fill[static_cast<std::size_t>(v)]++] = static_cast<std::uint32_t>(u);
  }
  std::vector<std::uint8_t> win(n, 0);
  std::vector<std::uint32_t> queue;
  for (std::size_t u = 0; u < n; ++u)
    if (std::find(g.next[u].begin(), g.next[u].end(), kWon) != g.next[u].end()) {
      win[u] = 1;
      queue.push_back(static_cast<std::uint32_t>(u));
    }
  for (std::size_t h = 0; h < queue.size(); ++h)
    for (std::uint32_t k = firstIn[queue[h]]; k < firstIn[queue[h] + 1]; ++k)
      if (!win[from[k]]) {
        win[from[k]] = 1;
        queue.push_back(from[k]);
      }
  st.winnableStates = queue.size();
  st.winnableShare = static_cast<double>(st.winnableStates) / static_cast<double>(n);
  st.deadEnds = n - st.winnableStates;

  // Soft locks: dead ends from which some move always goes on without a
  // loss. Dead ends whose every move loses, or leads only to such, are
  // taken away until none is left; a turn that never comes back goes on.
  std::vector<int> goesOn(n, 0);
  queue.clear();
  for (std::size_t u = 0; u < n; ++u) {
    if (win[u]) continue;
    for (std::int32_t v : g.next[u]) goesOn[u] += v >= 0 || v == kStalled;
    if (goesOn[u] == 0) queue.push_back(static_cast<std::uint32_t>(u));
  }
  for (std::size_t h = 0; h < queue.size(); ++h)
    for (std::uint32_t k = firstIn[queue[h]]; k < firstIn[queue[h] + 1]; ++k)
      if (!win[from[k]] && --goesOn[from[k]] == 0) queue.push_back(from[k]);
  std::vector<std::uint8_t> soft(n, 0);
  for (std::size_t u = 0; u < n; ++u) soft[u] = !win[u] && goesOn[u] > 0;
  st.softLocks = static_cast<std::uint64_t>(std::count(soft.begin(), soft.end(), 1));

  // Along the optimal paths: the fewest decision points, and the fewest
  // traps of intuition, that some optimal path passes.
  const auto dist = walkingDistances(b);
  auto keepsWin = [&](std::int32_t v) { return v == kWon || (v >= 0 && win[static_cast<std::size_t>(v)]); };
  std::vector<std::uint8_t> decision(n, 0), trap(n, 0);
  for (std::size_t u = 0; u < n; ++u) {
    if (!g.onPath[u]) continue;
    int keep = 0, lose = 0;
    for (std::int32_t v : g.next[u]) {
      if (v == kRefused) continue;
      (keepsWin(v) ? keep : lose)++;
      st.softLockOffPath |= v == kStalled || (v >= 0 && soft[static_cast<std::size_t>(v)]);
    }
    decision[u] = keep <= 2 && lose > 0;
    // A careful greedy player steps closer to the exit and not into a catch.
    const int e = g.states[u].explorer;
    const std::vector<int>& d = dist[(g.states[u].flags & State::kGateClosed) ? 1 : 0];
    int tempting = 0, right = 0;
    for (int m = 0; m < 4; ++m) {
      const std::int32_t v = g.next[u][static_cast<std::size_t>(m)];
      if (v == kRefused || v == kDead) continue;
      const int to = b.neighbour(e, static_cast<Dir>(m));
      const bool closer = (e == b.exitCell && static_cast<Dir>(m) == b.exitSide) ||
                          (to >= 0 && d[static_cast<std::size_t>(to)] < d[static_cast<std::size_t>(e)]);
      if (!closer) continue;
      ++tempting;
      right += keepsWin(v);
    }
    trap[u] = tempting > 0 && right == 0;
  }
  st.decisionPoints = g.fewestOnAPath(decision);
  st.trapsOfIntuition = g.fewestOnAPath(trap);

  st.difficultyWithoutPar = 1.0 * st.decisionPoints + 2.0 * st.trapsOfIntuition +
                            10.0 * static_cast<double>(st.deadEnds) / static_cast<double>(n) +
                            3.0 * std::log10(static_cast<double>(n));
  st.difficulty = st.difficultyWithoutPar + 0.2 * st.par;
}

// Shortest walks to the exit with the mummies away, played with them.
void walkFigures(const LevelDesc& level, const Board& b, std::uint64_t maxStates, LevelStats& st) {
  LevelDesc alone = level;
  alone.mummies.clear();
  Graph walks;
  if (walks.build(alone, maxStates, false) && walks.par > 0) {
    st.shortestWalks = walks.solutions;
    st.winningWalks = level.mummies.empty() ? walks.solutions : winningOn(walks, b);
    st.walkWin = static_cast<double>(st.winningWalks) / static_cast<double>(st.shortestWalks);
  }
}

}  // namespace

double walkWin(const LevelDesc& level, std::uint64_t maxStates) {
  Board b;
  if (!prepareBoard(level, b).empty()) return 0;
  LevelStats st;
  walkFigures(level, b, maxStates, st);
  return st.walkWin;
}

LevelStats measure(const LevelDesc& level, const StatsOptions& options) {
  LevelStats st;
  Graph g;
  if (!g.build(level, options.maxStates, options.whole)) return st;
  st.complete = true;
  st.wholeGraph = options.whole;
  const Board& b = g.board;
  st.par = g.par;
  st.winnable = g.par > 0;
  st.optimalSolutions = std::min(g.solutions, kSolutionCap);
  if (options.whole) wholeGraphFigures(g, st);

  walkFigures(level, b, options.maxStates, st);

  st.pieces = pieceCount(level);
  st.hasGate = level.gate && !level.keys.empty();
  st.piecesTried = options.pieces;
  if (options.pieces && st.winnable) {
    for (int i = 0; i < st.pieces; ++i)
      if (sameOptimal(g, withoutPiece(level, i), options.maxStates)) st.idlePieces.push_back(pieceName(level, i));
    if (st.hasGate) {
      Graph h;
      st.gateNeeded = h.build(withoutKeyPlates(level), options.maxStates, false, g.par) && (h.par == 0 || h.par > g.par);
    }
  }
  const std::vector<WallPlace> walls = innerWalls(level);
  st.innerWalls = static_cast<int>(walls.size());
  st.wallsTried = options.walls;
  if (options.walls && st.winnable)
    for (const WallPlace& w : walls)
      if (sameOptimal(g, withoutWall(level, w), options.maxStates)) st.idleWalls.push_back(w);

  // Ideas that every optimal solution uses.
  st.removalNeeded = g.everyPathHas([&](std::size_t u, int, std::size_t v) { return g.states[v].removed != g.states[u].removed; });
  st.meetingNeeded = g.everyPathHas([&](std::size_t, int, std::size_t v) {
    const State& s = g.states[v];
    for (int i = 0; i < b.mummies; ++i)
      for (int j = i + 1; j < b.mummies; ++j)
        if (!isTwoStep(b.kind[static_cast<std::size_t>(i)]) && !isTwoStep(b.kind[static_cast<std::size_t>(j)]) &&
            !((s.removed >> i | s.removed >> j) & 1) && s.mummy[static_cast<std::size_t>(i)] == s.mummy[static_cast<std::size_t>(j)])
          return true;
    return false;
  });
  // A turn flips the gate; the explorer did it when it stepped onto a plate.
  auto flips = [&](std::size_t u, int m, std::size_t v, bool byExplorer) {
    const bool flipped = (g.states[u].flags ^ g.states[v].flags) & State::kGateClosed;
    const bool explorerOnPlate = m != static_cast<int>(Move::Wait) && b.keyIndex[g.states[v].explorer] >= 0;
    return flipped && explorerOnPlate == byExplorer;
  };
  st.explorerFlipsGate = g.everyPathHas([&](std::size_t u, int m, std::size_t v) { return flips(u, m, v, true); });
  st.mummyFlipsGate = g.everyPathHas([&](std::size_t u, int m, std::size_t v) { return flips(u, m, v, false); });

  st.solution = leastShuffled(g, st.shuffle);
  st.openingShuffle = g.everyOpeningShuffles();
  return st;
}

OptimalSolutions::OptimalSolutions(const LevelDesc& level, std::uint64_t maxStates)
    : graph_(std::make_unique<Graph>()), maxStates_(maxStates) {
  graph_->build(level, maxStates, false);
}
OptimalSolutions::~OptimalSolutions() = default;
bool OptimalSolutions::known() const { return graph_->complete; }
int OptimalSolutions::par() const { return graph_->par; }
std::uint64_t OptimalSolutions::count() const { return graph_->solutions; }
bool OptimalSolutions::sameIn(const LevelDesc& variant) const { return known() && sameOptimal(*graph_, variant, maxStates_); }

double spearman(const std::vector<double>& a, const std::vector<double>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  if (n < 2) return 0;
  auto ranks = [n](const std::vector<double>& v) {
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return v[i] < v[j]; });
    std::vector<double> r(n);
    for (std::size_t i = 0; i < n;) {
      std::size_t j = i;
      while (j + 1 < n && v[order[j + 1]] == v[order[i]]) ++j;
      for (std::size_t k = i; k <= j; ++k) r[order[k]] = (static_cast<double>(i + j) / 2.0) + 1;
      i = j + 1;
    }
    return r;
  };
  const std::vector<double> ra = ranks(a), rb = ranks(b);
  const double ma = std::accumulate(ra.begin(), ra.end(), 0.0) / static_cast<double>(n);
  const double mb = std::accumulate(rb.begin(), rb.end(), 0.0) / static_cast<double>(n);
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sab += (ra[i] - ma) * (rb[i] - mb);
    saa += (ra[i] - ma) * (ra[i] - ma);
    sbb += (rb[i] - mb) * (rb[i] - mb);
  }
  return saa == 0 || sbb == 0 ? 0 : sab / std::sqrt(saa * sbb);
}

}  // namespace sandtomb::solver
