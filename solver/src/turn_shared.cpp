// What the three forms of the turn model share: the board prepared from a
// level (its per-cell tables), the chase decision, and when a one-step and a
// two-step mummy touch. The frame replay (turn_frames.cpp), the per-turn
// tables (turn_tables.cpp) and the five-move search form (turn_search.cpp)
// are held to each other by FastPathAgreesWithFrameByFrameRules
// (tests/turn_model_test.cpp) and to the game by TurnModelAgainstGame
// (tests/diff_engine_test.cpp).
#include "turn_shared.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "levelfile/level_file.h"

namespace sandtomb::solver {

std::string prepareBoard(const LevelDesc& level, Board& b) {
  if (static_cast<int>(level.mummies.size()) > kMaxMummies)
    return "the solver handles at most " + std::to_string(kMaxMummies) + " mummies";
  if (level.size < 1 || level.size > 12 || level.walls.size() != static_cast<std::size_t>(level.size * level.size))
    return "the solver handles boards of at most 12 by 12 cells";
  b = Board{};
  b.size = level.size;
  b.cells = level.size * level.size;
  for (int c = 0; c < b.cells; ++c) {
    const auto uc = static_cast<std::size_t>(c);
    b.staticWalls[uc] = level.walls[uc];
    b.keyIndex[uc] = -1;
    const int col = c % b.size, row = c / b.size;
    b.colOf[uc] = static_cast<std::uint8_t>(col);
    b.rowOf[uc] = static_cast<std::uint8_t>(row);
    b.next[uc] = {static_cast<std::int16_t>(row + 1 < b.size ? c + b.size : -1),
                  static_cast<std::int16_t>(row > 0 ? c - b.size : -1),
                  static_cast<std::int16_t>(col > 0 ? c - 1 : -1),
                  static_cast<std::int16_t>(col + 1 < b.size ? c + 1 : -1)};
  }
  auto cellOf = [&](GridPos p) { return p.row * b.size + p.col; };
  if (level.gate) {
    b.hasGate = true;
    const int lo = cellOf(level.gate->lower);
    const GridPos hiPos = stepFrom(level.gate->lower, level.gate->side);
    const int hi = cellOf(hiPos);
    const std::uint8_t loBit = wallBitOf(level.gate->side), hiBit = wallBitOf(opposite(level.gate->side));
    b.gateBit[static_cast<std::size_t>(lo)] = loBit;
    b.gateBit[static_cast<std::size_t>(hi)] = hiBit;
    b.staticWalls[static_cast<std::size_t>(lo)] &= static_cast<std::uint8_t>(~loBit);
    b.staticWalls[static_cast<std::size_t>(hi)] &= static_cast<std::uint8_t>(~hiBit);
  }
  for (GridPos p : level.traps) {
    b.trap[static_cast<std::size_t>(cellOf(p))] = true;
    b.trapCells.push_back(cellOf(p));
  }
  for (GridPos p : level.keys) {
    b.keyIndex[static_cast<std::size_t>(cellOf(p))] = static_cast<std::int8_t>(b.keyCells.size());
    b.keyCells.push_back(cellOf(p));
  }
  b.exitCell = cellOf(level.exit.cell);
  b.exitSide = level.exit.side;
  b.mummies = static_cast<int>(level.mummies.size());
  State s;
  s.explorer = static_cast<std::uint8_t>(cellOf(level.explorer));
  for (int i = 0; i < b.mummies; ++i) {
    const MummyDesc& m = level.mummies[static_cast<std::size_t>(i)];
    b.kind[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(m.kind);
    (isTwoStep(m.kind) ? b.anyTwoStep : b.anyOneStep) = true;
    s.mummy[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(cellOf(m.pos));
  }
  if (level.gate && level.gate->closedAtStart) s.flags = State::kGateClosed;
  else if (level.gate) s.flags = State::kGateLowered;
  b.start = normalized(b, s);
  for (int axis = 0; axis < 2; ++axis)
    for (int closed = 0; closed < 2; ++closed)
      for (int c = 0; c < b.cells; ++c)
        for (int sdx = -1; sdx <= 1; ++sdx)
          for (int sdz = -1; sdz <= 1; ++sdz) {
            const Chase ch = chaseDecision(axis == 0, b.walls(c, closed), 0, 0, sdx, sdz);
            std::int16_t v;
            if (ch == Chase::Blocked) v = Board::kChaseBlocked;
            else if (ch == Chase::Nothing) v = Board::kChaseNothing;
            else {
              const int n = b.neighbour(c, static_cast<Dir>(ch));
              v = n < 0 ? Board::kChaseOffBoard : static_cast<std::int16_t>(n << 3 | static_cast<int>(ch));
            }
            b.chase[axis][closed][static_cast<std::size_t>(c)][static_cast<std::size_t>((sdx + 1) * 3 + sdz + 1)] = v;
            std::uint16_t step = static_cast<std::uint16_t>(c | 4 << Board::kStepDirShift);
            if (v == Board::kChaseBlocked) step |= Board::kStepBlocked;
            else if (v == Board::kChaseOffBoard) step |= Board::kStepUnusual;
            else if (v >= 0) {
              step = static_cast<std::uint16_t>(v >> 3 | (v & 7) << Board::kStepDirShift);
              if (b.keyIndex[static_cast<std::size_t>(v >> 3)] >= 0) step |= Board::kStepUnusual;
            }
            b.step[axis][closed][static_cast<std::size_t>(c)][static_cast<std::size_t>((sdx + 1) * 3 + sdz + 1)] = step;
          }
  // Which way each cell lies from each other: by column, then by row.
  for (int c = 0; c < b.cells; ++c) {
    std::uint8_t byCol[12], byRow[12];
    for (int k = 0; k < b.size; ++k) {
      byCol[k] = static_cast<std::uint8_t>(((k > b.col(c)) - (k < b.col(c)) + 1) * 3);
      byRow[k] = static_cast<std::uint8_t>((k > b.row(c)) - (k < b.row(c)) + 1);
    }
    std::uint8_t* to = b.towards[static_cast<std::size_t>(c)].data();
    for (int r = 0; r < b.size; ++r)
      for (int k = 0; k < b.size; ++k) to[r * b.size + k] = static_cast<std::uint8_t>(byCol[k] + byRow[r]);
  }
  for (int c = 0; c < b.cells; ++c)
    for (int closed = 0; closed < 2; ++closed)
      for (int mv = 0; mv < 5; ++mv) {
        std::uint32_t& out = b.explorerMove[static_cast<std::size_t>(c)][static_cast<std::size_t>(closed)][static_cast<std::size_t>(mv)];
        out = static_cast<std::uint32_t>(c);
        if (mv == static_cast<int>(Move::Wait)) continue;
        const Dir d = static_cast<Dir>(mv);
        if (b.walls(c, closed) & wallBitOf(d)) out |= Board::kMoveRefused;
        else if (c == b.exitCell && d == b.exitSide) out |= Board::kMoveWins;
        else if (b.neighbour(c, d) < 0) out |= Board::kMoveUnusual;
        else {
          const int n = b.neighbour(c, d);
          out = static_cast<std::uint32_t>(n);
          if (b.trap[static_cast<std::size_t>(n)]) out |= Board::kMoveDies;
          if (b.keyIndex[static_cast<std::size_t>(n)] >= 0) out |= Board::kMoveFlipsGate;
        }
      }
  return {};
}

State normalized(const Board& b, State s) {
  for (int i = 0; i < kMaxMummies; ++i)
    if (i >= b.mummies || (s.removed >> i & 1)) s.mummy[static_cast<std::size_t>(i)] = 0;
  if (!b.hasGate) s.flags = 0;
  return s;
}

// ---------------------------------------------------------------------------
// The chase decision, as each mummy takes it from the walls of its own cell.
// Kinds 1 and 3 close in along x first, kinds 2 and 4 along z first; a
// walled first-axis side falls back to the second axis, and every other
// walled case spends a blocked step (never a step away from the explorer).

Chase chaseDecision(bool xFirst, std::uint8_t walls, int mx, int mz, int ex, int ez) {
  const bool wU = walls & kWallUp, wD = walls & kWallDown, wL = walls & kWallLeft, wR = walls & kWallRight;
  if (xFirst) {
    if (ex < mx || mx < ex) {
      const bool left = ex < mx;
      const bool wSide = left ? wL : wR;
      if (!wSide) return left ? Chase::Left : Chase::Right;
      if (!wU || !wD) {  // fall back along z
        if (mz < ez && !wU) return Chase::Up;
        if (ez < mz && !wD) return Chase::Down;
      }
      return Chase::Blocked;  // the three blocked tests cover every remaining case
    }
    if (mz < ez) return wU ? Chase::Blocked : Chase::Up;
    if (ez < mz) return wD ? Chase::Blocked : Chase::Down;
    return Chase::Nothing;
  }
  if (ez < mz || mz < ez) {
    const bool down = ez < mz;
    const bool wSide = down ? wD : wU;
    if (!wSide) return down ? Chase::Down : Chase::Up;
    if (!wL || !wR) {  // fall back along x
      if (mx < ex && !wR) return Chase::Right;
      if (ex < mx && !wL) return Chase::Left;
    }
    return Chase::Blocked;
  }
  if (mx < ex) return wR ? Chase::Blocked : Chase::Right;
  if (ex < mx) return wL ? Chase::Blocked : Chase::Left;
  return Chase::Nothing;
}

// ---------------------------------------------------------------------------
// When a one-step and a two-step mummy touch.

namespace {

int floorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The whole t in [t0, t1] with |r + v t| < 4 (pieces closer than their two
// half-extents), as [lo, hi]; empty when lo > hi.
void closeOnAxis(int r, int v, int t0, int t1, int& lo, int& hi) {
  constexpr int reach = 2 * kPieceHalf;
  if (v == 0) {
    lo = std::abs(r) < reach ? t0 : t1 + 1;
    hi = t1;
    return;
  }
  if (v < 0) {
    r = -r;
    v = -v;
  }
  lo = std::max(t0, floorDiv(-reach - r, v) + 1);
  hi = std::min(t1, -floorDiv(-(reach - r), v) - 1);
}

// The first k for which a one-step and a two-step mummy overlap after
// frame D + k (so the contact begins on frame D + k + 1), or 1000. The
// one-step walks frames D..D+9; the two-step too, then from D+11 its second
// step (a two-step mummy blocked first stays put all turn). Pieces start
// at (ax, az) and (bx, bz) in world units; directions are 0..3, 4 for none.
int firstTouch(int ax, int az, int da, int bx, int bz, int d1, int d2) {
  int t = firstClose(ax, az, kDirX[da], kDirZ[da], bx, bz, kDirX[d1], kDirZ[d1]);
  if (t >= 0) return t - 1;  // t units moved after frame D + t - 1
  if (d1 == 4) return 1000;
  // Second step: the one-step mummy rests on its new cell; k = 10 + u.
  t = firstClose(ax + 10 * kDirX[da], az + 10 * kDirZ[da], 0, 0, bx + 10 * kDirX[d1], bz + 10 * kDirZ[d1], kDirX[d2], kDirZ[d2]);
  return t >= 0 ? 10 + t : 1000;
}

}  // namespace

int firstClose(int ax, int az, int avx, int avz, int bx, int bz, int bvx, int bvz) {
  int lx, hx, lz, hz;
  closeOnAxis(bx - ax, bvx - avx, 0, 10, lx, hx);
  closeOnAxis(bz - az, bvz - avz, 0, 10, lz, hz);
  const int lo = std::max(lx, lz), hi = std::min(hx, hz);
  return lo <= hi ? lo : -1;
}

const std::array<std::int16_t, 23 * 23> kTouchBlocks = [] {
  std::array<std::int16_t, 23 * 23> t{};
  for (int dz = -11; dz <= 11; ++dz)
    for (int dx = -11; dx <= 11; ++dx)
      t[static_cast<std::size_t>((dz + 11) * 23 + dx + 11)] =
          static_cast<std::int16_t>(std::abs(dx) + std::abs(dz) > 4 ? kFarTouch : touchOffset(dx, dz) * kTouchSteps);
  return t;
}();
const std::array<std::uint8_t, (kTouchOffsets + 1) * kTouchSteps> kTouches = [] {
  std::array<std::uint8_t, (kTouchOffsets + 1) * kTouchSteps> t{};
  t.fill(kNoTouch);
  for (int dz = -4; dz <= 4; ++dz)
    for (int dx = -4; dx <= 4; ++dx)
      for (int da = 0; da < 5; ++da)
        for (int d1 = 0; d1 < 5; ++d1)
          for (int d2 = 0; d2 < 5; ++d2) {
            const int one[2][2] = {{0, 0}, {kDirX[da], kDirZ[da]}};
            const int two[3][2] = {{dx, dz}, {dx + kDirX[d1], dz + kDirZ[d1]}, {dx + kDirX[d1] + kDirX[d2], dz + kDirZ[d1] + kDirZ[d2]}};
            bool near = false;
            for (const auto& u : one)
              for (const auto& v : two) near |= std::abs(u[0] - v[0]) + std::abs(u[1] - v[1]) <= 1;
            const int k = near ? firstTouch(0, 0, da, dx * 10, dz * 10, d1, d2) : 1000;
            t[static_cast<std::size_t>(touchOffset(dx, dz) * kTouchSteps + touchSteps(da, d1, d2))] =
                k == 1000 ? kNoTouch : static_cast<std::uint8_t>(k + 1);
          }
  return t;
}();

}  // namespace sandtomb::solver
