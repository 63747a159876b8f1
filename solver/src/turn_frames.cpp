// The turn model's readable form: one turn replayed frame by frame, in whole
// world units, with the trigger volumes of the level scenes, contact begin
// and end events and the per-frame steps in the game's order. When the game
// and the model disagree, this is fixed first. The per-turn tables
// (turn_tables.cpp) and the five-move search form (turn_search.cpp) are held
// to it by FastPathAgreesWithFrameByFrameRules (tests/turn_model_test.cpp);
// it is held to the game by TurnModelAgainstGame (tests/diff_engine_test.cpp).
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

#include "levelfile/level_file.h"
#include "turn_shared.h"

namespace sandtomb::solver {

// Frame by frame. Positions are whole world units: every motion of a turn
// is 1 unit a frame from a cell centre, so nothing is ever fractional.

namespace {

// Trigger volumes (half-extents and centre heights), as the scenes build them
// (the pieces' own, kPieceHalf, is shared).
constexpr int kCellHalf = 5, kCellHalfY = 10;             // cells and the exit, centred at height 0
constexpr int kPlateHalf = 3, kPlateHeight = 1;           // traps and key plates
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
  FrameSim(const Board& b, const State& s, MummyPaths* paths) : b_(b), paths_(paths) {
    gateClosed_ = s.flags & State::kGateClosed;
    gateY_ = (s.flags & State::kGateLowered) ? -10 : 0;
    placeAt(ex_, s.explorer, kExplorerRest);
    // The explorer sees its cell's walls as they stand whenever it may act:
    // a key plate's flip of its cell shows at once unless it is stepping,
    // and its turn begins by reading them. Within a turn it acts only at the
    // start, so that reading is all of the rule here.
    explorerWalls_ = cellWalls(s.explorer);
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
    if (isWin_) r.outcome = Outcome::Won;
    else if (isDeath_) r.outcome = Outcome::Dead;
    else if (!back) r.outcome = Outcome::Stalled;
    else r.outcome = Outcome::Going;
    State n;
    n.explorer = static_cast<std::uint8_t>(std::max(ex_.onBlock, 0));
    if (gateClosed_) n.flags |= State::kGateClosed;
    if (gateY_ <= -10) n.flags |= State::kGateLowered;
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
      } else if (other == kIdExit) {
        isWin_ = true;
      } else if (isWin_) {
        // Out through the exit, the explorer has left the board: nothing
        // there loses the level any more.
      } else if (other >= kIdTrap && other < kIdKey) {
        isDeath_ = true;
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
        if (paths_) (*paths_)[static_cast<std::size_t>(m.index)].push_back(static_cast<std::uint8_t>(other));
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
    // Catches are by cell name, mid-step included; nobody catches an explorer
    // gone through the exit. A mummy lifted this turn keeps the name it had:
    // the explorer's only if it caught it already.
    if (m.onBlock >= 0 && m.onBlock == ex_.onBlock && !isWin_) isDeath_ = true;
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
  MummyPaths* paths_;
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
  FrameSim sim(b, s, nullptr);
  return sim.run(m);
}

TurnResult traceTurnFrames(const Board& b, const State& s, Move m, MummyPaths& paths) {
  for (auto& p : paths) p.clear();
  FrameSim sim(b, s, &paths);
  return sim.run(m);
}

}  // namespace sandtomb::solver
