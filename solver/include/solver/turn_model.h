// The game's rules at the grain of whole turns: the explorer steps or waits,
// then every mummy takes its one or two steps, with the same decisions,
// walls, gate flips, removals and catches as the frame-by-frame game.
//
// Three forms share the chase decision and give the same turns, one file
// each in src/ (what they share is in turn_shared.cpp):
//  - simulateTurnFrames() (turn_frames.cpp) replays a turn frame by frame
//    (positions in world units, trigger contacts, per-frame steps in the
//    game's order). It is the readable statement of the rules.
//  - playTurn() (turn_tables.cpp) computes one turn from cell-level tables,
//    and hands what they cannot settle (arrivals on two key plates at once,
//    a step off the board) to simulateTurnFrames().
//  - playTurns() (turn_search.cpp) computes a state's five moves at once
//    from whole-turn tables (MummyTurns) for the search, and hands a move in
//    which a mummy steps onto a key plate or off the board to playTurn().
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "levelfile/level_desc.h"

namespace sandtomb::solver {

inline constexpr int kMaxMummies = 12;
inline constexpr int kMaxCells = 144;  // 12 by 12

// Everything that can differ between two moments at which the explorer may
// act. Cells are row * size + col.
struct State {
  std::uint8_t explorer = 0;
  std::uint8_t flags = 0;     // kGateClosed | kGateLowered
  std::uint16_t removed = 0;  // bit i: mummy i lifted to height 100 (out of play)
  std::array<std::uint8_t, kMaxMummies> mummy{};  // cell of each mummy (0 when removed)

  static constexpr std::uint8_t kGateClosed = 1;   // the gate's wall flags are set
  static constexpr std::uint8_t kGateLowered = 2;  // the gate object rests at -10
  // The explorer needs no flag of its own: it sees the gate as it stands
  // whenever it may act.

  friend bool operator==(const State& a, const State& b) { return std::memcmp(&a, &b, sizeof(State)) == 0; }
};
static_assert(sizeof(State) == 16);

// Moves in the order the search tries them; the letters of `--moves`.
enum class Move : std::uint8_t { Up = 0, Down = 1, Left = 2, Right = 3, Wait = 4 };
inline constexpr char kMoveLetters[] = "UDLRW";

enum class Outcome : std::uint8_t {
  Refused,  // a wall (as the explorer sees it) is in the way: no turn passes
  Going,    // the turn passed and play goes on
  Won,      // the explorer went through the exit (what the mummies do then does not count)
  Dead,     // caught, or walked into a trap (isDeath)
  Stalled,  // the explorer's turn never comes back
};

struct TurnResult {
  Outcome outcome = Outcome::Going;
  State next;
  bool removal = false;  // a mummy was lifted out of play this turn
  bool blocked = false;  // some mummy spent a blocked step this turn
  bool slow = false;     // computed frame by frame
};

// A level prepared for the turn model.
struct Board {
  int size = 0;
  int cells = 0;
  std::array<std::uint8_t, kMaxCells> staticWalls{};  // every wall but the gate
  std::array<std::uint8_t, kMaxCells> gateBit{};      // the gate's wall bit on this cell
  std::array<bool, kMaxCells> trap{};
  std::array<std::int8_t, kMaxCells> keyIndex{};  // plate number in reading order, or -1
  std::vector<int> keyCells;
  std::vector<int> trapCells;
  int exitCell = 0;
  Dir exitSide = Dir::Up;
  bool hasGate = false;
  int mummies = 0;
  std::array<std::uint8_t, kMaxMummies> kind{};
  bool anyTwoStep = false;
  bool anyOneStep = false;
  State start;

  // The chase decision from every cell, for both axis orders and both gate
  // states, by the signs of the explorer's offset: (destination << 3 | dir),
  // or kChaseBlocked, kChaseNothing, kChaseOffBoard.
  static constexpr std::int16_t kChaseBlocked = -1, kChaseNothing = -2, kChaseOffBoard = -3;
  std::array<std::array<std::int16_t, 9>, kMaxCells> chase[2][2];

  std::uint8_t walls(int cell, bool gateClosed) const {
    const auto c = static_cast<std::size_t>(cell);
    return static_cast<std::uint8_t>(staticWalls[c] | (gateClosed ? gateBit[c] : 0));
  }
  std::array<std::uint8_t, kMaxCells> colOf{}, rowOf{};
  int col(int cell) const { return colOf[static_cast<std::size_t>(cell)]; }
  int row(int cell) const { return rowOf[static_cast<std::size_t>(cell)]; }
  // The neighbouring cell across `d`, or -1 off the board.
  int neighbour(int cell, Dir d) const {
    return next[static_cast<std::size_t>(cell)][static_cast<std::size_t>(d)];
  }
  std::array<std::array<std::int16_t, 4>, kMaxCells> next{};  // -1 off the board

  // The same turns as tables for playTurns(), so that a turn is loads and
  // comparisons rather than branches. A mummy's step from a cell, for both
  // axis orders and gate states, by the signs of the explorer's offset: the
  // cell it ends on (its own when blocked), with kStepBlocked, or
  // kStepUnusual when it steps onto a key plate or off the board.
  // The step's direction (4 for none) sits at kStepDirShift.
  static constexpr std::uint16_t kStepBlocked = 1 << 8, kStepUnusual = 1 << 9;
  static constexpr int kStepDirShift = 12;
  std::array<std::array<std::uint16_t, 9>, kMaxCells> step[2][2];
  // The explorer's five moves from a cell, with the gate closed or not: the
  // cell it ends on, with the flags below.
  // kMoveUnusual and kMoveDies are the bits of a mummy turn's kUnusual and
  // kCatches (MummyTurns), so that playTurns() merges them with the mummies'.
  static constexpr std::uint32_t kMoveUnusual = 1u << 17, kMoveDies = 1u << 18, kMoveRefused = 1u << 20,
                                 kMoveWins = 1u << 21, kMoveFlipsGate = 1u << 22;
  std::array<std::array<std::array<std::uint32_t, 5>, 2>, kMaxCells> explorerMove{};
  // The index into `step` for a mummy's cell and the explorer's cell.
  std::array<std::array<std::uint8_t, kMaxCells>, kMaxCells> towards{};
};

// Prepares a level; returns an empty string or the reason it cannot be
// modelled (more than kMaxMummies mummies).
std::string prepareBoard(const LevelDesc& level, Board& out);

// The chase decision of a mummy: one step towards the explorer by its kind's
// first axis, or a blocked step, or nothing when the explorer stands on its
// cell. `walls` are the wall flags of the mummy's cell.
enum class Chase : std::uint8_t { Up = 0, Down = 1, Left = 2, Right = 3, Blocked = 4, Nothing = 5 };
Chase chaseDecision(bool xAxisFirst, std::uint8_t walls, int mx, int mz, int ex, int ez);
inline bool isTwoStep(int kind) { return kind >= 3; }
inline bool xAxisFirst(int kind) { return kind == 1 || kind == 3; }

// The cells each mummy enters in a turn, in the order entered: none for a
// mummy that stays (blocked, or out of play), one or two for one that steps,
// fewer when the turn ends early (a catch) or the mummy is lifted out of play.
using MummyPaths = std::array<std::vector<std::uint8_t>, kMaxMummies>;

// The turn, frame by frame; the second form also says where each mummy went.
TurnResult simulateTurnFrames(const Board& b, const State& s, Move m);
TurnResult traceTurnFrames(const Board& b, const State& s, Move m, MummyPaths& paths);

// The same turn, fast. The search's form writes into `out`, so that the
// next state is stored once, in the two words the search reads it back as.
void playTurn(const Board& b, const State& s, Move m, TurnResult& out);
inline TurnResult playTurn(const Board& b, const State& s, Move m) {
  TurnResult r;
  playTurn(b, s, m, r);
  return r;
}

class MummyTurns;
void playTurns(MummyTurns& turns, const State& s, TurnResult (&out)[5]);

// The five moves from a state as the search reads them: each move's next
// state as the two words of a State (the second left alone for a board of
// at most four mummies, whose second word is zero), with `fallback` in
// place of a move that is refused or loses, so that the search need not
// look at outcomes; and which moves win.
struct Successors {
  std::uint64_t words[5][2];
  std::uint8_t won = 0;  // bit per move
};
void playTurns(MummyTurns& turns, const State& s, const std::uint64_t (&fallback)[2], Successors& out);

// The same with every outcome and what happened, for the form below.
struct SuccessorsInFull : Successors {
  Outcome outcome[5];
  std::uint8_t removal = 0;  // bit per move: a mummy was lifted out of play
  std::uint8_t blocked = 0;  // bit per move: some mummy spent a blocked step
};

// A mummy's whole turn as playTurns() reads it, one word a mummy and move.
// A one-step mummy's turn depends only on which way the explorer lies, so
// it comes from nine turns a cell; a two-step mummy's second step depends
// on the explorer's very cell, so its turns come from a row by explorer
// cell, worked out as the search first asks for them. Rows are made only
// for the cells two-step mummies stand on.
class MummyTurns {
 public:
  explicit MummyTurns(const Board& b);

  // A turn: the cell it ends on, the touch table's index of its steps, flags.
  static constexpr std::uint32_t kCellMask = 0xFF;
  static constexpr int kStepsShift = 8;
  static constexpr std::uint32_t kStepsMask = 0x7F;
  static constexpr std::uint32_t kBlocked = 1u << 16;  // some step was blocked
  static constexpr std::uint32_t kUnusual = 1u << 17;  // onto a key plate or off the board
  static constexpr std::uint32_t kCatches = 1u << 18;  // on the explorer's cell at some point, lift or not
  // One-step turns: the cell whose entering catches the explorer, 0xFF for
  // none.
  static constexpr int kCatchCellShift = 24;
  // Two-step rows: never 0 once worked out.
  static constexpr std::uint32_t kFilled = 1u << 31;

  // A one-step mummy of `kind` on `cell`: its nine turns, by the signs of
  // the explorer's offset (Board::towards), for the gate open or closed.
  const std::uint32_t* oneStepTurns(int kind, int cell, bool closed) const {
    return oneStep_[xAxisFirst(kind) ? 0 : 1][closed][static_cast<std::size_t>(cell)].data();
  }
  // The turns of a two-step mummy of `kind` on `cell`:
  // [closed * cells + explorer cell], 0 where not worked out yet.
  std::uint32_t* row(int kind, int cell) {
    std::uint32_t*& r = rowOf_[static_cast<std::size_t>(kind)][static_cast<std::size_t>(cell)];
    if (r == nullptr) [[unlikely]]
      r = newRow();
    return r;
  }
  // Works out one two-step turn and keeps it in its row.
  std::uint32_t fill(std::uint32_t* row, int kind, int cell, bool closed, int explorer) const;
  // Turns that do nothing, for a mummy out of play: nine, or a row.
  const std::uint32_t* oneStepOutOfPlay() const { return outOfPlay_.data(); }
  std::uint32_t* twoStepOutOfPlay() { return outOfPlay_.data(); }

  const Board& board() const { return b_; }
  // The mummies by index, one-step and two-step: every pair of one of
  // each may touch.
  int oneStepCount() const { return oneStepCount_; }
  int twoStepCount() const { return twoStepCount_; }
  int oneStep(int a) const { return oneStepIndex_[static_cast<std::size_t>(a)]; }
  int twoStep(int k) const { return twoStepIndex_[static_cast<std::size_t>(k)]; }

 private:
  friend void playTurns(MummyTurns& turns, const State& s, const std::uint64_t (&fallback)[2], Successors& out);
  friend void playTurns(MummyTurns& turns, const State& s, TurnResult (&out)[5]);
  std::uint32_t* newRow();
  const Board& b_;
  // The five-move form for this board's mix of mummies and gate.
  void (*expand_)(MummyTurns&, const State&, const std::uint64_t (&)[2], Successors&) = nullptr;
  void (*expandInFull_)(MummyTurns&, const State&, const std::uint64_t (&)[2], SuccessorsInFull&) = nullptr;
  std::array<std::array<std::uint32_t, 9>, kMaxCells> oneStep_[2][2];
  std::array<std::array<std::uint32_t*, kMaxCells>, 5> rowOf_{};  // by kind and cell
  // Rows come in blocks that never move, zeroed as they are made.
  std::vector<std::unique_ptr<std::uint32_t[]>> blocks_;
  int rowsLeft_ = 0;
  std::vector<std::uint32_t> outOfPlay_;
  std::array<int, kMaxMummies> oneStepIndex_{}, twoStepIndex_{};
  int oneStepCount_ = 0, twoStepCount_ = 0;
};

// All five moves from one state, in Move order, with the same outcomes and
// next states as playTurn() (the form above, for the search, gives the same
// turns). The mummies are read once for all five moves;
// a turn in which a mummy steps onto a key plate or off the board goes
// through playTurn().
void playTurns(MummyTurns& turns, const State& s, TurnResult (&out)[5]);

// Canonical form: fields that cannot matter are cleared.
State normalized(const Board& b, State s);

}  // namespace sandtomb::solver
