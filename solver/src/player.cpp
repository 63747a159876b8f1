#include "solver/player.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "solver/generator.h"
#include "state_graph.h"

namespace sandtomb::solver {

namespace {

// What the player can see from each state, k turns deep: whether some way
// on survives them and whether it wins within them; and how far the
// explorer stands from the exit there.
struct Sight {
  std::array<std::vector<std::uint8_t>, kMaxLookahead> survives, wins;
  std::vector<int> distance;
};

Sight seeAhead(const Graph& g) {
  const std::size_t n = g.states.size();
  const auto dist = walkingDistances(g.board);
  Sight sight;
  sight.distance.resize(n);
  for (std::size_t u = 0; u < n; ++u) {
    const State& s = g.states[u];
    const int d = dist[(s.flags & State::kGateClosed) ? 1 : 0][s.explorer];
    sight.distance[u] = d == INT_MAX ? g.board.cells : d;
  }
  // Depth 0 is where it stands: it has survived, and not won.
  sight.survives[0].assign(n, 1);
  sight.wins[0].assign(n, 0);
  for (std::size_t k = 1; k < kMaxLookahead; ++k) {
    const auto &s0 = sight.survives[k - 1], &w0 = sight.wins[k - 1];
    auto &s = sight.survives[k], &w = sight.wins[k];
    s.assign(n, 0);
    w.assign(n, 0);
    for (std::size_t u = 0; u < n; ++u)
      for (std::int32_t v : g.next[u]) {
        if (v == kWon) s[u] = w[u] = 1;
        else if (v >= 0 && s0[static_cast<std::size_t>(v)]) {
          s[u] = 1;
          w[u] |= w0[static_cast<std::size_t>(v)];
        }
      }
  }
  return sight;
}

// One run with lookahead k: the undos it took to win, or -1 when the
// budget ran out or no way was left.
int playOnce(const Graph& g, const Sight& sight, int k, int budget, Rng& rng, std::vector<std::uint32_t>& seenAt,
             std::uint32_t run) {
  const auto& survives = sight.survives[static_cast<std::size_t>(k - 1)];
  const auto& wins = sight.wins[static_cast<std::size_t>(k - 1)];
  std::vector<std::size_t> path{0};
  seenAt[0] = run;
  int undos = 0;
  while (!path.empty()) {
    const std::size_t u = path.back();
    int best = INT_MAX, ties = 0;
    std::size_t choice = 0;
    for (std::int32_t v : g.next[u]) {
      if (v == kWon) return undos;
      if (v < 0 || seenAt[static_cast<std::size_t>(v)] == run || !survives[static_cast<std::size_t>(v)]) continue;
      const int value = wins[static_cast<std::size_t>(v)] ? -1 : sight.distance[static_cast<std::size_t>(v)];
      if (value < best) {
        best = value;
        ties = 0;
      }
      // Reservoir choice among the equally good.
      if (value == best && rng.below(++ties) == 0) choice = static_cast<std::size_t>(v);
    }
    if (best == INT_MAX) {
      path.pop_back();
      if (path.empty() || ++undos > budget) return -1;
      continue;
    }
    seenAt[choice] = run;
    path.push_back(choice);
  }
  return -1;
}

}  // namespace

PlayerDifficulty playerDifficulty(const Graph& g, const PlayerOptions& o) {
  PlayerDifficulty p;
  if (!g.complete || g.states.empty()) return p;
  p.known = true;
  p.lookahead = kMaxLookahead + 1;
  const Sight sight = seeAhead(g);
  std::vector<std::uint32_t> seenAt(g.states.size(), 0);
  std::uint32_t run = 0;
  for (int k = 1; k <= kMaxLookahead; ++k) {
    Rng rng(o.seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(k));
    int won = 0;
    double undos = 0, meanLogUndos = 0;
    for (int r = 0; r < o.runs; ++r) {
      const int used = playOnce(g, sight, k, o.undoBudget, rng, seenAt, ++run);
      won += used >= 0;
      undos += used >= 0 ? used : o.undoBudget;
      meanLogUndos += std::log1p(used >= 0 ? used : o.undoBudget) / o.runs;
    }
    const auto i = static_cast<std::size_t>(k - 1);
    p.winShare[i] = static_cast<double>(won) / o.runs;
    p.meanUndos[i] = undos / o.runs;
    p.score += meanLogUndos / std::log1p(o.undoBudget);
    if (p.lookahead > kMaxLookahead && 2 * won >= o.runs) {
      p.lookahead = k;
      p.undos = p.meanUndos[i];
    }
  }
  return p;
}

PlayerDifficulty playerDifficulty(const LevelDesc& level, const PlayerOptions& o, std::uint64_t maxStates) {
  Graph g;
  if (!g.build(level, maxStates, true)) return {};
  return playerDifficulty(g, o);
}

}  // namespace sandtomb::solver
