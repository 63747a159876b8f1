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
#include "state_graph.h"

namespace sandtomb::solver {

namespace {

// Plays every optimal solution of `g` on `other` (the same level changed),
// all at once, a layer of turns at a time: how many of them win there in as
// many turns.
std::uint64_t winningOn(const Graph& g, const Board& other) {
  if (g.par == 0) return 0;
  // The standard library has no hash for a pair, so the state's own hash is mixed with a
  // multiplied graph index.
  struct PairHash {
    std::size_t operator()(const std::pair<std::uint32_t, Key>& p) const {
      return static_cast<std::size_t>(p.second.hash() ^ (p.first * 0x9E3779B97F4A7C15ull));
    }
  };
  // (state of `g`, state of `other`) -> move sequences that reach the pair.
  using Layer = std::unordered_map<std::pair<std::uint32_t, Key>, std::uint64_t, PairHash>;
  // State 0 of `g` is its start, and one sequence, the empty one, reaches the pair of both starts.
  Layer layer{{{0u, Key::of(other.start)}, 1}};
  std::uint64_t winning = 0;
  // After k turns the layer holds pairs whose `g` state has depth k, since `onwards` goes one
  // deeper at a time. A winning move is therefore met only in the last round, and an empty layer
  // means that no solution is still alive on `other`.
  for (int k = 0; k < g.par && !layer.empty(); ++k) {
    Layer following;
    for (const auto& [at, count] : layer) {
      const std::size_t u = at.first;
      // The reverse of `Key::of`: the two words are copied back into the state's first 16 bytes.
      State s;
      std::memcpy(static_cast<void*>(&s), &at.second.lo, 8);
      std::memcpy(reinterpret_cast<char*>(static_cast<void*>(&s)) + 8, &at.second.hi, 8);
      for (int m = 0; m < 5; ++m) {
        if (!g.onwards(u, m)) continue;
        const TurnResult r = playTurn(other, s, static_cast<Move>(m));
        const std::int32_t v = g.next[u][static_cast<std::size_t>(m)];
        if (v == kWon) {
          // Both boards must win on the same turn. With a par of 5, a sequence that already wins
          // on `other` on turn 4 is dropped there and never counted, and so is one that is caught,
          // refused or stalled.
          if (r.outcome == Outcome::Won) winning = addCapped(winning, count);
        } else if (r.outcome == Outcome::Going) {
          // Keys compare raw bytes, so the state is normalized before it becomes one. Sequences
          // that meet in a pair add up: counts of 2 and 3 go on as one entry of 5.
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
  // The search goes no deeper than the par of `g`. A variant that needs more turns ends with par 0
  // and so differs, without its larger graph being built.
  if (!h.build(variant, maxStates, false, g.par) || h.par != g.par || h.solutions != g.solutions) return false;
  // The pars and counts agree by now, so if all solutions of `g` also win in the variant, they are
  // the variant's optimal solutions and there can be no others.
  return winningOn(g, h.board) == g.solutions;
}

// The optimal solution with the fewest steps taken straight back by the
// next move, the first in move order among those.
std::string leastShuffled(const Graph& g, int& shuffles) {
  shuffles = 0;
  if (g.par == 0) return {};
  // A sixth value for `last`, after the moves 0 to 4: no move has been made yet, so nothing can be
  // undone.
  constexpr int kNone = 5;
  // Only the four steps have an opposite. Move 4, the wait, neither undoes a step nor is undone,
  // so a step, a wait and the step back count as no shuffle.
  auto undone = [](int last, int m) {
    return last < 4 && m < 4 && opposite(static_cast<Dir>(last)) == static_cast<Dir>(m) ? 1 : 0;
  };
  // best[u][last]: fewest shuffles from u onwards, the move before being `last`.
  std::vector<std::array<std::uint16_t, 6>> best(g.states.size());
  // The shuffle made by `m` itself plus the fewest from where it leads, with `m` now the move
  // before. It reads `best` of the next state, which must already be filled in.
  auto cost = [&](std::size_t u, int last, int m) {
    const std::int32_t v = g.next[u][static_cast<std::size_t>(m)];
    return undone(last, m) + (v == kWon ? 0 : best[static_cast<std::size_t>(v)][static_cast<std::size_t>(m)]);
  };
  // Onward states have higher indices, so going backwards finds their rows ready. A state on an
  // optimal path has at least one onward move, so `least` never stays at INT_MAX.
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
      // Takes the lowest move whose cost equals the stored minimum. One must exist, because the
      // minimum was taken over these same costs. The winning move leaves `u` where it is, and the
      // length then ends the loop.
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

// Pieces are numbered mummies first, then traps, then key plates. With 2 mummies, 1 trap and 1
// plate, piece 2 is the trap and piece 3 the plate. `withoutPiece` and `pieceName` both count in
// this order and must stay in step, as `measure` removes a piece by number and reports it by name.
int pieceCount(const LevelDesc& l) { return static_cast<int>(l.mummies.size() + l.traps.size() + l.keys.size()); }

LevelDesc withoutPiece(const LevelDesc& l, int piece) {
  LevelDesc w = l;
  // `at` is reduced by the length of each list passed over, until it falls inside one. A number
  // beyond the last piece matches no list and gives back an unchanged copy.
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
        // Looking at two sides of a cell finds a wall between two cells once, though both cells
        // record it.
        const GridPos cell{col, row}, other = stepFrom(cell, side);
        if (other.col >= l.size || other.row >= l.size || !(l.wallsAt(cell) & wallBitOf(side))) continue;
        // The gate's own edge is not listed as a wall, so it is never tried as a removable one.
        if (l.gate && l.gate->lower == cell && l.gate->side == side) continue;
        out.push_back({cell, side});
      }
  return out;
}

LevelDesc withoutWall(const LevelDesc& l, WallPlace wall) {
  LevelDesc w = l;
  const GridPos other = stepFrom(wall.cell, wall.side);
  // A wall is stored as a bit in both cells it parts, and both must go, or it would still block
  // from one side. The cell across has to lie on the board, which holds for the places that
  // `innerWalls` lists.
  w.walls[static_cast<std::size_t>(wall.cell.row * l.size + wall.cell.col)] &= static_cast<std::uint8_t>(~wallBitOf(wall.side));
  w.walls[static_cast<std::size_t>(other.row * l.size + other.col)] &= static_cast<std::uint8_t>(~wallBitOf(opposite(wall.side)));
  return w;
}

LevelDesc withoutKeyPlates(const LevelDesc& l) {
  LevelDesc w = l;
  w.keys.clear();
  return w;
}

LevelDesc withoutGate(const LevelDesc& l) {
  LevelDesc w = withoutKeyPlates(l);
  if (!w.gate) return w;
  // A gate that starts shut has the wall bits on its edge cleared as well, so that the way is open
  // once it is gone. This reads the gate's place and so comes before the reset.
  if (w.gate->closedAtStart) w = withoutWall(w, {w.gate->lower, w.gate->side});
  w.gate.reset();
  return w;
}

namespace {

// The figures that need every state: which ones can still be won, dead
// ends, soft locks, and the decision points and traps along the optimal
// paths.
void wholeGraphFigures(const Graph& g, LevelStats& st) {
  const Board& b = g.board;
  const std::size_t n = g.states.size();
  // The graph must have been built whole. In a partial one the unexpanded states have no onward
  // moves and would pass for dead ends.
  st.reachable = n;
  // Where each state is reached from, to work back from the wins.
  std::vector<std::uint32_t> firstIn(n + 1, 0), from;
  // Counts the moves into state v at place v + 1, so that the running sum turns counts into
  // offsets: 1, 0 and 2 moves into three states give 0, 1, 1, 3. The sources of v then lie in
  // `from` between `firstIn[v]` and `firstIn[v + 1]`.
  for (std::size_t u = 0; u < n; ++u)
    for (std::int32_t v : g.next[u])
      if (v >= 0) ++firstIn[static_cast<std::size_t>(v) + 1];
  std::partial_sum(firstIn.begin(), firstIn.end(), firstIn.begin());
  from.resize(firstIn[n]);
  {
    // A moving copy of the offsets, as `firstIn` is still needed. A state with two moves into v is
    // entered twice, which the countdown of `goesOn` below relies on.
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
  // The queue grows while it is read. A state is marked as it is queued and so enters once, which
  // makes the queue's final length the number of winnable states.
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
    // Counts the moves that do not lose at once. From a dead end they can lead only to further
    // dead ends or a stall, since a winnable state behind one of them would make this state
    // winnable too.
    for (std::int32_t v : g.next[u]) goesOn[u] += v >= 0 || v == kStalled;
    if (goesOn[u] == 0) queue.push_back(static_cast<std::uint32_t>(u));
  }
  // Each state taken away costs its sources one move per entry in `from`. A dead end with two such
  // moves drops to 0 when both targets have gone, and is then queued itself. Stalling moves have
  // no entry there and are never counted down, so they keep their state in; a ring of dead ends
  // keeps itself in too.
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
      // One wrong move from an optimal path is enough to set this, by stalling at once or by
      // landing in a soft lock.
      st.softLockOffPath |= v == kStalled || (v >= 0 && soft[static_cast<std::size_t>(v)]);
    }
    // Refused moves count on neither side. One move that keeps the win against three that lose it
    // is a decision; three that keep it against one that loses it is not.
    decision[u] = keep <= 2 && lose > 0;
    // A careful greedy player steps closer to the exit and not into a catch.
    const int e = g.states[u].explorer;
    // Index 1 holds the distances with the gate closed, as `walkingDistances` lays them out.
    const std::vector<int>& d = dist[(g.states[u].flags & State::kGateClosed) ? 1 : 0];
    int tempting = 0, right = 0;
    for (int m = 0; m < 4; ++m) {
      const std::int32_t v = g.next[u][static_cast<std::size_t>(m)];
      if (v == kRefused || v == kDead) continue;
      const int to = b.neighbour(e, static_cast<Dir>(m));
      // From the exit cell the step out has no neighbouring cell to compare distances with, so it
      // is recognised by its side.
      const bool closer = (e == b.exitCell && static_cast<Dir>(m) == b.exitSide) ||
                          (to >= 0 && d[static_cast<std::size_t>(to)] < d[static_cast<std::size_t>(e)]);
      if (!closer) continue;
      ++tempting;
      right += keepsWin(v);
    }
    // At least one step looks good and none of those keeps the win. Two tempting steps that both
    // lead to dead ends make a trap; if one of them can still win, it is none.
    trap[u] = tempting > 0 && right == 0;
  }
  // The two minima are taken separately and may belong to different optimal paths.
  st.decisionPoints = g.fewestOnAPath(decision);
  st.trapsOfIntuition = g.fewestOnAPath(trap);

  // For example 4 decisions, 1 trap of intuition and 300 dead ends among 1000 states give 4 + 2 +
  // 3 + 9 = 18, and a par of 20 raises the difficulty to 22. The par must already be in `st`.
  st.difficultyWithoutPar = 1.0 * st.decisionPoints + 2.0 * st.trapsOfIntuition +
                            10.0 * static_cast<double>(st.deadEnds) / static_cast<double>(n) +
                            3.0 * std::log10(static_cast<double>(n));
  st.difficulty = st.difficultyWithoutPar + 0.2 * st.par;
}

// Shortest walks to the exit with the mummies away, played with them; then
// the same ignoring the key plates (the gate as it starts, and gone).
void walkFigures(const LevelDesc& level, const Board& b, std::uint64_t maxStates, LevelStats& st) {
  LevelDesc alone = level;
  alone.mummies.clear();
  Graph walks;
  if (walks.build(alone, maxStates, false) && walks.par > 0) {
    st.shortestWalk = walks.par;
    st.shortestWalks = walks.solutions;
    // Without mummies the walks were found on the level itself, so all of them win and need no
    // replay.
    st.winningWalks = level.mummies.empty() ? walks.solutions : winningOn(walks, b);
    st.walkWin = static_cast<double>(st.winningWalks) / static_cast<double>(st.shortestWalks);
  }
  if (!level.gate || level.keys.empty()) return;
  // Both variants are also free of mummies, but their walks are replayed on the real board `b`,
  // with its plates and mummies. The sums run over both variants, so a walk that is shortest in
  // each counts twice.
  for (const LevelDesc& variant : {withoutKeyPlates(alone), withoutGate(alone)}) {
    Graph plateFree;
    if (!plateFree.build(variant, maxStates, false) || plateFree.par == 0) continue;
    st.plateFreeWalks += plateFree.solutions;
    st.plateFreeWalkWins += winningOn(plateFree, b);
  }
}

// Whether `variant` wins in exactly the par of `g` (unknown counts as not).
bool samePar(const Graph& g, const LevelDesc& variant, std::uint64_t maxStates) {
  // Ask this only for a `g` that has a win. With par 0 the build would stop at the start state and
  // the two zeros would compare equal.
  Graph h;
  return h.build(variant, maxStates, false, g.par) && h.par == g.par;
}

// A cell's walls make a corridor (two facing sides) or a pocket (three).
bool corridorOrPocket(std::uint8_t w) {
  // Two walls that meet in a corner are neither: they are fewer than three and do not face each
  // other.
  return std::popcount(static_cast<unsigned>(w)) >= 3 || (w & (kWallUp | kWallDown)) == (kWallUp | kWallDown) ||
         (w & (kWallLeft | kWallRight)) == (kWallLeft | kWallRight);
}

// What the solution does, turn by turn, for the board's use and the idea.
struct SolutionEvents {
  bool removal = false, merge = false, mummyFlip = false, explorerFlip = false, shutBehind = false;
  bool parked = false;  // every mummy in play at the win parked or trailing
  // The first turn (from 1) of each event, and the mummies in it.
  int removalTurn = 0, mergeTurn = 0, mummyFlipTurn = 0, explorerFlipTurn = 0, shutTurn = 0, waitTurn = 0;
  // A kind of 0 means that no such mummy was found.
  int removedKind = 0, lifterKind = 0, mergedKinds[2] = {0, 0}, parkedKind = 0, waitKind = 0;
  bool mummyFlipShut = false;
  std::vector<std::uint8_t> entered;
};

// Counted in columns plus rows, with no regard to walls.
int gap(const Board& b, int c, int d) { return std::abs(b.col(c) - b.col(d)) + std::abs(b.row(c) - b.row(d)); }

SolutionEvents solutionEvents(const Board& b, const std::string& moves) {
  SolutionEvents e;
  e.entered.assign(static_cast<std::size_t>(b.cells), 0);
  State s = b.start;
  auto inPlay = [&](const State& t, int i) { return !((t.removed >> i) & 1); };
  auto kind = [&](int i) { return static_cast<int>(b.kind[static_cast<std::size_t>(i)]); };
  auto cell = [](const State& t, int i) { return static_cast<int>(t.mummy[static_cast<std::size_t>(i)]); };
  // Marks where everyone stands between turns; a cell that a two-step mummy only passes through is
  // not marked.
  auto enter = [&](const State& t) {
    e.entered[t.explorer] = 1;
    for (int i = 0; i < b.mummies; ++i)
      if (inPlay(t, i)) e.entered[static_cast<std::size_t>(cell(t, i))] = 1;
  };
  // The kind of the mummy in play nearest `c`, of two-step ones only if asked.
  auto nearest = [&](const State& t, int c, bool twoStepOnly) {
    // The starting gap is larger than any on the board. On equal gaps the lower mummy index stays,
    // and with no match the result is kind 0.
    int best = 0, bestGap = 1 << 20;
    for (int i = 0; i < b.mummies; ++i)
      if (inPlay(t, i) && (!twoStepOnly || isTwoStep(kind(i))) && gap(b, cell(t, i), c) < bestGap) {
        bestGap = gap(b, cell(t, i), c);
        best = kind(i);
      }
    return best;
  };
  enter(s);
  bool crossedGate = false;
  State before = s, last = s;
  int turn = 0;
  for (char c : moves) {
    // A move's number is its place in `kMoveLetters`, the same table that `leastShuffled` wrote
    // the solution from.
    const Move m = static_cast<Move>(std::string_view(kMoveLetters).find(c));
    TurnResult r = playTurn(b, s, m);
    if (r.outcome == Outcome::Refused) continue;
    // The winning turn ends the replay here, so `last` stays the position before it and no event
    // is recorded for it.
    if (r.outcome != Outcome::Going) break;
    ++turn;
    const State& t = r.next;
    if (r.removal && !e.removal) {
      e.removal = true;
      e.removalTurn = turn;
      for (int i = 0; i < b.mummies; ++i)
        if (inPlay(s, i) && !inPlay(t, i)) {
          e.removedKind = kind(i);
          // The lifter is inferred: the two-step mummy that, after the turn, is nearest to where
          // the removed one stood before it.
          e.lifterKind = nearest(t, cell(s, i), true);
        }
    }
    if ((s.flags ^ t.flags) & State::kGateClosed) {
      // The explorer gets the credit if it moved and now stands on a plate. Any other flip,
      // including one during a wait, is put down to a mummy.
      const bool byExplorer = m != Move::Wait && b.keyIndex[t.explorer] >= 0;
      const bool shut = t.flags & State::kGateClosed;
      // The turn is noted while the flag is still unset, so later flips do not overwrite it.
      if (byExplorer && !e.explorerFlip) e.explorerFlipTurn = turn;
      if (!byExplorer && !e.mummyFlip) {
        e.mummyFlipTurn = turn;
        e.mummyFlipShut = shut;
      }
      (byExplorer ? e.explorerFlip : e.mummyFlip) = true;
      // `crossedGate` is updated further down, so it speaks of earlier turns here: a step through
      // the gate straight onto a plate does not count as shutting it behind.
      if (byExplorer && crossedGate && shut && !e.shutBehind) {
        e.shutBehind = true;
        e.shutTurn = turn;
      }
    }
    // Both cells must border the gate, the explorer must have changed cells, and its step must
    // point at the gate's side of the cell it left.
    crossedGate |= b.gateBit[s.explorer] && b.gateBit[t.explorer] && s.explorer != t.explorer &&
                   (b.gateBit[s.explorer] & wallBitOf(static_cast<Dir>(m)));
    for (int i = 0; i < b.mummies; ++i)
      for (int j = i + 1; j < b.mummies; ++j)
        if (!e.merge && inPlay(t, i) && inPlay(t, j) && cell(t, i) == cell(t, j)) {
          e.merge = true;
          e.mergeTurn = turn;
          e.mergedKinds[0] = kind(i);
          e.mergedKinds[1] = kind(j);
        }
    if (m == Move::Wait && !e.waitTurn) {
      e.waitTurn = turn;
      // Looks at the position before the turn, the one in which the wait was chosen.
      e.waitKind = nearest(s, s.explorer, false);
    }
    enter(t);
    before = s;
    last = t;
    s = t;
  }
  // At the win: every mummy still in play stood still on the last turn
  // (parked behind a wall) or trails within two cells, and one is parked.
  int parked = 0, loose = 0;
  for (int i = 0; i < b.mummies; ++i) {
    if (!inPlay(last, i)) continue;
    // A mummy counts as still only if the explorer moved on that turn, so a wait proves nothing.
    // With one mummy still, another on the move at a gap of 2 is trailing and the ending counts as
    // parked; at a gap of 3 it is loose and the ending does not.
    const bool still = cell(last, i) == cell(before, i) && before.explorer != last.explorer;
    if (still && !e.parkedKind) e.parkedKind = kind(i);
    parked += still;
    loose += !still && gap(b, cell(last, i), last.explorer) > 2;
  }
  e.parked = parked > 0 && loose == 0;
  return e;
}

// The mummy whose first axis (kind 1 and 2, 3 and 4 swap) changes the par
// or leaves no win, or -1.
int preferenceMatters(const Graph& g, const LevelDesc& level, std::uint64_t maxStates) {
  // Indexed by kind, so that 1 and 2 change places, as do 3 and 4; entry 0 is a filler.
  static constexpr int kOtherAxis[5] = {0, 2, 1, 4, 3};
  for (std::size_t i = 0; i < level.mummies.size(); ++i) {
    LevelDesc w = level;
    w.mummies[i].kind = kOtherAxis[level.mummies[i].kind];
    if (!samePar(g, w, maxStates)) return static_cast<int>(i);
  }
  return -1;
}

std::string kindName(int k) { return "kind " + std::to_string(k); }

// The level's idea class and its one line, from the solution's events.
void classify(const Graph& g, const LevelDesc& level, const SolutionEvents& e, bool pieces, std::uint64_t maxStates,
              LevelStats& st) {
  const std::string on = " on turn ";
  auto turn = [&](int t) { return on + std::to_string(t); };
  // If this holds, the solution replayed in `e` waits too, as it is itself optimal, so `waitTurn`
  // is set when the tempo line uses it.
  const bool waitsAlways = g.everyPathHas([](std::size_t, int m, std::size_t) { return m == static_cast<int>(Move::Wait); });
  int preferred = -1;
  // The first match decides, so the order of the tests is a ranking: a solution with both a
  // removal and a plate flip is classed as a removal. The preference test builds a graph per mummy
  // it tries and runs only when the classes above it have failed.
  if (e.removal) {
    st.idea = "removal";
    st.ideaLine = "lead the " + kindName(e.removedKind) + " into the " + kindName(e.lifterKind) +
                  "'s way: it is lifted out of play" + turn(e.removalTurn);
  } else if (e.merge) {
    st.idea = "merge";
    st.ideaLine = e.mergedKinds[0] == e.mergedKinds[1]
                      ? "bring the two " + kindName(e.mergedKinds[0]) + "s onto one cell" + turn(e.mergeTurn) +
                            ": from then on they walk as one"
                      : "bring the " + kindName(e.mergedKinds[0]) + " and the " + kindName(e.mergedKinds[1]) +
                            " onto one cell" + turn(e.mergeTurn);
  } else if (e.mummyFlip) {
    st.idea = "mummy-gate";
    st.ideaLine = std::string("let a mummy's key plate ") + (e.mummyFlipShut ? "shut" : "open") + " the gate" +
                  turn(e.mummyFlipTurn);
  } else if (e.shutBehind) {
    st.idea = "gate-behind";
    st.ideaLine = "pass the gate, then shut it behind you from a key plate" + turn(e.shutTurn);
  } else if (e.explorerFlip) {
    st.idea = "key-plate";
    st.ideaLine = "step on a key plate" + turn(e.explorerFlipTurn) + " to open your way through the gate";
  } else if (!level.traps.empty()) {
    // This needs no event: having a trap in the level is enough once the tests above have failed.
    st.idea = "trap-wall";
    st.ideaLine = level.traps.size() > 1 ? "the traps stand in your way like walls: lead the mummies round them"
                                         : "the trap stands in your way like a wall: lead the mummies round it";
  } else if (waitsAlways) {
    st.idea = "tempo";
    st.ideaLine = "wait" + turn(e.waitTurn) + " for the " + kindName(e.waitKind) + " to step where you want it";
  } else if (pieces && (preferred = preferenceMatters(g, level, maxStates)) >= 0) {
    const int k = level.mummies[static_cast<std::size_t>(preferred)].kind;
    st.idea = "preference";
    st.ideaLine = "the " + kindName(k) + " steps " + (xAxisFirst(k) ? "sideways" : "up or down") +
                  " first: draw it where it cannot follow";
  } else if (e.parked) {
    st.idea = "park";
    st.ideaLine = "park the " + kindName(e.parkedKind) + " behind a wall, then walk out";
  } else {
    st.idea = "lead";
    st.ideaLine = level.mummies.empty() ? "walk to the exit" : "lead the mummies round and out";
  }
}

}  // namespace

// These names must match the strings that `classify` assigns, and they stand in the order of its
// tests.
const std::vector<std::string>& ideaClasses() {
  static const std::vector<std::string> kClasses = {"removal", "merge", "mummy-gate", "gate-behind", "key-plate",
                                                    "trap-wall", "tempo", "preference", "park", "lead"};
  return kClasses;
}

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
  // An invalid level or one over the state limit ends here, before `complete` is set.
  if (!g.build(level, options.maxStates, options.whole)) return st;
  st.complete = true;
  st.wholeGraph = options.whole;
  const Board& b = g.board;
  // Set before `wholeGraphFigures`, which reads it for the difficulty.
  st.par = g.par;
  st.winnable = g.par > 0;
  st.optimalSolutions = std::min(g.solutions, kSolutionCap);
  if (options.whole) wholeGraphFigures(g, st);

  walkFigures(level, b, options.maxStates, st);

  st.pieces = pieceCount(level);
  // A gate without key plates never flips, so it does not count as one here.
  st.hasGate = level.gate && !level.keys.empty();
  st.piecesTried = options.pieces;
  if (options.pieces && st.winnable) {
    // A piece is idle if the par stays the same without it. A variant that runs into the state
    // limit is not reported as idle.
    for (int i = 0; i < st.pieces; ++i)
      if (samePar(g, withoutPiece(level, i), options.maxStates)) st.idlePieces.push_back(pieceName(level, i));
    if (st.hasGate) st.gateNeeded = !samePar(g, withoutGate(level), options.maxStates);
  }
  const std::vector<WallPlace> walls = innerWalls(level);
  st.innerWalls = static_cast<int>(walls.size());
  st.wallsTried = options.walls;
  if (options.walls && st.winnable)
    for (const WallPlace& w : walls)
      if (samePar(g, withoutWall(level, w), options.maxStates)) st.idleWalls.push_back(w);

  // Ideas that every optimal solution uses, and those the win needs at all.
  auto removal = [&](std::size_t u, int, std::size_t v) { return g.states[v].removed != g.states[u].removed; };
  // Narrower than the merge in `solutionEvents`: both mummies must be in play and neither may be a
  // two-step one.
  auto meeting = [&](std::size_t, int, std::size_t v) {
    const State& s = g.states[v];
    for (int i = 0; i < b.mummies; ++i)
      for (int j = i + 1; j < b.mummies; ++j)
        if (!isTwoStep(b.kind[static_cast<std::size_t>(i)]) && !isTwoStep(b.kind[static_cast<std::size_t>(j)]) &&
            !((s.removed >> i | s.removed >> j) & 1) && s.mummy[static_cast<std::size_t>(i)] == s.mummy[static_cast<std::size_t>(j)])
          return true;
    return false;
  };
  // A turn flips the gate; the explorer did it when it stepped onto a plate.
  auto flips = [&](std::size_t u, int m, std::size_t v, bool byExplorer) {
    const bool flipped = (g.states[u].flags ^ g.states[v].flags) & State::kGateClosed;
    // The same rule as in `solutionEvents`, so that both credit a flip to the same side.
    const bool explorerOnPlate = m != static_cast<int>(Move::Wait) && b.keyIndex[g.states[v].explorer] >= 0;
    return flipped && explorerOnPlate == byExplorer;
  };
  auto explorerFlips = [&](std::size_t u, int m, std::size_t v) { return flips(u, m, v, true); };
  auto mummyFlips = [&](std::size_t u, int m, std::size_t v) { return flips(u, m, v, false); };
  st.removalNeeded = g.everyPathHas(removal);
  st.meetingNeeded = g.everyPathHas(meeting);
  st.explorerFlipsGate = g.everyPathHas(explorerFlips);
  st.mummyFlipsGate = g.everyPathHas(mummyFlips);
  // These search beyond the optimal paths and need the whole graph, or later wins would be missed.
  // Without any win, each search would fail and each idea would pass for needed.
  if (options.whole && st.winnable) {
    st.removalToWin = !g.winnableAvoiding(removal);
    st.meetingToWin = !g.winnableAvoiding(meeting);
    st.explorerGateToWin = !g.winnableAvoiding(explorerFlips);
    st.mummyGateToWin = !g.winnableAvoiding(mummyFlips);
  }

  st.solution = leastShuffled(g, st.shuffle);
  st.openingShuffle = g.everyOpeningShuffles();
  st.returnsToStart = g.someOptimalReturnsToStart();
  for (std::size_t i = 0, run = 0; i < st.solution.size(); ++i) {
    st.waits += st.solution[i] == 'W';
    // Counts equal steps in a row; a wait breaks the run, so three steps, a wait and one more of
    // the same give 3.
    run = st.solution[i] != 'W' && i > 0 && st.solution[i] == st.solution[i - 1] ? run + 1 : 1;
    if (st.solution[i] != 'W') st.longestRun = std::max(st.longestRun, static_cast<int>(run));
  }
  if (st.winnable) {
    const SolutionEvents e = solutionEvents(b, st.solution);
    int entered = 0;
    for (int c = 0; c < b.cells; ++c) {
      if (!e.entered[static_cast<std::size_t>(c)]) continue;
      ++entered;
      // Uses the fixed walls, so the cell's class does not depend on the gate's state.
      st.corridorsUsed += corridorOrPocket(b.staticWalls[static_cast<std::size_t>(c)]);
    }
    st.cellsEntered = static_cast<double>(entered) / b.cells;
    classify(g, level, e, options.pieces, options.maxStates, st);
  }
  if (options.whole && options.player) st.player = playerDifficulty(g, options.playerOptions);
  return st;
}

OptimalSolutions::OptimalSolutions(const LevelDesc& level, std::uint64_t maxStates)
    : graph_(std::make_unique<Graph>()), maxStates_(maxStates) {
  // The result is not lost: a failed build leaves `complete` false, and `known` reports that.
  graph_->build(level, maxStates, false);
}
// Defaulted here, where Graph is a complete type, as `unique_ptr` needs to delete it.
OptimalSolutions::~OptimalSolutions() = default;
bool OptimalSolutions::known() const { return graph_->complete; }
int OptimalSolutions::par() const { return graph_->par; }
std::uint64_t OptimalSolutions::count() const { return graph_->solutions; }
// `known` has to be tested first. A build that failed never marked its optimal paths, and
// replaying its solutions would index an empty `onPath`.
bool OptimalSolutions::sameIn(const LevelDesc& variant) const { return known() && sameOptimal(*graph_, variant, maxStates_); }
bool OptimalSolutions::sameParIn(const LevelDesc& variant) const {
  return known() && graph_->par > 0 && samePar(*graph_, variant, maxStates_);
}
std::uint64_t OptimalSolutions::winningIn(const LevelDesc& variant) const {
  Board b;
  if (!known() || !prepareBoard(variant, b).empty()) return 0;
  return winningOn(*graph_, b);
}

double spearman(const std::vector<double>& a, const std::vector<double>& b) {
  // Values beyond the shorter list are ignored; with fewer than two pairs there is nothing to
  // correlate.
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
      // Equal values share the mean of their places, counted from 1: 3, 5, 5, 9 get the ranks 1,
      // 2.5, 2.5, 4. For the fives i is 1 and j is 2, which gives 1.5 + 1.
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
  // The ordinary correlation, taken over ranks. A list whose values are all equal has no spread,
  // and 0 is returned instead of dividing by zero.
  return saa == 0 || sbb == 0 ? 0 : sab / std::sqrt(saa * sbb);
}

}  // namespace sandtomb::solver
