#include "solver/turn_model.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <bit>
#include <type_traits>
#include <utility>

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
  if (level.gate && level.gate->closedAtStart) s.flags = State::kGateClosed | State::kExplorerSeesGateClosed;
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
  for (int c = 0; c < b.cells; ++c)
    for (int e = 0; e < b.cells; ++e) {
      const int dx = b.col(e) - b.col(c), dz = b.row(e) - b.row(c);
      b.towards[static_cast<std::size_t>(c)][static_cast<std::size_t>(e)] =
          static_cast<std::uint8_t>(((dx > 0) - (dx < 0) + 1) * 3 + (dz > 0) - (dz < 0) + 1);
    }
  for (int c = 0; c < b.cells; ++c)
    for (int sees = 0; sees < 2; ++sees)
      for (int mv = 0; mv < 5; ++mv) {
        std::uint32_t& out = b.explorerMove[static_cast<std::size_t>(c)][static_cast<std::size_t>(sees)][static_cast<std::size_t>(mv)];
        out = static_cast<std::uint32_t>(c);
        if (mv == static_cast<int>(Move::Wait)) continue;
        const Dir d = static_cast<Dir>(mv);
        if (b.walls(c, sees) & wallBitOf(d)) out |= Board::kMoveRefused;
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
  else if (!b.gateBit[s.explorer]) s.flags &= static_cast<std::uint8_t>(~State::kExplorerSeesGateClosed);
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
// Frame by frame. Positions are whole world units: every motion of a turn
// is 1 unit a frame from a cell centre, so nothing is ever fractional.

namespace {

// Trigger volumes (half-extents and centre heights), as the scenes build them.
constexpr int kCellHalf = 5, kCellHalfY = 10;             // cells and the exit, centred at height 0
constexpr int kPlateHalf = 3, kPlateHeight = 1;           // traps and key plates
constexpr int kPieceHalf = 2;                             // explorer and mummies, centred on the piece
constexpr int kExplorerRest = 3, kRemovedHeight = 100;
constexpr int kFramesPerTurn = 48;  // step 11 + mummies 23 + gate 10, with room to spare

// Creation order decides the order in which contact events are delivered.
enum : int { kIdExit = 1000, kIdTrap = 2000, kIdKey = 3000, kIdExplorer = 4000, kIdMummy = 5000 };

bool touches(int ax, int ay, int az, int ahx, int ahy, int bx, int by, int bz, int bhx, int bhy) {
  return std::abs(ax - bx) < ahx + bhx && std::abs(ay - by) < ahy + bhy && std::abs(az - bz) < ahx + bhx;
}

struct Piece {
  int x = 0, y = 0, z = 0;
  int onBlock = -1;  // OnBlock: the last cell entered
  int posCol = 0, posRow = 0;
};

struct SimMummy : Piece {
  int index = 0;
  int kind = 1;
  bool present = true;  // false for a mummy removed before this turn
  bool moving = false;
  int dir = -1;  // the isMove flag that is set, or -1
  int stop2[4] = {};  // desPosU, desPosD, desPosL, desPosR, doubled
  int stepCount = 0, move = 0;
  bool enemyTurn = false;
};

struct Plate {
  int cell = 0;
  bool opendoor = false, closedoor = false, isRun = false;
};

class FrameSim {
 public:
  FrameSim(const Board& b, const State& s) : b_(b) {
    gateClosed_ = s.flags & State::kGateClosed;
    gateY_ = (s.flags & State::kGateLowered) ? -10 : 0;
    placeAt(ex_, s.explorer, kExplorerRest);
    explorerWalls_ = static_cast<std::uint8_t>(b.staticWalls[s.explorer] |
                                               ((s.flags & State::kExplorerSeesGateClosed) ? b.gateBit[s.explorer] : 0));
    for (int i = 0; i < b.mummies; ++i) {
      SimMummy m;
      m.index = i;
      m.kind = b.kind[static_cast<std::size_t>(i)];
      m.present = !(s.removed >> i & 1);
      placeAt(m, s.mummy[static_cast<std::size_t>(i)], 0);
      setStopLines(m);
      mummies_.push_back(m);
    }
    for (int c : b.keyCells) plates_.push_back({c});
    contacts_ = currentContacts();  // the pieces rest where they are: no events
  }

  TurnResult run(Move mv) {
    TurnResult r;
    const bool stand = mv == Move::Wait;
    const Dir d = static_cast<Dir>(mv);
    setExplorerStopLines();
    pressed_ = true;
    for (int frame = 0; frame < kFramesPerTurn; ++frame) {
      deliverContacts();
      // Per-frame steps: mummies, then key plates, then the explorer, then the controls.
      for (SimMummy& m : mummies_)
        if (m.present) mummyFrame(m);
      for (Plate& p : plates_) plateFrame(p);
      if (!playerTurn_) imMoving_ = false;
      if (stand) {
        if (pressed_ && playerTurn_) passPlayerTurn();
        pressed_ = false;
      } else if (pressed_) {
        if (!controlFrame(d)) {
          r.outcome = Outcome::Refused;
          return r;
        }
      }
      if (isDeath_ || (move_ > 0 && settled())) break;  // nothing more can happen this turn
    }
    r.removal = removal_;
    r.blocked = blocked_;
    r.slow = true;
    bool back;
    if (b_.anyTwoStep) back = playerTurn_;
    else {
      back = true;  // the turn comes back once every one-step mummy has handed back
      for (const SimMummy& m : mummies_)
        if (m.present && m.move != move_) back = false;
    }
    if (isDeath_) r.outcome = Outcome::Dead;
    else if (isWin_) r.outcome = Outcome::Won;
    else if (!back) r.outcome = Outcome::Stalled;
    else r.outcome = Outcome::Going;
    State n;
    n.explorer = static_cast<std::uint8_t>(std::max(ex_.onBlock, 0));
    if (gateClosed_) n.flags |= State::kGateClosed;
    if (gateY_ <= -10) n.flags |= State::kGateLowered;
    if (explorerWalls_ & b_.gateBit[n.explorer]) n.flags |= State::kExplorerSeesGateClosed;
    for (const SimMummy& m : mummies_) {
      if (!m.present || m.y == kRemovedHeight) n.removed |= static_cast<std::uint16_t>(1u << m.index);
      else n.mummy[static_cast<std::size_t>(m.index)] = static_cast<std::uint8_t>(m.onBlock);
    }
    r.next = normalized(b_, n);
    return r;
  }

 private:
  int centreX(int cell) const { return b_.col(cell) * 10 + 5; }
  int centreZ(int cell) const { return b_.row(cell) * 10 + 5; }
  void placeAt(Piece& p, int cell, int y) {
    p.x = centreX(cell);
    p.z = centreZ(cell);
    p.y = y;
    p.onBlock = cell;
    p.posCol = b_.col(cell);
    p.posRow = b_.row(cell);
  }
  std::uint8_t cellWalls(int cell) const { return b_.walls(cell, gateClosed_); }

  // The turn is over: every mummy in play has finished it, the gate rests.
  bool settled() const {
    if (imMoving_) return false;
    for (const SimMummy& m : mummies_)
      if (m.present && m.y != kRemovedHeight && (m.moving || m.stepCount != 0 || m.move != move_)) return false;
    for (const Plate& p : plates_)
      if (p.opendoor || p.closedoor || p.isRun) return false;
    return !b_.anyTwoStep || playerTurn_;
  }

  // --- trigger contacts ------------------------------------------------------

  void contactsOf(const Piece& p, int id, std::vector<std::pair<int, int>>& out) const {
    if (p.y == kRemovedHeight) return;  // nothing reaches a lifted mummy
    // Cells within reach: at most two along each axis.
    const int c0 = std::max(0, (p.x - kCellHalf - kPieceHalf) / 10), c1 = std::min(b_.size - 1, (p.x + kCellHalf + kPieceHalf) / 10);
    const int r0 = std::max(0, (p.z - kCellHalf - kPieceHalf) / 10), r1 = std::min(b_.size - 1, (p.z + kCellHalf + kPieceHalf) / 10);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        const int cell = r * b_.size + c;
        if (touches(p.x, p.y, p.z, kPieceHalf, kPieceHalf, centreX(cell), 0, centreZ(cell), kCellHalf, kCellHalfY))
          out.push_back({cell, id});
      }
    // The exit: the cell-sized slot beyond the exit side of the exit cell.
    const GridPos slot = stepFrom({b_.col(b_.exitCell), b_.row(b_.exitCell)}, b_.exitSide);
    if (touches(p.x, p.y, p.z, kPieceHalf, kPieceHalf, slot.col * 10 + 5, 0, slot.row * 10 + 5, kCellHalf, kCellHalfY))
      out.push_back({kIdExit, id});
    for (std::size_t k = 0; k < b_.trapCells.size(); ++k) {
      const int cell = b_.trapCells[k];
      if (touches(p.x, p.y, p.z, kPieceHalf, kPieceHalf, centreX(cell), kPlateHeight, centreZ(cell), kPlateHalf, kPlateHalf))
        out.push_back({kIdTrap + static_cast<int>(k), id});
    }
    for (std::size_t k = 0; k < b_.keyCells.size(); ++k) {
      const int cell = b_.keyCells[k];
      if (touches(p.x, p.y, p.z, kPieceHalf, kPieceHalf, centreX(cell), kPlateHeight, centreZ(cell), kPlateHalf, kPlateHalf))
        out.push_back({kIdKey + static_cast<int>(k), id});
    }
  }

  std::vector<std::pair<int, int>> currentContacts() const {
    std::vector<std::pair<int, int>> out;
    contactsOf(ex_, kIdExplorer, out);
    for (const SimMummy& m : mummies_) {
      if (!m.present) continue;
      const int id = kIdMummy + m.index;
      contactsOf(m, id, out);
      if (m.y != kRemovedHeight && touches(ex_.x, ex_.y, ex_.z, kPieceHalf, kPieceHalf, m.x, m.y, m.z, kPieceHalf, kPieceHalf))
        out.push_back({kIdExplorer, id});
      for (const SimMummy& o : mummies_)
        if (o.present && o.index > m.index && m.y != kRemovedHeight && o.y != kRemovedHeight &&
            touches(m.x, m.y, m.z, kPieceHalf, kPieceHalf, o.x, o.y, o.z, kPieceHalf, kPieceHalf))
          out.push_back({id, kIdMummy + o.index});
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  void deliverContacts() {
    std::vector<std::pair<int, int>> now = currentContacts();
    std::vector<std::pair<int, int>> begins, ends;
    std::set_difference(now.begin(), now.end(), contacts_.begin(), contacts_.end(), std::back_inserter(begins));
    std::set_difference(contacts_.begin(), contacts_.end(), now.begin(), now.end(), std::back_inserter(ends));
    contacts_ = std::move(now);
    for (auto [a, b] : begins) {
      onContact(a, b, true);
      onContact(b, a, true);
    }
    for (auto [a, b] : ends) {
      onContact(a, b, false);
      onContact(b, a, false);
    }
  }

  static bool isPiece(int id) { return id >= kIdExplorer; }

  void onContact(int self, int other, bool begin) {
    if (self >= kIdKey && self < kIdExplorer) {
      if (isPiece(other)) plateContact(plates_[static_cast<std::size_t>(self - kIdKey)], begin);
      return;
    }
    if (!begin) return;
    if (self == kIdExplorer) {
      if (other < kIdExit) {  // a cell
        ex_.onBlock = other;
        ex_.posCol = b_.col(other);
        ex_.posRow = b_.row(other);
        if (!imMoving_) explorerWalls_ = cellWalls(other);
      } else if (other >= kIdTrap && other < kIdKey) {
        isDeath_ = true;
      } else if (other == kIdExit) {
        isWin_ = true;
      } else if (other >= kIdMummy) {
        // Touching a mummy loses the level (it always shares the explorer's
        // cell by then); counted as a loss to be safe.
        isDeath_ = true;
      }
      return;
    }
    if (self >= kIdMummy) {
      SimMummy& m = mummies_[static_cast<std::size_t>(self - kIdMummy)];
      if (other < kIdExit) {
        m.onBlock = other;
        m.posCol = b_.col(other);
        m.posRow = b_.row(other);
      } else if (other >= kIdMummy && !isTwoStep(m.kind) &&
                 isTwoStep(mummies_[static_cast<std::size_t>(other - kIdMummy)].kind)) {
        m.y = kRemovedHeight;  // a one-step mummy touched by a two-step one leaves play
        removal_ = true;
      }
    }
  }

  // --- key plates and the gate -----------------------------------------------

  void plateContact(Plate& p, bool arrival) {
    if (arrival) {
      if (!p.isRun && !p.opendoor && !p.closedoor && ex_.y == kExplorerRest) triggerDoor(p);
    } else if (ex_.y > kExplorerRest) {
      triggerDoor(p);
    }
  }
  void triggerDoor(Plate& p) {
    if (!b_.hasGate) return;
    // Both cells' flags flip together; the upper (or right) cell's flip moves the gate.
    if (gateClosed_) p.opendoor = true;
    else p.closedoor = true;
    gateClosed_ = !gateClosed_;
  }
  void plateFrame(Plate& p) {
    if (p.opendoor) {
      p.isRun = true;
      gateY_ = std::max(gateY_ - 1, -10);
      if (gateY_ <= -10) p.isRun = p.opendoor = false;
    }
    if (p.closedoor) {
      p.isRun = true;
      gateY_ = std::min(gateY_ + 1, 0);
      if (gateY_ >= 0) p.closedoor = p.isRun = false;
    }
  }

  // --- mummies ----------------------------------------------------------------

  void setStopLines(SimMummy& m) {
    const int d2 = isTwoStep(m.kind) ? 19 : 20;  // 9.5 or 10 units, doubled
    m.stop2[0] = 2 * m.z + d2;
    m.stop2[1] = 2 * m.z - d2;
    m.stop2[2] = 2 * m.x - d2;
    m.stop2[3] = 2 * m.x + d2;
  }

  void countStep(SimMummy& m) {
    ++m.stepCount;
    if (m.stepCount == (isTwoStep(m.kind) ? 2 : 1)) ++m.move;
  }

  void decide(SimMummy& m) {
    const Chase c = chaseDecision(xAxisFirst(m.kind), cellWalls(m.onBlock), m.posCol, m.posRow, ex_.posCol, ex_.posRow);
    if (c == Chase::Nothing) return;  // the explorer is on this cell: no step is spent
    if (c == Chase::Blocked) {
      blocked_ = true;
      countStep(m);
      return;
    }
    m.dir = static_cast<int>(c);
  }

  void walk(SimMummy& m) {
    if (m.dir < 0) return;
    const int x2 = 2 * m.x, z2 = 2 * m.z;
    bool goingOn = false;
    switch (m.dir) {
      case 0: goingOn = z2 < m.stop2[0]; break;
      case 1: goingOn = z2 > m.stop2[1]; break;
      case 2: goingOn = x2 > m.stop2[2]; break;
      case 3: goingOn = x2 < m.stop2[3]; break;
    }
    if (goingOn) {
      m.moving = true;
      switch (m.dir) {
        case 0: ++m.z; break;
        case 1: --m.z; break;
        case 2: --m.x; break;
        case 3: ++m.x; break;
      }
      return;
    }
    m.moving = false;
    countStep(m);
    m.dir = -1;
    setStopLines(m);
  }

  void mummyFrame(SimMummy& m) {
    const bool rest = !m.moving && m.y == 0;
    if (!isTwoStep(m.kind)) {
      if (m.stepCount == 1) {  // hand-back first of all
        m.enemyTurn = false;
        playerTurn1_ = true;
        m.stepCount = 0;
      }
      if (rest) { m.x = centreX(m.onBlock); m.z = centreZ(m.onBlock); }
      if (!playerTurn1_ && !m.moving && m.stepCount < 1 && move_ == m.move + 1) {
        m.enemyTurn = true;
        decide(m);
      }
    } else {
      if (!playerTurn_) m.enemyTurn = true;
      if (m.moving) playerTurn_ = false;  // two-step mummies hold the turn while they walk
      else if (rest) { m.x = centreX(m.onBlock); m.z = centreZ(m.onBlock); }
      if (m.stepCount == 2) {
        m.enemyTurn = false;
        playerTurn_ = true;
        m.stepCount = 0;
      } else if (m.enemyTurn && !m.moving && m.stepCount < 2 && move_ == m.move + 1) {
        decide(m);
      }
    }
    walk(m);
    // Catches are by cell name, mid-step included; a lifted mummy catches nobody.
    if (m.onBlock >= 0 && m.onBlock == ex_.onBlock && m.y != kRemovedHeight) isDeath_ = true;
  }

  // --- the explorer and its control ----------------------------------------------

  void setExplorerStopLines() {
    exStop2_[0] = 2 * ex_.z + 19;
    exStop2_[1] = 2 * ex_.z - 19;
    exStop2_[2] = 2 * ex_.x - 19;
    exStop2_[3] = 2 * ex_.x + 19;
  }
  void passPlayerTurn() {
    playerTurn_ = false;
    playerTurn1_ = false;
    ++move_;
  }
  // One frame of a direction control; false when the press is refused.
  bool controlFrame(Dir d) {
    const int k = static_cast<int>(d);
    if (!playerTurn_ || (explorerWalls_ & wallBitOf(d))) {
      const bool first = !stepStarted_;
      pressed_ = false;
      return !first;
    }
    stepStarted_ = true;
    const int x2 = 2 * ex_.x, z2 = 2 * ex_.z;
    const bool goingOn = k == 0 ? z2 < exStop2_[0] : k == 1 ? z2 > exStop2_[1] : k == 2 ? x2 > exStop2_[2] : x2 < exStop2_[3];
    if (goingOn) {
      imMoving_ = true;
      switch (d) {
        case Dir::Up: ++ex_.z; break;
        case Dir::Down: --ex_.z; break;
        case Dir::Left: --ex_.x; break;
        case Dir::Right: ++ex_.x; break;
      }
      return true;
    }
    pressed_ = false;
    imMoving_ = false;
    if ((d == Dir::Left || d == Dir::Right) && !isWin_) {  // FixPosOverlap
      ex_.x = centreX(ex_.onBlock);
      ex_.z = centreZ(ex_.onBlock);
    }
    setExplorerStopLines();
    explorerWalls_ = cellWalls(ex_.onBlock);  // SeeWall
    passPlayerTurn();
    return true;
  }

  const Board& b_;
  Piece ex_;
  std::uint8_t explorerWalls_ = 0;
  int exStop2_[4] = {};
  bool playerTurn_ = true, playerTurn1_ = true, imMoving_ = false;
  bool pressed_ = false, stepStarted_ = false;
  int move_ = 0;
  bool isDeath_ = false, isWin_ = false;
  std::vector<SimMummy> mummies_;
  std::vector<Plate> plates_;
  bool gateClosed_ = false;
  int gateY_ = 0;
  std::vector<std::pair<int, int>> contacts_;
  bool removal_ = false, blocked_ = false;
};

}  // namespace

TurnResult simulateTurnFrames(const Board& b, const State& s, Move m) {
  FrameSim sim(b, s);
  return sim.run(m);
}

// ---------------------------------------------------------------------------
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

// First t in [0, 10] at which two pieces moving linearly from (ax, az) and
// (bx, bz) by (avx, avz) and (bvx, bvz) units a frame are touching, or -1.
int firstClose(int ax, int az, int avx, int avz, int bx, int bz, int bvx, int bvz) {
  int lx, hx, lz, hz;
  closeOnAxis(bx - ax, bvx - avx, 0, 10, lx, hx);
  closeOnAxis(bz - az, bvz - avz, 0, 10, lz, hz);
  const int lo = std::max(lx, lz), hi = std::min(hx, hz);
  return lo <= hi ? lo : -1;
}

constexpr int kDirX[5] = {0, 0, -1, 1, 0}, kDirZ[5] = {1, -1, 0, 0, 0};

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

// firstTouch() for a one-step and a two-step mummy that start at most four
// cells apart, by the two-step mummy's offset (kTouchOffsets of them) and
// the three steps (kTouchSteps), plus one, or kNoTouch: both fast paths ask
// this for every such pair and move, so it is a lookup. Paths that never
// come next to each other do not touch.
constexpr int kTouchOffsets = 81, kTouchSteps = 125;
constexpr std::uint8_t kNoTouch = 255;
// One more block of offsets, all kNoTouch, for pairs too far apart to
// touch and pairs with a mummy out of play: playTurns() reads it rather
// than branching.
constexpr int kFarTouch = kTouchOffsets * kTouchSteps;
int touchOffset(int dx, int dz) { return (dz + 4) * 9 + dx + 4; }

int touchSteps(int da, int d1, int d2) { return da * 25 + d1 * 5 + d2; }
// The touch table's block for a pair's offset anywhere on a board (kFarTouch
// beyond four cells), by (dz + 11) * 23 + dx + 11.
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
  bool sees = s.flags & State::kExplorerSeesGateClosed;
  int e = s.explorer;
  bool won = false;
  if (m != Move::Wait) {
    const Dir d = static_cast<Dir>(m);
    const std::uint8_t bit = wallBitOf(d);
    const std::uint8_t seen = static_cast<std::uint8_t>(b.staticWalls[static_cast<std::size_t>(e)] | (sees ? b.gateBit[static_cast<std::size_t>(e)] : 0));
    if (seen & bit) {
      r.outcome = Outcome::Refused;
      return;
    }
    if (e == b.exitCell && d == b.exitSide) {
      won = true;  // the explorer keeps its last cell; the mummies still chase it
      sees = closed;  // the step into the exit still ends by reading the walls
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
      sees = closed;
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
    if (t == Board::kChaseNothing) {  // its first step ended on the explorer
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

  // One-step mummies touched by a two-step mummy leave play on the frame of
  // the contact; one that enters the explorer's cell (after 4 units, frame
  // D + 4) catches it unless lifted by then.
  std::uint16_t removed = s.removed;
  for (int i = 0; i < b.mummies; ++i) {
    if (s.removed >> i & 1) continue;
    const Path& p = paths[i];
    const bool twoStep = isTwoStep(b.kind[static_cast<std::size_t>(i)]);
    int liftedOn = 1000;  // frame (after D) on which the contact begins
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
        if (t != kNoTouch) liftedOn = std::min(liftedOn, static_cast<int>(t));  // firstTouch() + 1
      }
    }
    if (liftedOn < 1000) {
      removed = static_cast<std::uint16_t>(removed | (1u << i));
      r.removal = true;
    }
    const bool catches = twoStep ? (p.cell[1] == e || p.cell[2] == e) : (p.cell[1] == e && liftedOn > 4);
    if (catches) {
      r.outcome = Outcome::Dead;
      return;
    }
  }
  if (plateFlips) {
    closed = closedForSecond != (arrivalsD17 == 1);
    lowered = !closed;  // the last movement runs to its end before the next turn
  }
  // Assembled in registers and stored once: the search reads it back whole.
  const std::uint64_t flags =
      b.hasGate ? ((closed ? State::kGateClosed : 0) | (lowered ? State::kGateLowered : 0) |
                   (sees && b.gateBit[static_cast<std::size_t>(e)] ? State::kExplorerSeesGateClosed : 0))
                : 0;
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

MummyTurns::MummyTurns(const Board& b)
    : b_(b), outOfPlay_(std::max<std::size_t>(9, static_cast<std::size_t>(2 * b.cells)), kFilled | 0xFFu << kCatchCellShift) {
  bool axisUsed[2] = {false, false};
  for (int i = 0; i < b.mummies; ++i) {
    const int kind = b.kind[static_cast<std::size_t>(i)];
    if (isTwoStep(kind)) twoStepIndex_[static_cast<std::size_t>(twoStepCount_++)] = i;
    else oneStepIndex_[static_cast<std::size_t>(oneStepCount_++)] = i;
    if (!isTwoStep(kind)) axisUsed[xAxisFirst(kind) ? 0 : 1] = true;
  }
  for (int axis = 0; axis < 2; ++axis)
    for (int closed = 0; closed < (b.hasGate ? 2 : 1); ++closed) {
      if (!axisUsed[axis]) continue;
      for (int m = 0; m < b.cells; ++m)
        for (int way = 0; way < 9; ++way) {
          const unsigned step = b.step[axis][closed][static_cast<std::size_t>(m)][static_cast<std::size_t>(way)];
          const unsigned cell = step & 0xFF;
          std::uint32_t v = cell | (step >> Board::kStepDirShift & 7) * 25 << kStepsShift;
          if (step & Board::kStepBlocked) v |= kBlocked;
          if (step & Board::kStepUnusual) v |= kUnusual;
          // The middle way is the explorer on this very cell.
          v |= way == 4 ? kCatches | 0xFFu << kCatchCellShift : cell << kCatchCellShift;
          oneStep_[axis][closed][static_cast<std::size_t>(m)][static_cast<std::size_t>(way)] = v;
        }
    }
}

std::uint32_t* MummyTurns::newRow() {
  constexpr int kRowsPerBlock = 16;
  const std::size_t rowSize = static_cast<std::size_t>(2 * b_.cells);
  if (rowsLeft_ == 0) {
    blocks_.push_back(std::make_unique<std::uint32_t[]>(rowSize * kRowsPerBlock));
    rowsLeft_ = kRowsPerBlock;
  }
  return blocks_.back().get() + rowSize * static_cast<std::size_t>(kRowsPerBlock - rowsLeft_--);
}

std::uint32_t MummyTurns::fill(std::uint32_t* row, int kind, int cell, bool closed, int explorer) const {
  const auto& steps = b_.step[xAxisFirst(kind) ? 0 : 1][closed];
  const auto m = static_cast<std::size_t>(cell), e = static_cast<std::size_t>(explorer);
  const unsigned first = steps[m][b_.towards[m][e]];
  // A blocked two-step mummy decides again from the same cell and walls.
  const auto mid = static_cast<std::size_t>(first & 0xFF);
  const unsigned second = steps[mid][b_.towards[mid][e]];
  const auto end = static_cast<std::size_t>(second & 0xFF);
  const unsigned flags = first | second;
  std::uint32_t v = kFilled | static_cast<std::uint32_t>(end) |
                    ((first >> Board::kStepDirShift & 7) * 5 + (second >> Board::kStepDirShift & 7)) << kStepsShift;
  if (m == e || mid == e || end == e) v |= kCatches;
  if (flags & Board::kStepBlocked) v |= kBlocked;
  if (flags & Board::kStepUnusual) v |= kUnusual;
  row[static_cast<std::size_t>(closed) * static_cast<std::size_t>(b_.cells) + e] = v;
  return v;
}

namespace {

// Where mummy i's cell goes in the state's two words (the first for i < 4).
constexpr int shiftOf(int i) { return i < 4 ? 32 + 8 * i : 8 * (i - 4); }

// A board's mummies when there are `N` of them (at most four), bit i of
// `TwoStep` set for a two-step mummy: which index each one-step and
// two-step chaser stands for, known when compiling, so that every index
// and shift is a constant. N < 0 reads them from MummyTurns instead.
template <int N, unsigned TwoStep>
struct Mix {
  static constexpr int ones = N >= 0 ? N - std::popcount(TwoStep) : -1;
  static constexpr int twos = N >= 0 ? std::popcount(TwoStep) : -1;
  static constexpr std::array<int, 4> indexes(bool twoStep) {
    std::array<int, 4> out{};
    int n = 0;
    for (int i = 0; i < (N > 0 ? N : 0); ++i)
      if (((TwoStep >> i & 1) != 0) == twoStep) out[static_cast<std::size_t>(n++)] = i;
    return out;
  }
  static constexpr std::array<int, 4> oneIndex = indexes(false), twoIndex = indexes(true);
};

// The mummies as playTurns() reads them once for all five moves.
struct OneStepChaser {
  const std::uint32_t* turns[2];  // nine a gate state
  const std::uint8_t* towards;    // by the explorer's cell
  int index;
};
struct TwoStepChaser {
  std::uint32_t* turns;
  int kind, cell, index;
};

// The five turns for a mix of mummies (Mix; N < 0 for more than four,
// counted at run time), so that the common mixes run unrolled with every
// cell in the state's first word; with `Gate` false the gate's flags are
// never looked at. `Out` is the search's form or the full one.
template <int N, unsigned TwoStep, bool Gate, class Out>
void fiveTurns(const MummyTurns& turns, const State& s, const OneStepChaser* ones, const TwoStepChaser* twos,
               const std::uint8_t* const* pairTouches, const std::uint64_t (&fallback)[2], Out& out) {
  constexpr bool kFull = std::is_same_v<Out, SuccessorsInFull>;
  using M = Mix<N, TwoStep>;
  constexpr int Ones = M::ones, Twos = M::twos;
  constexpr bool kOneWord = N >= 0;
  auto oneIndex = [&](int a) { return N >= 0 ? M::oneIndex[static_cast<std::size_t>(a)] : ones[a].index; };
  auto twoIndex = [&](int k) { return N >= 0 ? M::twoIndex[static_cast<std::size_t>(k)] : twos[k].index; };
  const Board& b = turns.board();
  const int oneCount = Ones >= 0 ? Ones : turns.oneStepCount();
  const int twoCount = Twos >= 0 ? Twos : turns.twoStepCount();
  const std::uint64_t kept = static_cast<std::uint64_t>(s.removed) << 16;  // explorer, flags, cells per move
  const bool closedBefore = Gate && (s.flags & State::kGateClosed);
  const bool seesBefore = Gate && (s.flags & State::kExplorerSeesGateClosed);
  const auto& moves = b.explorerMove[s.explorer][seesBefore];
  // The gate's flags after a move, by whether the explorer flips it; a
  // lowered gate that flips closes, a closed one lowers.
  const unsigned gateAfter[2] = {static_cast<unsigned>(s.flags & (State::kGateClosed | State::kGateLowered)),
                                 closedBefore ? State::kGateLowered : State::kGateClosed};
  // First every mummy's turn for all five moves, as if nothing touched,
  // so that their loads are all under way together; then each move. A
  // refused move is worked out too, towards the explorer's own cell, and
  // thrown away: cheaper than a branch that cannot be guessed.
  constexpr int kOnes = Ones > 0 ? Ones : (Ones == 0 ? 1 : kMaxMummies);
  constexpr int kTwos = Twos > 0 ? Twos : (Twos == 0 ? 1 : kMaxMummies);
  std::uint32_t oneTurn[5][kOnes], twoTurn[5][kTwos];
#pragma GCC unroll 5
  for (int mv = 0; mv < 5; ++mv) {
    const unsigned em = moves[static_cast<std::size_t>(mv)];
    const auto e = static_cast<std::size_t>(em & 0xFF);
    const bool closed = closedBefore != (Gate && (em & Board::kMoveFlipsGate));
    for (int a = 0; a < oneCount; ++a) oneTurn[mv][a] = ones[a].turns[closed][ones[a].towards[e]];
    const std::size_t at = e + (static_cast<std::size_t>(b.cells) & (0 - static_cast<std::size_t>(closed)));
    for (int k = 0; k < twoCount; ++k) {
      const TwoStepChaser& c = twos[k];
      std::uint32_t v = c.turns[at];
      if (v == 0) [[unlikely]]
        v = turns.fill(c.turns, c.kind, c.cell, closed, static_cast<int>(e));
      twoTurn[mv][k] = v;
    }
  }
  out.won = 0;
  if constexpr (kFull) out.removal = out.blocked = 0;
#pragma GCC unroll 5
  for (int mv = 0; mv < 5; ++mv) {
    const unsigned em = moves[static_cast<std::size_t>(mv)];
    const auto e = static_cast<std::size_t>(em & 0xFF);
    const bool flips = Gate && (em & Board::kMoveFlipsGate);
    const bool closed = closedBefore != flips;
    // The explorer's own step onto a trap or off the board counts with the
    // mummies' flags.
    std::uint32_t all = em;
    unsigned oneSteps[kOnes], twoSteps[kTwos];  // touch table indexes
    unsigned oneStepCatches = 0;  // some one-step mummy enters the explorer's cell
    std::uint64_t word0 = kept, word1 = 0;
    auto place = [&](int index, int shift, std::uint64_t cell) {
      if (kOneWord || index < 4) word0 |= cell << shift;
      else word1 |= cell << shift;
    };
    for (int a = 0; a < oneCount; ++a) {
      const std::uint32_t v = oneTurn[mv][a];
      all |= v;
      oneSteps[a] = v >> MummyTurns::kStepsShift & MummyTurns::kStepsMask;
      oneStepCatches |= static_cast<unsigned>((v >> MummyTurns::kCatchCellShift) == e);
      place(oneIndex(a), shiftOf(oneIndex(a)), v & MummyTurns::kCellMask);
    }
    for (int k = 0; k < twoCount; ++k) {
      const std::uint32_t v = twoTurn[mv][k];
      all |= v;
      twoSteps[k] = v >> MummyTurns::kStepsShift & MummyTurns::kStepsMask;
      place(twoIndex(k), shiftOf(twoIndex(k)), v & MummyTurns::kCellMask);
    }
    static_assert(Board::kMoveUnusual == MummyTurns::kUnusual && Board::kMoveDies == MummyTurns::kCatches &&
                  Board::kMoveRefused == MummyTurns::kUnusual << 3);
    if ((all & ~(em >> 3)) & MummyTurns::kUnusual) [[unlikely]] {  // and the move is not refused
      TurnResult r;
      playTurn(b, s, static_cast<Move>(mv), r);  // a key plate or the board's edge
      const bool keep = r.outcome == Outcome::Going || r.outcome == Outcome::Won;
      std::memcpy(out.words[mv], &r.next, sizeof(State));
      if (!keep) std::memcpy(out.words[mv], fallback, sizeof(State));
      out.won |= static_cast<std::uint8_t>((r.outcome == Outcome::Won) << mv);
      if constexpr (kFull) {
        out.outcome[mv] = r.outcome;
        out.removal |= static_cast<std::uint8_t>(r.removal << mv);
        out.blocked |= static_cast<std::uint8_t>(r.blocked << mv);
      }
      continue;
    }
    // A one-step mummy touched by a two-step mummy leaves play; it catches
    // the explorer only when the touch comes after it entered the cell
    // (frame D + 4).
    // Mostly nothing touches: one test for every pair, then the pairs.
    std::uint8_t touches[kOnes * kTwos];
    unsigned none = kNoTouch;
    for (int a = 0; a < oneCount; ++a)
      for (int k = 0; k < twoCount; ++k) {
        touches[a * twoCount + k] = pairTouches[a * twoCount + k][oneSteps[a] + twoSteps[k]];
        none &= touches[a * twoCount + k];
      }
    bool removal = false;
    if (none != kNoTouch) [[unlikely]] {
      // Catches again, one mummy at a time: a lift before it enters the
      // explorer's cell (frame D + 4) takes its catch away.
      oneStepCatches = 0;
      for (int a = 0; a < oneCount; ++a) {
        bool liftedFirst = false;
        for (int k = 0; k < twoCount; ++k) liftedFirst |= touches[a * twoCount + k] <= 4;
        oneStepCatches |= static_cast<unsigned>((oneTurn[mv][a] >> MummyTurns::kCatchCellShift) == e && !liftedFirst);
      }
      for (int a = 0; a < oneCount; ++a)
        for (int k = 0; k < twoCount; ++k) {
          const std::uint8_t t = touches[a * twoCount + k];
          if (t == kNoTouch) continue;
          const int i = oneIndex(a);
          if (kOneWord || i < 4) word0 &= ~(std::uint64_t{0xFF} << shiftOf(i));
          else word1 &= ~(std::uint64_t{0xFF} << shiftOf(i));
          word0 |= std::uint64_t{1} << (16 + i);
          removal = true;
        }
    }
    const unsigned dead = ((all & MummyTurns::kCatches) | oneStepCatches) != 0;
    unsigned gate = 0;
    if constexpr (Gate) {
      const bool sees = mv == static_cast<int>(Move::Wait) ? seesBefore : closed;
      gate = gateAfter[flips] | (b.gateBit[e] != 0 && sees ? State::kExplorerSeesGateClosed : 0u);
    }
    word0 |= static_cast<std::uint64_t>(e) | static_cast<std::uint64_t>(gate) << 8;
    // Kept unless refused or caught, as arithmetic: a branch here is a coin
    // toss. A refused move never wins (its table entry has one flag or the
    // other).
    static_assert(Board::kMoveWins == 1u << 21 && Board::kMoveRefused == 1u << 20);
    const unsigned lost = dead | (em >> 20 & 1);
    const std::uint64_t keep = static_cast<std::uint64_t>(lost) - 1;
    out.words[mv][0] = (word0 & keep) | (fallback[0] & ~keep);
    if (kFull || !kOneWord) out.words[mv][1] = (word1 & keep) | (fallback[1] & ~keep);
    out.won |= static_cast<std::uint8_t>((em >> 21 & ~dead & 1) << mv);
    if constexpr (kFull) {
      // By refused, caught and won.
      static constexpr Outcome kOutcomes[8] = {Outcome::Going,   Outcome::Won,     Outcome::Dead,    Outcome::Dead,
                                               Outcome::Refused, Outcome::Refused, Outcome::Refused, Outcome::Refused};
      const unsigned outcome = (em >> 21 & 1) | dead << 1 | (em >> 20 & 1) << 2;
      out.outcome[mv] = kOutcomes[outcome];
      out.removal |= static_cast<std::uint8_t>(removal << mv);
      out.blocked |= static_cast<std::uint8_t>(((all & MummyTurns::kBlocked) != 0) << mv);
    }
  }
}

// The mummies of a state as fiveTurns() reads them, then its turns.
template <int N, unsigned TwoStep, bool Gate, class Out>
void expand(MummyTurns& turns, const State& s, const std::uint64_t (&fallback)[2], Out& out) {
  using M = Mix<N, TwoStep>;
  constexpr int Ones = M::ones, Twos = M::twos;
  const Board& b = turns.board();
  const int oneCount = Ones >= 0 ? Ones : turns.oneStepCount();
  const int twoCount = Twos >= 0 ? Twos : turns.twoStepCount();
  OneStepChaser ones[Ones > 0 ? Ones : kMaxMummies];
  TwoStepChaser twos[Twos > 0 ? Twos : kMaxMummies];
  for (int a = 0; a < oneCount; ++a) {
    const int i = N >= 0 ? M::oneIndex[static_cast<std::size_t>(a)] : turns.oneStep(a);
    const int kind = b.kind[static_cast<std::size_t>(i)], cell = s.mummy[static_cast<std::size_t>(i)];
    const bool inPlay = !(s.removed >> i & 1);
    // Without a gate only the open tables are made: the walls never change.
    ones[a] = {{inPlay ? turns.oneStepTurns(kind, cell, false) : turns.oneStepOutOfPlay(),
                inPlay ? turns.oneStepTurns(kind, cell, Gate) : turns.oneStepOutOfPlay()},
               b.towards[static_cast<std::size_t>(cell)].data(), i};
  }
  for (int k = 0; k < twoCount; ++k) {
    const int i = N >= 0 ? M::twoIndex[static_cast<std::size_t>(k)] : turns.twoStep(k);
    const int kind = b.kind[static_cast<std::size_t>(i)], cell = s.mummy[static_cast<std::size_t>(i)];
    twos[k] = {(s.removed >> i & 1) ? turns.twoStepOutOfPlay() : turns.row(kind, cell), kind, cell, i};
  }
  // A one-step mummy's path (one cell) can come next to a two-step
  // mummy's (two cells) only when they start at most four cells apart.
  const std::uint8_t* pairTouches[(Ones > 0 ? Ones : kMaxMummies) * (Twos > 0 ? Twos : kMaxMummies)];
  for (int a = 0; a < oneCount; ++a)
    for (int k = 0; k < twoCount; ++k) {
      const int one = ones[a].index, two = twos[k].index;
      const int oneCell = s.mummy[static_cast<std::size_t>(one)], twoCell = twos[k].cell;
      const int dx = b.col(twoCell) - b.col(oneCell), dz = b.row(twoCell) - b.row(oneCell);
      const int block = kTouchBlocks[static_cast<std::size_t>((dz + 11) * 23 + dx + 11)];
      const bool gone = (s.removed >> one | s.removed >> two) & 1;
      pairTouches[a * twoCount + k] = kTouches.data() + (gone ? kFarTouch : block);
    }
  fiveTurns<N, TwoStep, Gate, Out>(turns, s, ones, twos, pairTouches, fallback, out);
}

template <class Out>
using Expand = void (*)(MummyTurns&, const State&, const std::uint64_t (&)[2], Out&);

// Every mix of up to four mummies unrolled, by count and which are two-step.
template <bool Gate, class Out>
Expand<Out> expandFor(const Board& b) {
  constexpr int kMax = 4, kMasks = 1 << kMax;
  static constexpr auto table = []<int... I>(std::integer_sequence<int, I...>) {
    // Entry N * kMasks + mask; masks beyond N mummies are never asked for.
    return std::array<Expand<Out>, sizeof...(I)>{
        (I % kMasks < (1 << (I / kMasks)) ? &expand<I / kMasks, unsigned{I % kMasks}, Gate, Out> : nullptr)...};
  }(std::make_integer_sequence<int, (kMax + 1) * kMasks>{});
  if (b.mummies > kMax) return &expand<-1, 0, Gate, Out>;
  unsigned twoStep = 0;
  for (int i = 0; i < b.mummies; ++i) twoStep |= static_cast<unsigned>(isTwoStep(b.kind[static_cast<std::size_t>(i)])) << i;
  return table[static_cast<std::size_t>(b.mummies * kMasks) + twoStep];
}

template <class Out>
Expand<Out> expandFor(const Board& b) {
  return b.hasGate ? expandFor<true, Out>(b) : expandFor<false, Out>(b);
}

}  // namespace

void playTurns(MummyTurns& turns, const State& s, const std::uint64_t (&fallback)[2], Successors& out) {
  if (turns.expand_ == nullptr) [[unlikely]]
    turns.expand_ = expandFor<Successors>(turns.board());
  turns.expand_(turns, s, fallback, out);
}

void playTurns(MummyTurns& turns, const State& s, TurnResult (&out)[5]) {
  if (turns.expandInFull_ == nullptr) [[unlikely]]
    turns.expandInFull_ = expandFor<SuccessorsInFull>(turns.board());
  SuccessorsInFull next;
  const std::uint64_t nothing[2] = {0, 0};
  turns.expandInFull_(turns, s, nothing, next);
  for (int mv = 0; mv < 5; ++mv) {
    TurnResult& r = out[mv];
    r.outcome = next.outcome[mv];
    std::memcpy(static_cast<void*>(&r.next), next.words[mv], sizeof(State));
    r.removal = next.removal >> mv & 1;
    r.blocked = next.blocked >> mv & 1;
    r.slow = false;
  }
}

}  // namespace sandtomb::solver
