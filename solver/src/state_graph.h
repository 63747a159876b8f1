// A level's state graph under the turn model, breadth first, shared by the
// level-quality meter and the simulated player.
#pragma once

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "levelfile/level_desc.h"
#include "levelfile/level_file.h"
#include "solver/turn_model.h"

namespace sandtomb::solver {

// What a move leads to, where it does not lead on to a state.
constexpr std::int32_t kRefused = -1, kDead = -2, kWon = -3, kStalled = -4, kUnexpanded = -5;

inline std::uint64_t addCapped(std::uint64_t a, std::uint64_t b) {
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

  // Whether some win remains when no turn may have `happens(u, m, v)`: the
  // idea it stands for is needed to win at all, not only to win fastest.
  template <class Event>
  bool winnableAvoiding(Event happens) const {
    std::vector<std::uint8_t> seen(states.size(), 0);
    std::vector<std::size_t> queue{0};
    seen[0] = 1;
    for (std::size_t h = 0; h < queue.size(); ++h) {
      const std::size_t u = queue[h];
      for (int m = 0; m < 5; ++m) {
        const std::int32_t v = next[u][static_cast<std::size_t>(m)];
        if (v == kWon) return true;
        if (v < 0 || seen[static_cast<std::size_t>(v)] || happens(u, m, static_cast<std::size_t>(v))) continue;
        seen[static_cast<std::size_t>(v)] = 1;
        queue.push_back(static_cast<std::size_t>(v));
      }
    }
    return false;
  }

  // Whether some optimal solution brings the explorer back to its start
  // cell once it has left it. States come in order of depth, so one pass
  // forward carries, for each state, whether an optimal path reaches it
  // still at the start (bit 1) or having left (bit 2).
  bool someOptimalReturnsToStart() const {
    if (par == 0) return false;
    const int home = states[0].explorer;
    std::vector<std::uint8_t> how(states.size(), 0);
    how[0] = 1;
    for (std::size_t u = 0; u < states.size(); ++u) {
      if (!how[u] || !onPath[u]) continue;
      for (int m = 0; m < 5; ++m) {
        if (!onwards(u, m) || next[u][static_cast<std::size_t>(m)] == kWon) continue;
        const std::size_t v = static_cast<std::size_t>(next[u][static_cast<std::size_t>(m)]);
        if (states[v].explorer != home) how[v] |= 2;
        else if (how[u] & 2) return true;
        else how[v] |= 1;
      }
    }
    return false;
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

// Walking distance from each cell to the exit cell for both gate states,
// over the walls as they stand and round the traps, INT_MAX where none.
inline std::array<std::vector<int>, 2> walkingDistances(const Board& b) {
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

}  // namespace sandtomb::solver
