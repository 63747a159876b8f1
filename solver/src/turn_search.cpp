// The turn model's five-move form for the search, playTurns(): all five
// moves of a state at once from whole-turn tables (MummyTurns), unrolled for
// each mix of mummies, handing a move with a step onto a key plate or off
// the board to playTurn() (turn_tables.cpp). The test
// FastPathAgreesWithFrameByFrameRules (tests/turn_model_test.cpp) holds it to
// playTurn() and to the frame replay (turn_frames.cpp).
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "turn_shared.h"

namespace sandtomb::solver {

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
  const auto& moves = b.explorerMove[s.explorer][closedBefore];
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
    // A one-step mummy touched by a two-step mummy leaves play; one that
    // enters the explorer's cell has caught it by then (playTurn() says why).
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
    if constexpr (Gate) gate = gateAfter[flips];
    word0 |= static_cast<std::uint64_t>(e) | static_cast<std::uint64_t>(gate) << 8;
    // Kept unless refused or caught, as arithmetic: a branch here is a coin
    // toss. A refused move never wins (its table entry has one flag or the
    // other); a move into the exit wins whoever reaches its last cell.
    static_assert(Board::kMoveWins == 1u << 21 && Board::kMoveRefused == 1u << 20);
    const unsigned wins = em >> 21 & 1;
    const unsigned lost = (dead & ~wins) | (em >> 20 & 1);
    const std::uint64_t keep = static_cast<std::uint64_t>(lost) - 1;
    out.words[mv][0] = (word0 & keep) | (fallback[0] & ~keep);
    if (kFull || !kOneWord) out.words[mv][1] = (word1 & keep) | (fallback[1] & ~keep);
    out.won |= static_cast<std::uint8_t>(wins << mv);
    if constexpr (kFull) {
      // By refused, caught and won.
      static constexpr Outcome kOutcomes[8] = {Outcome::Going,   Outcome::Won,     Outcome::Dead,    Outcome::Won,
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
