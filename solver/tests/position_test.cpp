// A level in play and the solver's answers about it, on boards drawn here.
#include <gtest/gtest.h>

#include <string>

#include "drawn_level.h"
#include "solver/position.h"

namespace sandtomb::solver {
namespace {

// A corridor along the bottom of the drawing with the exit below its left
// end: four moves to the left and out. The two-step mummy behind gains a
// cell a turn, so the explorer has no turn to spare: after a wait it is
// caught whatever it does, and after two it is caught at once.
const char* kCorridor =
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
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+-+-+-+-+-+-+-+-+\n"
    "|. . . E . . . 3|\n"
    "+X+-+-+-+-+-+-+-+\n";

// The drawing's left is the board's Right.
constexpr Move kTowardsExit = Move::Right;

TEST(Position, UndoTakesBackTurnsAndRedoRemembersThemUntilANewMove) {
  const Board b = boardOf(kCorridor);
  Position p(b);
  ASSERT_EQ(p.play(kTowardsExit), Outcome::Going);
  const State afterOne = p.state();
  ASSERT_EQ(p.play(Move::Wait), Outcome::Going);
  EXPECT_EQ(p.turns(), 2);
  EXPECT_EQ(p.moves(), "RW");

  ASSERT_TRUE(p.undo());
  ASSERT_TRUE(p.undo());
  EXPECT_EQ(p.state(), b.start);
  EXPECT_EQ(p.undone(), "WR") << "the first move undone is the last to play again";
  EXPECT_FALSE(p.undo()) << "nothing before the start";

  // Playing the next undone move by hand is its redo: the rest stays.
  ASSERT_EQ(p.play(kTowardsExit), Outcome::Going);
  EXPECT_EQ(p.state(), afterOne);
  EXPECT_EQ(p.undone(), "W");
  // Any other move forgets what was undone.
  ASSERT_EQ(p.play(kTowardsExit), Outcome::Going);
  EXPECT_EQ(p.undone(), "");

  // A move into a wall is no turn.
  EXPECT_EQ(p.play(Move::Up), Outcome::Refused);
  EXPECT_EQ(p.turns(), 2);
}

TEST(Position, ALostTurnIsTakenBackAsThoughItWasNeverPlayed) {
  const Board b = boardOf(kCorridor);
  Position p(b);
  ASSERT_EQ(p.play(Move::Wait), Outcome::Going);
  const State afterWait = p.state();
  ASSERT_TRUE(p.undo());
  ASSERT_EQ(p.play(kTowardsExit), Outcome::Going);  // forgets the undone wait
  ASSERT_TRUE(p.undo());
  EXPECT_EQ(p.undone(), std::string(1, kMoveLetters[static_cast<int>(kTowardsExit)]));

  ASSERT_EQ(p.play(Move::Wait), Outcome::Going);
  EXPECT_EQ(p.state(), afterWait);
  ASSERT_EQ(p.play(Move::Wait), Outcome::Dead);
  EXPECT_EQ(p.phase(), Position::Phase::Lost);
  EXPECT_EQ(p.turns(), 2) << "the losing turn counts, as the explorer's move counter does";
  EXPECT_EQ(p.play(kTowardsExit), Outcome::Refused) << "no turn after a loss";
  EXPECT_EQ(p.afterUndos(1), afterWait);
  EXPECT_EQ(p.afterUndos(2), b.start);
  EXPECT_EQ(p.afterUndos(3), std::nullopt);

  ASSERT_TRUE(p.undo());
  EXPECT_EQ(p.phase(), Position::Phase::Playing);
  EXPECT_EQ(p.state(), afterWait);
  EXPECT_EQ(p.turns(), 1);
}

TEST(Advisor, HintsLeadToAFewestTurnWinAndOtherwiseCountTheUndosBack) {
  const Board b = boardOf(kCorridor);
  Advisor a(b);
  Position p(b);
  Hint h = a.hint(p);
  ASSERT_EQ(h.kind, Hint::Kind::Move);
  EXPECT_EQ(h.move, kTowardsExit);
  EXPECT_EQ(h.turns, 4);
  EXPECT_EQ(a.undosToWin(p), 0);

  // One wait too many, then another: each position back is counted.
  ASSERT_EQ(p.play(Move::Wait), Outcome::Going);
  EXPECT_EQ(a.undosToWin(p), 1);
  h = a.hint(p);
  EXPECT_EQ(h.kind, Hint::Kind::Undo);
  EXPECT_EQ(h.undos, 1);
  ASSERT_EQ(p.play(Move::Wait), Outcome::Dead);
  h = a.hint(p);
  EXPECT_EQ(h.kind, Hint::Kind::Undo);
  EXPECT_EQ(h.undos, 2) << "the loss panel's undo, then one more";

  // Taken back, the hints win in the fewest turns.
  ASSERT_TRUE(p.undo());
  ASSERT_TRUE(p.undo());
  int turns = 0;
  for (; p.phase() == Position::Phase::Playing && turns < 10; ++turns) {
    h = a.hint(p);
    ASSERT_EQ(h.kind, Hint::Kind::Move);
    EXPECT_EQ(h.turns, 4 - turns);
    p.play(h.move);
  }
  EXPECT_EQ(p.phase(), Position::Phase::Won);
  EXPECT_EQ(turns, 4);
  EXPECT_EQ(a.hint(p).kind, Hint::Kind::Over);
}

TEST(Advisor, ALevelWithNoWinHasNoPositionToGoBackTo) {
  // The explorer is walled into its cell.
  std::string walled = kCorridor;
  walled.replace(walled.find("|. . . E . . . 3|"), 17, "|. . .|E|. . . 3|");
  const Board b = boardOf(walled);
  Advisor a(b);
  Position p(b);
  EXPECT_EQ(a.hint(p).kind, Hint::Kind::NoWin);
  bool gaveUp = true;
  EXPECT_EQ(a.undosToWin(p, &gaveUp), std::nullopt);
  EXPECT_FALSE(gaveUp);
  EXPECT_EQ(a.winnable(b.start), false);
}

TEST(Threat, TheCellsEachMummyWouldEnterForEachMove) {
  // A two-step mummy that closes in across the screen first, a one-step one
  // below the explorer, and a wall on the explorer's left.
  const Board b = boardOf(
      "+-+-+-+-+-+-+-+-+\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. 3 . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . .|E . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . 1 . . .|\n"
      "+ + + + + + + + +\n"
      "|. . . . . . . .|\n"
      "+-+-+-+-+-+-+-+X+\n");
  const Threat t = threatOf(b, b.start);
  const auto& wait = t.moves[static_cast<int>(Move::Wait)];
  ASSERT_EQ(wait.outcome, Outcome::Going);
  EXPECT_EQ(wait.paths[0], (std::vector<std::uint8_t>{static_cast<std::uint8_t>(drawn(b, 1, 2)),
                                                      static_cast<std::uint8_t>(drawn(b, 1, 3))}));
  EXPECT_EQ(wait.paths[1], std::vector<std::uint8_t>{static_cast<std::uint8_t>(drawn(b, 5, 4))});
  // Down the drawing (the board's Up) is into the one-step mummy's way.
  const auto& down = t.moves[static_cast<int>(Move::Up)];
  EXPECT_EQ(down.outcome, Outcome::Dead);
  EXPECT_EQ(down.paths[1], std::vector<std::uint8_t>{static_cast<std::uint8_t>(drawn(b, 5, 4))});
  // The wall refuses the step to the left of the drawing (the board's Right).
  const auto& walled = t.moves[static_cast<int>(Move::Right)];
  EXPECT_EQ(walled.outcome, Outcome::Refused);
  EXPECT_TRUE(walled.paths[0].empty() && walled.paths[1].empty());
  // To the right, away from both: the two-step mummy follows along the row.
  const auto& away = t.moves[static_cast<int>(Move::Left)];
  EXPECT_EQ(away.outcome, Outcome::Going);
  EXPECT_EQ(away.paths[0], (std::vector<std::uint8_t>{static_cast<std::uint8_t>(drawn(b, 1, 2)),
                                                      static_cast<std::uint8_t>(drawn(b, 1, 3))}));
}

}  // namespace
}  // namespace sandtomb::solver
