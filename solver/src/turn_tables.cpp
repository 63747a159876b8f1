// The turn model's per-turn form, playTurn(): one turn from the board's
// per-cell tables and the fixed timeline of a turn, handing what the tables
// cannot settle to the frame replay (turn_frames.cpp). The test
// FastPathAgreesWithFrameByFrameRules (tests/turn_model_test.cpp) holds it to
// the frame replay and to the five-move search form (turn_search.cpp).
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "levelfile/level_file.h"
#include "turn_shared.h"

namespace sandtomb::solver {

// The fast path. Between the explorer's step and the mummies' steps nothing
// overlaps in time: the explorer walks 10 frames and passes the turn on the
// 11th; every mummy decides on the frame after. One-step mummies walk frames
// D..D+9; a two-step mummy walks D..D+9 and, from the cell reached, decides
// again on D+11 (D+1 when its first step was blocked). A piece entering a
// cell takes that cell's name after 4 units.

namespace {

struct Path {
  int cell[3];  // before, after the first step, after the second
  int dir[2];   // -1 when blocked (or no second step)
  bool blocked;
};

// The frame on which the first steps of a one-step and a two-step mummy
// first touch (counted from D), or -1.
int firstTouchOfFirstSteps(const Board& b, const Path& one, const Path& two) {
  const int da = one.dir[0] < 0 ? 4 : one.dir[0], d1 = two.dir[0] < 0 ? 4 : two.dir[0];
  return firstClose(b.col(one.cell[0]) * 10, b.row(one.cell[0]) * 10, kDirX[da], kDirZ[da], b.col(two.cell[0]) * 10,
                    b.row(two.cell[0]) * 10, kDirX[d1], kDirZ[d1]);
}

}  // namespace

void playTurn(const Board& b, const State& s, Move m, TurnResult& r) {
  // Field by field: a whole-struct clear here is stored and reloaded in
  // pieces, which stalls. `next` is written only when the turn goes on.
  r.outcome = Outcome::Going;
  r.removal = r.blocked = r.slow = false;
  bool closed = s.flags & State::kGateClosed;
  bool lowered = s.flags & State::kGateLowered;
  int e = s.explorer;
  bool won = false;
  if (m != Move::Wait) {
    const Dir d = static_cast<Dir>(m);
    const std::uint8_t bit = wallBitOf(d);
    if (b.walls(e, closed) & bit) {
      r.outcome = Outcome::Refused;
      return;
    }
    if (e == b.exitCell && d == b.exitSide) {
      // Won whatever the mummies do next: the explorer has left the board.
      // It keeps its last cell, which the mummies still chase.
      won = true;
    } else {
      const int n = b.neighbour(e, d);
      if (n < 0) {
        r = simulateTurnFrames(b, s, m);
        return;
      }
      for (int i = 0; i < b.mummies; ++i)
        if (!(s.removed >> i & 1) && s.mummy[static_cast<std::size_t>(i)] == n) {
          r.outcome = Outcome::Dead;
          return;
        }
      if (b.trap[static_cast<std::size_t>(n)]) {
        r.outcome = Outcome::Dead;
        return;
      }
      if (b.keyIndex[static_cast<std::size_t>(n)] >= 0) {
        closed = !closed;
        lowered = !closed;
      }
      e = n;
    }
  }

  const int ex = b.col(e), ez = b.row(e);
  auto chase = [&](int kind, int cell, bool cl) -> int {
    const int mx = b.col(cell), mz = b.row(cell);
    const int idx = ((ex > mx) - (ex < mx) + 1) * 3 + (ez > mz) - (ez < mz) + 1;
    return b.chase[xAxisFirst(kind) ? 0 : 1][cl][static_cast<std::size_t>(cell)][static_cast<std::size_t>(idx)];
  };
  // First steps (a two-step mummy blocked on its first step decides again on
  // D + 1 from the same cell and walls, so it is blocked twice). Key plates
  // are reached after 6 units: D + 6 for first steps, D + 17 for second ones.
  Path paths[kMaxMummies];
  int arrivalsD17 = 0;
  int plateOf[kMaxMummies];  // the plate a first step ends on, or -1
  for (int i = 0; i < b.mummies; ++i) {
    if (s.removed >> i & 1) continue;
    const int kind = b.kind[static_cast<std::size_t>(i)];
    Path& p = paths[i];
    p.cell[0] = p.cell[1] = p.cell[2] = s.mummy[static_cast<std::size_t>(i)];
    p.dir[0] = p.dir[1] = -1;
    p.blocked = false;
    plateOf[i] = -1;
    const int t = chase(kind, p.cell[0], closed);
    if (t == Board::kChaseNothing) {  // already on the explorer's cell
      r.outcome = Outcome::Dead;
      return;
    }
    if (t == Board::kChaseOffBoard) {
      r = simulateTurnFrames(b, s, m);
      return;
    }
    if (t == Board::kChaseBlocked) {
      p.blocked = true;
      continue;
    }
    p.dir[0] = t & 7;
    p.cell[1] = p.cell[2] = t >> 3;
    plateOf[i] = b.keyIndex[static_cast<std::size_t>(t >> 3)];
  }
  // Arrivals on D + 6. A one-step mummy that a two-step mummy's first step
  // touches before then is lifted first and presses nothing (a touch on D + 6
  // itself comes after the plate, whose contact is delivered first). Pieces
  // arriving together on one plate flip it once; on two plates, the plates'
  // own rules decide.
  int arrivedPlate = -1;
  for (int i = 0; i < b.mummies; ++i) {
    if ((s.removed >> i & 1) || plateOf[i] < 0) continue;
    if (!isTwoStep(b.kind[static_cast<std::size_t>(i)]) && b.anyTwoStep) {
      bool liftedFirst = false;
      for (int j = 0; j < b.mummies && !liftedFirst; ++j) {
        if ((s.removed >> j & 1) || !isTwoStep(b.kind[static_cast<std::size_t>(j)])) continue;
        const int t = firstTouchOfFirstSteps(b, paths[i], paths[j]);
        liftedFirst = t >= 0 && t < 6;
      }
      if (liftedFirst) continue;
    }
    if (arrivedPlate >= 0 && arrivedPlate != plateOf[i]) {
      r = simulateTurnFrames(b, s, m);
      return;
    }
    arrivedPlate = plateOf[i];
  }
  const int arrivalsD6 = arrivedPlate >= 0 ? 1 : 0;
  const bool closedForSecond = closed != (arrivalsD6 == 1);
  int secondPlate = -1;
  for (int i = 0; i < b.mummies; ++i) {
    if ((s.removed >> i & 1) || !isTwoStep(b.kind[static_cast<std::size_t>(i)]) || paths[i].dir[0] < 0) continue;
    Path& p = paths[i];
    const int t = chase(b.kind[static_cast<std::size_t>(i)], p.cell[1], closedForSecond);
    if (t == Board::kChaseNothing) {  // its first step ended on the explorer's cell
      if (!won) {
        r.outcome = Outcome::Dead;
        return;
      }
      continue;  // it stays there, and its turn never ends
    }
    if (t == Board::kChaseOffBoard) {
      r = simulateTurnFrames(b, s, m);
      return;
    }
    if (t == Board::kChaseBlocked) {
      p.blocked = true;
      continue;
    }
    p.dir[1] = t & 7;
    p.cell[2] = t >> 3;
    const int plate = b.keyIndex[static_cast<std::size_t>(t >> 3)];
    if (plate < 0) continue;
    if (arrivalsD17 > 0 && plate != secondPlate) {  // two plates on D + 17
      r = simulateTurnFrames(b, s, m);
      return;
    }
    arrivalsD17 = 1;
    secondPlate = plate;
  }
  const bool plateFlips = arrivalsD6 + arrivalsD17 > 0;
  for (int i = 0; i < b.mummies; ++i)
    if (!(s.removed >> i & 1)) r.blocked |= paths[i].blocked;

  // One-step mummies touched by a two-step mummy leave play. One that steps
  // into the explorer's cell catches it, lifted or not: it takes the cell's
  // name on frame D + 4, and a two-step mummy can touch it that early only
  // head-on from the very cell it steps into.
  std::uint16_t removed = s.removed;
  for (int i = 0; i < b.mummies; ++i) {
    if (s.removed >> i & 1) continue;
    const Path& p = paths[i];
    const bool twoStep = isTwoStep(b.kind[static_cast<std::size_t>(i)]);
    bool lifted = false;
    if (!twoStep && b.anyTwoStep) {
      for (int j = 0; j < b.mummies; ++j) {
        if ((s.removed >> j & 1) || !isTwoStep(b.kind[static_cast<std::size_t>(j)])) continue;
        // Touching needs some cell of one path next to some cell of the other.
        const Path& q = paths[j];
        const int dx = b.col(q.cell[0]) - b.col(p.cell[0]), dz = b.row(q.cell[0]) - b.row(p.cell[0]);
        if (std::abs(dx) + std::abs(dz) > 3) continue;
        auto dirOrNone = [](int d) { return d < 0 ? 4 : d; };
        const std::uint8_t t = kTouches[static_cast<std::size_t>(
            touchOffset(dx, dz) * kTouchSteps + touchSteps(dirOrNone(p.dir[0]), dirOrNone(q.dir[0]), dirOrNone(q.dir[1])))];
        lifted |= t != kNoTouch;
      }
    }
    if (lifted) {
      removed = static_cast<std::uint16_t>(removed | (1u << i));
      r.removal = true;
    }
    const bool catches = twoStep ? (p.cell[1] == e || p.cell[2] == e) : p.cell[1] == e;
    if (catches && !won) {
      r.outcome = Outcome::Dead;
      return;
    }
  }
  if (plateFlips) {
    closed = closedForSecond != (arrivalsD17 == 1);
    lowered = !closed;  // the last movement runs to its end before the next turn
  }
  // Assembled in registers and stored once: the search reads it back whole.
  const std::uint64_t flags = b.hasGate ? ((closed ? State::kGateClosed : 0) | (lowered ? State::kGateLowered : 0)) : 0;
  std::uint64_t lo = static_cast<std::uint64_t>(e) | flags << 8 | static_cast<std::uint64_t>(removed) << 16, hi = 0;
  for (int i = 0; i < b.mummies; ++i) {
    const std::uint64_t cell = (removed >> i & 1) ? 0 : static_cast<std::uint64_t>(paths[i].cell[2]);
    if (i < 4) lo |= cell << (32 + 8 * i);
    else hi |= cell << (8 * (i - 4));
  }
  static_assert(offsetof(State, mummy) == 4 && sizeof(State) == 16);
  std::memcpy(static_cast<void*>(&r.next), &lo, 8);
  std::memcpy(reinterpret_cast<char*>(static_cast<void*>(&r.next)) + 8, &hi, 8);
  r.outcome = won ? Outcome::Won : Outcome::Going;
  return;
}

}  // namespace sandtomb::solver
