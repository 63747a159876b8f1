#include <gtest/gtest.h>

#include <string>

#include "crowded_level.h"
#include "drawn_level.h"
#include "levelfile/level_file.h"
#include "solver/generator.h"
#include "solver/solver.h"
#include "solver/turn_model.h"

namespace sandtomb::solver {
namespace {

std::string withDigit(std::string text, char from, char to) {
  for (char& c : text)
    if (c == from) c = to;
  return text;
}

TEST(ChaseDecision, EveryRowOfTheOutcomeTableForBothAxisOrders) {
  constexpr std::uint8_t open = 0;
  struct Case {
    const char* what;
    std::uint8_t walls;
    int dx, dz;  // explorer minus mummy
    Chase xFirst, zFirst;
  } cases[] = {
      {"two left, one up, open", open, -2, 1, Chase::Left, Chase::Up},
      {"level on z, three left, wall left", kWallLeft, -3, 0, Chase::Blocked, Chase::Blocked},
      {"left and down, walls left and down, open up", kWallLeft | kWallDown, -1, -1, Chase::Blocked, Chase::Blocked},
      {"same column above, wall up", kWallUp, 0, 2, Chase::Blocked, Chase::Blocked},
      {"first-axis side walled, second open", kWallRight, 2, 1, Chase::Up, Chase::Up},
      {"z-first side walled, x open", kWallUp, 2, 1, Chase::Right, Chase::Right},
      {"level on x, below, open", open, 0, -3, Chase::Down, Chase::Down},
      {"level on z, right, open", open, 4, 0, Chase::Right, Chase::Right},
      {"level on x, below, walled", kWallDown, 0, -1, Chase::Blocked, Chase::Blocked},
      {"both towards walled, away open", kWallRight | kWallUp, 1, 1, Chase::Blocked, Chase::Blocked},
      {"walled up and down, left walled", kWallLeft | kWallUp | kWallDown, -1, 1, Chase::Blocked, Chase::Blocked},
      {"on the mummy's cell", open, 0, 0, Chase::Nothing, Chase::Nothing},
      {"on the cell, walled in", 15, 0, 0, Chase::Nothing, Chase::Nothing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chaseDecision(true, c.walls, 5, 5, 5 + c.dx, 5 + c.dz), c.xFirst) << c.what;
    EXPECT_EQ(chaseDecision(false, c.walls, 5, 5, 5 + c.dx, 5 + c.dz), c.zFirst) << c.what;
  }
}

const char* kOpen =
    "+-+-+-+-+-+-+-+-+\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . M . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . E . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+-+-+-+-+-+-+-+X+\n";

TEST(TurnModel, EachKindChasesByItsOwnAxisAndStepCount) {
  // The explorer is two columns to the left (-x) and one row up (+z).
  struct Case {
    char kind;
    int line, col;  // where the mummy ends, in the drawing
  } cases[] = {{'1', 1, 3}, {'2', 2, 2}, {'3', 1, 4}, {'4', 2, 3}};
  for (const Case& c : cases) {
    const Board b = boardOf(withDigit(kOpen, 'M', c.kind));
    for (auto play : {&playTurn, &simulateTurnFrames}) {
      const TurnResult r = play(b, b.start, Move::Wait);
      ASSERT_EQ(r.outcome, Outcome::Going) << c.kind;
      EXPECT_EQ(r.next.mummy[0], drawn(b, c.line, c.col)) << "kind " << c.kind;
      EXPECT_EQ(r.next.explorer, b.start.explorer);
    }
  }
}

TEST(TurnModel, WalledMummiesSpendBlockedSteps) {
  // Explorer three cells to the left (drawing right) in the same row; the
  // mummy's left side is walled.
  const std::string text =
      "+-+-+-+-+-+-+-+-+\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. M|. . E . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . . . .|\n"
      "+-+-+-+-+-+-+-+X+\n";
  for (char kind : {'1', '2', '3', '4'}) {
    const Board b = boardOf(withDigit(text, 'M', kind));
    for (auto play : {&playTurn, &simulateTurnFrames}) {
      const TurnResult r = play(b, b.start, Move::Wait);
      ASSERT_EQ(r.outcome, Outcome::Going);
      EXPECT_EQ(r.next.mummy[0], b.start.mummy[0]) << kind;
      EXPECT_TRUE(r.blocked) << kind;
    }
  }
}

// Row of the drawing: E at the far left, then a one-step and a two-step
// mummy whose way towards the explorer (drawing left, board +x) differs.
std::string rowLevel(const std::string& row) {
  std::string t = "+-+-+-+-+-+-+-+-+\n|" + row + "|\n";
  for (int i = 0; i < 7; ++i) t += "+ + + + + + + + +\n|. . . . . . . .|\n";
  return t + "+-+-+-+-+-+-+-+X+\n";
}

TEST(TurnModel, TwoStepMummyLiftsAOneStepMummyOutOfPlay) {
  // The kind-1 mummy is walled towards the explorer and blocked; the kind-3
  // mummy walks into its cell and lifts it to height 100.
  const Board b = boardOf(rowLevel("E . . . 1|3 . ."));
  const Board open = boardOf(rowLevel("E . . . 1 3 . ."));
  for (auto play : {&playTurn, &simulateTurnFrames}) {
    // A wall between them: nothing meets.
    TurnResult r = play(b, b.start, Move::Wait);
    ASSERT_EQ(r.outcome, Outcome::Going);
    EXPECT_EQ(r.next.removed, 0);
    // Open: the kind-1 steps first, the kind-3 follows two cells and touches it.
    r = play(open, open.start, Move::Wait);
    ASSERT_EQ(r.outcome, Outcome::Going);
    EXPECT_EQ(r.next.removed, 0b01);
    EXPECT_TRUE(r.removal);
    EXPECT_EQ(r.next.mummy[1], drawn(open, 0, 3));
  }
  // Once lifted, the kind-1 mummy catches nobody: the explorer may walk
  // through the cell where it was lifted.
  TurnResult r = playTurn(open, open.start, Move::Wait);
  const TurnResult through = playTurn(open, r.next, Move::Right);  // away along the row? (board +x)
  EXPECT_NE(through.outcome, Outcome::Dead);
}

TEST(TurnModel, OneStepMummiesThatMeetBothStay) {
  // Two kind-1 mummies converge on the cell below-left of the explorer.
  const std::string text =
      "+-+-+-+-+-+-+-+-+\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . . E .|\n"
      "+ + + + + + + + +\n"
      "|. . . . 1 . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . 1 . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . . . .|\n"
      "+-+-+-+-+-+-+-+X+\n";
  const Board b = boardOf(text);
  for (auto play : {&playTurn, &simulateTurnFrames}) {
    // First turn: the upper one steps towards the explorer's column (drawing right),
    // the lower one too; second turn they close in further.
    TurnResult r = play(b, b.start, Move::Wait);
    ASSERT_EQ(r.outcome, Outcome::Going);
    r = play(b, r.next, Move::Wait);
    ASSERT_EQ(r.outcome, Outcome::Going);
    EXPECT_EQ(r.next.removed, 0);
    EXPECT_EQ(r.next.mummy[0], drawn(b, 3, 6));
    EXPECT_EQ(r.next.mummy[1], drawn(b, 4, 6));
    r = play(b, r.next, Move::Wait);  // the lower one joins the upper one's old cell
    // ... and the first one steps onto the explorer: caught.
    EXPECT_EQ(r.outcome, Outcome::Dead);
  }
}

TEST(TurnModel, CatchesMidStepAndOnEntry) {
  struct Case {
    const char* row;
    Move move;
    Outcome outcome;
  } cases[] = {
      {"E . 3 . . . . .", Move::Wait, Outcome::Dead},   // second step enters the explorer's cell
      {"E 1 . . . . . .", Move::Wait, Outcome::Dead},   // one step is enough
      {"E . 1 . . . . .", Move::Wait, Outcome::Going},  // one cell short
      {". E 1 . . . . .", Move::Left, Outcome::Dead},   // walking into a mummy (board -x = drawing right)
      {"E . T . . . . .", Move::Wait, Outcome::Going},
      {"E T . . . . . .", Move::Left, Outcome::Dead},   // a trap
      {"E . . . . . 4 .", Move::Wait, Outcome::Going},
  };
  for (const Case& c : cases) {
    const Board b = boardOf(rowLevel(c.row));
    for (auto play : {&playTurn, &simulateTurnFrames}) {
      const TurnResult r = play(b, b.start, c.move);
      EXPECT_EQ(r.outcome, c.outcome) << c.row;
    }
  }
}

TEST(TurnModel, TheExitWinsWhateverTheMummiesDoNext) {
  // The exit is below the bottom-right cell of the drawing (column 0, row 7, Up).
  std::string t;
  auto rows = [&](const char* last) {
    t = "+-+-+-+-+-+-+-+-+\n";
    for (int i = 0; i < 7; ++i) t += "|. . . . . . . .|\n+ + + + + + + + +\n";
    t += std::string("|") + last + "|\n+-+-+-+-+-+-+-+X+\n";
  };
  rows(". . . . . . . E");
  Board b = boardOf(t);
  for (auto play : {&playTurn, &simulateTurnFrames}) {
    EXPECT_EQ(play(b, b.start, Move::Up).outcome, Outcome::Won);
    EXPECT_EQ(play(b, b.start, Move::Right).outcome, Outcome::Going);
  }
  // Mummies still chase the explorer's last cell and may step onto it in
  // the winning turn, mid-step or at its end: the explorer has left the
  // board by then, so the level is won. A wait instead is caught.
  struct Case {
    const char* row;
    int mummyEndsAt;  // drawing column
  } cases[] = {{". . . . . 3 . E", 7}, {". . . . . 4 . E", 7}, {". . . . . . 1 E", 7}, {". . . . 3 . . E", 6}};
  for (const Case& c : cases) {
    rows(c.row);
    b = boardOf(t);
    for (auto play : {&playTurn, &simulateTurnFrames}) {
      const TurnResult r = play(b, b.start, Move::Up);
      EXPECT_EQ(r.outcome, Outcome::Won) << c.row;
      EXPECT_EQ(r.next.mummy[0], drawn(b, 7, c.mummyEndsAt)) << c.row;
      if (c.mummyEndsAt == 7) {
        EXPECT_EQ(play(b, b.start, Move::Wait).outcome, Outcome::Dead) << c.row;
      }
    }
  }
  // The search takes the one step out.
  rows(". . . . . 3 . E");
  b = boardOf(t);
  EXPECT_EQ(solve(b).moves, "U");
}

const char* kGate =
    "+-+-+-+-+-+-+-+-+\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . K 1|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|E . . . . . . .|\n"
    "+G+ + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+-+-+-+-+-+-+-+X+\n";

TEST(TurnModel, KeyPlatesFlipTheGateAndTheExplorerSeesItAtOnce) {
  const Board b = boardOf(kGate);
  const int explorer = drawn(b, 6, 0);
  ASSERT_EQ(b.start.explorer, explorer);
  ASSERT_TRUE(b.start.flags & State::kGateClosed);
  for (auto play : {&playTurn, &simulateTurnFrames}) {
    // The explorer cannot pass the closed gate (board Up = drawing down).
    EXPECT_EQ(play(b, b.start, Move::Up).outcome, Outcome::Refused);
    // Waiting: the mummy steps onto the key plate (towards +x, drawing left) and opens the gate.
    const TurnResult r = play(b, b.start, Move::Wait);
    ASSERT_EQ(r.outcome, Outcome::Going);
    EXPECT_EQ(r.next.mummy[0], drawn(b, 2, 6));
    EXPECT_FALSE(r.next.flags & State::kGateClosed);
    EXPECT_TRUE(r.next.flags & State::kGateLowered);
    // The mummy opened it since the explorer's last step: it goes through.
    const TurnResult through = play(b, r.next, Move::Up);
    ASSERT_EQ(through.outcome, Outcome::Going);
    EXPECT_EQ(through.next.explorer, drawn(b, 7, 0));
  }
  // The explorer steps onto a plate itself: the gate opens at once.
  const std::string own = withDigit(withDigit(kGate, '1', '.'), 'K', '.');
  std::string text = own;
  text.replace(text.find("|E ."), 4, "|E K");
  const Board k = boardOf(text);
  for (auto play : {&playTurn, &simulateTurnFrames}) {
    const TurnResult r = play(k, k.start, Move::Left);
    ASSERT_EQ(r.outcome, Outcome::Going);
    EXPECT_FALSE(r.next.flags & State::kGateClosed);
    const TurnResult back = play(k, r.next, Move::Right);  // off the plate: nothing flips
    ASSERT_EQ(back.outcome, Outcome::Going);
    EXPECT_FALSE(back.next.flags & State::kGateClosed);
    EXPECT_EQ(play(k, back.next, Move::Up).outcome, Outcome::Going);  // through the open gate
  }
}

TEST(TurnModel, AGateOpenedByAFirstStepCountsForTheSecondDecision) {
  // The kind-3 mummy steps onto the key plate (frame D + 6 of its walk); its
  // second decision, on D + 11, already sees the gate below it open.
  const std::string text =
      "+-+-+-+-+-+-+-+-+\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. . 3 K . . . .|\n"
      "+ + + +G+ + + + +\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . E . . . .|\n"
      "+-+-+-+-+-+-+-+X+\n";
  const Board b = boardOf(text);
  const Board noKey = boardOf(withDigit(text, 'K', '.'));
  for (auto play : {&playTurn, &simulateTurnFrames}) {
    TurnResult r = play(b, b.start, Move::Wait);
    ASSERT_EQ(r.outcome, Outcome::Going);
    EXPECT_EQ(r.next.mummy[0], drawn(b, 6, 3));
    EXPECT_FALSE(r.next.flags & State::kGateClosed);
    r = play(noKey, noKey.start, Move::Wait);
    ASSERT_EQ(r.outcome, Outcome::Going);
    EXPECT_EQ(r.next.mummy[0], drawn(b, 5, 3));  // blocked by the closed gate
    EXPECT_TRUE(r.blocked);
  }
}

// A random level of any size with up to `mummies` mummies of any kinds, a
// few traps and often a gate.
LevelDesc randomMix(Rng& rng, int mummies) {
  GenOptions o;
  o.size = 8 + 2 * rng.below(3);
  mummies = 1 + rng.below(mummies);
  for (int i = 0; i < mummies; ++i) o.kinds += static_cast<char>('1' + rng.below(4));
  o.traps = rng.below(3);
  o.gate = rng.chance(50);
  o.keys = 1 + rng.below(3);
  o.wallKeep = 20 + rng.below(60);
  return randomLevel(o, rng);
}

// The fast path must agree with the frame-by-frame rules everywhere: random
// levels of every size and piece mix, random walks through their states.
TEST(TurnModel, FastPathAgreesWithFrameByFrameRules) {
  Rng rng(12345);
  int slow = 0, compared = 0;
  for (int level = 0; level < 400; ++level) {
    // Every eighth level may have up to eight mummies: states of two words.
    LevelDesc l = randomMix(rng, level % 8 == 7 ? 8 : 4);
    if (rng.chance(50)) crowd(l, rng);
    Board b;
    ASSERT_EQ(prepareBoard(l, b), "");
    State s = b.start;
    MummyTurns turns(b);
    for (int turn = 0; turn < 40; ++turn) {
      TurnResult all[5];
      playTurns(turns, s, all);
      for (int m = 0; m < 5; ++m) {
        const TurnResult fast = playTurn(b, s, static_cast<Move>(m));
        // The search's five-at-once form must give the same turns.
        ASSERT_EQ(all[m].outcome, fast.outcome) << writeLevel(l) << "turn " << turn << " move " << m;
        if (fast.outcome == Outcome::Going || fast.outcome == Outcome::Won) {
          ASSERT_EQ(all[m].next, fast.next) << writeLevel(l) << "turn " << turn << " move " << m;
          EXPECT_EQ(all[m].removal, fast.removal);
          EXPECT_EQ(all[m].blocked, fast.blocked);
        }
        const TurnResult ref = simulateTurnFrames(b, s, static_cast<Move>(m));
        ++compared;
        slow += fast.slow;
        ASSERT_EQ(fast.outcome, ref.outcome) << writeLevel(l) << "turn " << turn << " move " << m;
        if (ref.outcome == Outcome::Going || ref.outcome == Outcome::Won) {
          ASSERT_EQ(fast.next, ref.next) << writeLevel(l) << "turn " << turn << " move " << m;
          EXPECT_EQ(fast.removal, ref.removal);
        }
      }
      // Walk on by a random move that keeps the game going.
      int tries = 0;
      TurnResult r;
      do r = playTurn(b, s, static_cast<Move>(rng.below(5)));
      while (r.outcome != Outcome::Going && ++tries < 10);
      if (r.outcome != Outcome::Going) break;
      s = r.next;
    }
  }
  EXPECT_GT(compared, 10000);
  EXPECT_GT(slow, 0);  // the interacting cases were exercised
}

TEST(Solver, FewestTurnsAndUnwinnableLevels) {
  // No mummy: walk to the exit (board -x is drawing right, exit below the last cell).
  Board b = boardOf(rowLevel(". . . . E . . ."));
  Solution s = solve(b);
  ASSERT_TRUE(s.won);
  EXPECT_EQ(s.turns(), 3 + 7 + 1);
  EXPECT_EQ(replay(b, s.moves).outcome, Outcome::Won);
  // Walled in: no win.
  b = boardOf(rowLevel(". . . .|E|. . .").replace(18 * 2 + 9, 1, "-"));
  s = solve(b);
  EXPECT_FALSE(s.won);
  EXPECT_TRUE(s.exhausted);
  // A mummy must be dodged: the solver's answer replays to a win.
  b = boardOf(withDigit(kOpen, 'M', '1'));
  s = solve(b);
  ASSERT_TRUE(s.won);
  EXPECT_EQ(replay(b, s.moves).outcome, Outcome::Won);
}

// The game's compact search finds what the search's own does, state for
// state, from the start and from states met along the way, won or not.
TEST(Solver, TheCompactSearchFindsTheSame) {
  Rng rng(77);
  int won = 0, lost = 0;
  for (int level = 0; level < 60; ++level) {
    const LevelDesc l = randomMix(rng, level % 6 == 5 ? 7 : 4);
    Board b;
    ASSERT_EQ(prepareBoard(l, b), "");
    SolveOptions limit;
    limit.maxStates = 20'000;
    State s = b.start;
    for (int turn = 0; turn < 8; ++turn) {
      const Solution fast = solveFrom(b, s, limit), compact = solveCompactly(b, s, limit);
      ASSERT_EQ(compact.moves, fast.moves) << writeLevel(l) << "turn " << turn;
      EXPECT_EQ(compact.won, fast.won);
      EXPECT_EQ(compact.exhausted, fast.exhausted);
      EXPECT_EQ(compact.seen, fast.seen);
      (fast.won ? won : lost) += 1;
      const TurnResult r = playTurn(b, s, static_cast<Move>(rng.below(5)));
      if (r.outcome != Outcome::Going) break;
      s = r.next;
    }
  }
  EXPECT_GT(won, 20);
  EXPECT_GT(lost, 5);
}

}  // namespace
}  // namespace sandtomb::solver
