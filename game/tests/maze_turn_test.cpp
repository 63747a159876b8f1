// The explorer's steps, the controls, the turn handshake with the mummies,
// meetings between mummies, catches, traps and the exit, on drawn boards.
#include <gtest/gtest.h>

#include <string>

#include "maze_fixture.h"

namespace sandtomb::test {
namespace {

// The explorer at column 0, row 0; a two-step mummy at column 2, row 3.
constexpr const char* kOpenFieldTwoStep = R"(
+-+-+-+-+-+-+-+-+
|. . . . . . . E|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . 3 . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+-+-+-+-+-+-+-+X+
)";

// The same with a one-step mummy at column 3, row 0 as well.
constexpr const char* kOneStepAndTwoStep = R"(
+-+-+-+-+-+-+-+-+
|. . . . 1 . . E|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . 3 . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+-+-+-+-+-+-+-+X+
)";

TEST(MazeExplorer, StepTakesTenMovingFramesAndEndsOnTheEleventh) {
  Maze m(kOpenFieldTwoStep);
  Player_Script& p = m.player();
  ASSERT_EQ(p.OnBlock, "Block_0_0");
  ASSERT_TRUE(p.isWallLeft);  // the border, on the starting cell only

  m.press('R');
  bool enteredNextCellMidStep = false;
  for (int f = 1; f <= 10; ++f) {
    m.frames();
    SCOPED_TRACE(f);
    EXPECT_EQ(m.explorer().position().x, 5.0f + static_cast<float>(f));
    EXPECT_TRUE(p.imMoving);
    EXPECT_EQ(p.Move, 0);
    EXPECT_EQ(m.explorer().eulerAngles().y, 90.0f);
    if (p.PlayerPosX == 1) {
      enteredNextCellMidStep = true;
      EXPECT_EQ(p.OnBlock, "Block_1_0");
      EXPECT_TRUE(p.isWallLeft) << "walls keep describing the starting cell until the step ends";
    }
  }
  EXPECT_TRUE(enteredNextCellMidStep);

  m.frames();  // the 11th: the step ends without moving
  EXPECT_EQ(m.explorer().position().x, 15.0f);
  EXPECT_EQ(m.explorer().position().z, 5.0f);
  EXPECT_FALSE(p.imMoving);
  EXPECT_FALSE(p.isWallLeft);
  EXPECT_EQ(p.Move, 1);
  EXPECT_FALSE(p.PlayerTurn);
  EXPECT_FALSE(p.PlayerTurn1);
  // Every stop line now starts from the new cell.
  EXPECT_EQ(m.object("ButtonUp").getComponent<ButtonUp>()->desPos, 14.5f);
  EXPECT_EQ(m.object("ButtonDown").getComponent<ButtonDown>()->desPos, -4.5f);
  EXPECT_EQ(m.object("ButtonLeft").getComponent<ButtonLeft>()->desPos, 5.5f);
  EXPECT_EQ(m.object("ButtonRight").getComponent<ButtonRight>()->desPos, 24.5f);
}

TEST(MazeExplorer, SidewaysStepsSnapToTheCellCentreButUpAndDownDoNot) {
  Maze m(kOpenFieldTwoStep);
  // A drift left by some earlier motion.
  m.explorer().setPosition({5.0f, 3.0f, 5.5f});
  m.object("ButtonUp").getComponent<ButtonUp>()->SetDesPos();
  ASSERT_TRUE(m.turn('U'));
  EXPECT_EQ(m.explorer().position().z, 15.5f) << "an Up step ends where the motion put it";
  ASSERT_TRUE(m.turn('R'));
  EXPECT_EQ(m.explorer().position().x, 15.0f);
  EXPECT_EQ(m.explorer().position().z, 15.0f) << "a sideways step snaps to the centre of the cell it entered";
}

TEST(MazeMummy, TwoStepMummyWalksBothStepsAndHandsBackOnTheTwentySecondFrame) {
  Maze m(kOpenFieldTwoStep);
  Player_Script& p = m.player();
  Mummy& mummy = m.mummy();
  ASSERT_EQ(m.object("EnemyTier3").tag(), "enemytier3");

  m.press('R');
  while (p.Move == 0) m.frames();  // the explorer's step ends on this frame
  ASSERT_FALSE(p.PlayerTurn);

  // Frame D: the explorer is one column left of the mummy: Left first.
  m.frames();
  EXPECT_TRUE(mummy.isMoveLeft);
  EXPECT_EQ(mummy.object().position().x, 24.0f);
  m.frames(9);  // D+9
  EXPECT_EQ(mummy.object().position().x, 15.0f);
  EXPECT_TRUE(mummy.imMoving);
  m.frames();  // D+10: the first step ends
  EXPECT_FALSE(mummy.imMoving);
  EXPECT_EQ(mummy.StepCount, 1.0f);
  EXPECT_EQ(mummy.Move, 0);
  EXPECT_EQ(mummy.EnemyPosX, 1);
  EXPECT_FALSE(p.PlayerTurn);
  m.frames();  // D+11: level with the explorer's column now, so Down
  EXPECT_TRUE(mummy.isMoveDown);
  EXPECT_EQ(mummy.object().position().z, 34.0f);
  EXPECT_EQ(mummy.object().eulerAngles().y, 180.0f);
  m.frames(10);  // D+21: the second step ends
  EXPECT_EQ(mummy.StepCount, 2.0f);
  EXPECT_EQ(mummy.Move, 1);
  EXPECT_EQ(mummy.object().position().z, 25.0f);
  EXPECT_FALSE(p.PlayerTurn);
  m.frames();  // D+22: the hand-back
  EXPECT_TRUE(p.PlayerTurn);
  EXPECT_EQ(mummy.StepCount, 0.0f);
  EXPECT_FALSE(mummy.EnemyTurn);
  EXPECT_EQ(mummy.MoveNo, 2) << "the turn's snapshot is taken";
}

TEST(MazeMummy, OneStepMummyRaisesOnlyPlayerTurn1AndTheTwoStepMummyReturnsTheTurn) {
  Maze m(kOneStepAndTwoStep);
  Player_Script& p = m.player();
  Mummy& one = m.mummy(0);
  Mummy& two = m.mummy(1);
  ASSERT_EQ(one.kind().number, 1);

  m.press('R');
  while (p.Move == 0) m.frames();
  m.frames();  // D
  EXPECT_TRUE(one.isMoveLeft);
  EXPECT_TRUE(one.EnemyTurn);
  m.frames(9);
  EXPECT_EQ(one.object().position().x, 25.0f);
  EXPECT_TRUE(one.imMoving) << "a one-step mummy's stop line lies 10 units out";
  m.frames();  // D+10
  EXPECT_FALSE(one.imMoving);
  EXPECT_EQ(one.StepCount, 1.0f);
  EXPECT_EQ(one.Move, 1);
  EXPECT_FALSE(p.PlayerTurn1);
  m.frames();  // D+11
  EXPECT_TRUE(p.PlayerTurn1);
  EXPECT_FALSE(one.EnemyTurn);
  EXPECT_FALSE(p.PlayerTurn) << "only a two-step mummy gives the explorer its turn back";
  EXPECT_EQ(one.object().eulerAngles().y, 270.0f) << "it keeps facing the way it walked";
  m.frames(11);  // D+22
  EXPECT_TRUE(p.PlayerTurn);
  EXPECT_EQ(two.Move, 1);
}

// A two-step mummy walled in on every side at column 3, row 0.
constexpr const char* kWalledInTwoStep = R"(
+-+-+-+-+-+-+-+-+
|. . . .|3|. . E|
+ + + + +-+ + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+-+-+-+-+-+-+-+X+
)";

TEST(MazeMummy, WalledInTwoStepMummyFacesTheExplorerAndHandsBackOnItsThirdFrame) {
  Maze m(kWalledInTwoStep);
  Player_Script& p = m.player();
  Mummy& mummy = m.mummy();
  m.press('W');
  m.frames();  // the stand passes the turn on the frame it is pressed
  ASSERT_EQ(p.Move, 1);
  m.frames();  // first frame: a blocked step
  EXPECT_EQ(mummy.StepCount, 1.0f);
  EXPECT_EQ(mummy.object().eulerAngles().y, 270.0f);
  m.frames();  // second frame: blocked again, the turn is counted
  EXPECT_EQ(mummy.StepCount, 2.0f);
  EXPECT_EQ(mummy.Move, 1);
  EXPECT_FALSE(p.PlayerTurn);
  m.frames();  // third frame: the hand-back
  EXPECT_TRUE(p.PlayerTurn);
  EXPECT_EQ(mummy.object().position(), centre(3, 0, 0));
}

// A walking two-step mummy in the top-left corner and, later in reading
// order, one walled in on every side: the walled-in one spends its steps at
// once and hands back while the other still walks.
constexpr const char* kWalkerAndWalledIn = R"(
+-+-+-+-+-+-+-+-+
|3 . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + +-+ + + + +
|. . .|3|. . . .|
+ + + +-+ + + + +
|. . . . . . . E|
+-+-+-+-+-+-+-+X+
)";

TEST(MazeExplorer, ActsOnlyOnceEveryTwoStepMummyHasMadeItsSteps) {
  Maze m(kWalkerAndWalledIn);
  Player_Script& p = m.player();
  Mummy& walker = m.mummy(0);
  Mummy& walledIn = m.mummy(1);
  m.press('W');
  m.frames();
  // A step or an undo pressed on every frame of the turn: none is taken,
  // though the walled-in mummy hands the turn back early.
  bool handedBackEarly = false;
  for (int i = 0; walker.Move < p.Move; ++i) {
    handedBackEarly = handedBackEarly || p.PlayerTurn;
    EXPECT_FALSE(p.mayAct()) << "on frame " << m.frameNo();
    EXPECT_FALSE(m.object("ButtonStand").getComponent<ButtonStand>()->readyForPress()) << "nor the input router's queue";
    m.press(i % 2 ? 'Z' : 'D');
    m.frames();
  }
  EXPECT_TRUE(handedBackEarly) << "the board no longer shows the early hand-back";
  EXPECT_EQ(walledIn.Move, 1);
  EXPECT_EQ(p.Move, 1) << "no undo mid-turn";
  EXPECT_EQ(m.explorer().position(), centre(0, 7, board::kExplorerRest)) << "no step cut short";
  ASSERT_TRUE(m.turn('D'));
  EXPECT_EQ(m.explorer().position(), centre(0, 6, board::kExplorerRest)) << "the next step ends on a centre";
}

// A one-step mummy at column 3 and a two-step one at column 4 of row 0 both
// walk left towards the explorer in the far corner and meet in column 2.
constexpr const char* kTwoStepCatchesUpWithOneStep = R"(
+-+-+-+-+-+-+-+-+
|. . . 3 1 . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . E|
+-+-+-+-+-+-+-+X+
)";

TEST(MazeMummy, TwoStepMummyRemovesAOneStepMummyItTouches) {
  Maze m(kTwoStepCatchesUpWithOneStep);
  Mummy& two = m.mummy(0);
  Mummy& one = m.mummy(1);
  ASSERT_EQ(one.kind().number, 1);
  ASSERT_TRUE(m.turn('W'));
  EXPECT_EQ(one.object().position().y, board::kRemoved);
  EXPECT_EQ(two.object().position().y, 0.0f) << "the two-step mummy goes on unaffected";
  EXPECT_EQ(two.EnemyPosX, 2);
  EXPECT_EQ(one.EnemyPosX, 2);

  // Up there it keeps taking turns from the cell where it was lifted.
  const float xBefore = one.object().position().x;
  ASSERT_TRUE(m.turn('W'));
  EXPECT_EQ(one.object().position().y, board::kRemoved);
  EXPECT_EQ(one.Move, m.player().Move);
  EXPECT_NE(one.object().position().x, xBefore);
  EXPECT_EQ(one.EnemyPosX, 2) << "it makes no contacts at height 100";
  EXPECT_EQ(one.OnBlock, "Block_2_0");
}

// Two one-step mummies reach column 1, row 1 in the same turn: one walks left,
// the other is walled on its left and falls back to a step down.
constexpr const char* kTwoOneStepMummiesMeet = R"(
+-+-+-+-+-+-+-+-+
|. . . . . . . E|
+ + + + + + + + +
|. . . . . 1 . .|
+ + + + + + + + +
|. . . . . . 1|.|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+-+-+-+-+-+-+-+X+
)";

TEST(MazeMummy, OneStepMummiesThatMeetStayAndDecideAlike) {
  Maze m(kTwoOneStepMummiesMeet);
  Mummy& a = m.mummy(0);
  Mummy& b = m.mummy(1);
  ASSERT_TRUE(m.turn('W')) << "without a two-step mummy the turn comes back once both have finished";
  EXPECT_EQ(a.OnBlock, "Block_1_1");
  EXPECT_EQ(b.OnBlock, "Block_1_1");
  EXPECT_EQ(a.object().position().y, 0.0f);
  EXPECT_EQ(b.object().position().y, 0.0f);
  ASSERT_TRUE(m.turn('W'));
  EXPECT_EQ(a.object().position(), b.object().position());
  EXPECT_EQ(a.OnBlock, "Block_0_1");
}

// A one-step mummy beside the explorer and a trap above it.
constexpr const char* kMummyTrapAndExit = R"(
+-+-+-+-+-+-+-+-+
|. . . . . . 1 E|
+ + + + + + + + +
|. . . . . . . T|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+-+-+-+-+-+-+-+X+
)";

TEST(MazeMummy, MummyOnTheExplorersCellCatchesItAndTheTurnNeverEnds) {
  Maze m(kMummyTrapAndExit);
  Player_Script& p = m.player();
  ASSERT_TRUE(m.turn('W'));
  EXPECT_EQ(m.mummy().OnBlock, "Block_0_0");
  EXPECT_TRUE(p.isDeath);
  EXPECT_EQ(p.lossesReported(), 1) << "the touch reports the loss once";
  EXPECT_FALSE(m.turn('W')) << "on the explorer's cell the mummy spends no step, so its turn never ends";
  EXPECT_EQ(m.mummy().StepCount, 0.0f);
}

// The explorer on the exit cell, the exit below it.
constexpr const char* kExitBelow = R"(
+-+-+-+-+-+-+-+-+
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . E|
+-+-+-+-+-+-+-+X+
)";

TEST(MazeExplorer, TrapLosesWithoutASoundAndTheExitWinsWithoutLeavingTheCell) {
  {
    Maze m(kMummyTrapAndExit);
    Player_Script& p = m.player();
    ASSERT_TRUE(m.turn('U'));
    EXPECT_TRUE(p.isDeath);
    EXPECT_EQ(p.lossesReported(), 1);
    EXPECT_FALSE(p.isWin);
  }
  Maze m(kExitBelow);
  Player_Script& p = m.player();
  ASSERT_TRUE(m.turn('U')) << "with no mummy at all the turn comes straight back";
  EXPECT_TRUE(p.isWin);
  EXPECT_EQ(p.winsReported(), 1);
  EXPECT_EQ(p.PlayerPosZ, 7);
  EXPECT_EQ(p.OnBlock, "Block_0_7");
  EXPECT_EQ(m.explorer().position().z, 85.0f);
  EXPECT_EQ(p.Move, 1);
  ASSERT_TRUE(m.turn('W'));
  EXPECT_EQ(p.Move, 2);
}

TEST(MazeExplorer, TheExitWinsEvenWhenAMummyThenReachesTheExplorersLastCell) {
  // A two-step mummy two cells from the exit cell walks onto it in the
  // winning turn: the explorer has left the board by then.
  std::string drawing = kExitBelow;
  drawing.replace(drawing.find("|. . . . . . . E|"), 17, "|. . . . . 3 . E|");
  Maze m(drawing);
  Player_Script& p = m.player();
  ASSERT_TRUE(m.turn('U'));
  m.frames(30);
  EXPECT_EQ(m.mummy().OnBlock, p.OnBlock) << "the mummy stands on the explorer's last cell";
  EXPECT_TRUE(p.isWin);
  EXPECT_FALSE(p.isDeath);
  EXPECT_EQ(p.winsReported(), 1);
  EXPECT_EQ(p.lossesReported(), 0);
}

TEST(MazeControls, RefusedPressesCostNoTurn) {
  Maze m(kOpenFieldTwoStep);
  Player_Script& p = m.player();
  const engine::Vec3 mummyStart = m.mummy().object().position();

  // Into the border wall: nothing turns, nothing moves.
  ASSERT_TRUE(m.turn('L'));
  EXPECT_EQ(p.Move, 0);
  EXPECT_EQ(m.explorer().eulerAngles().y, 0.0f);
  EXPECT_EQ(m.mummy().object().position(), mummyStart);

  // While the explorer is moving, and again while the mummy walks.
  m.press('R');
  m.frames(3);
  ASSERT_TRUE(p.imMoving);
  m.press('U');
  m.frames();
  EXPECT_FALSE(m.object("ButtonUp").getComponent<ButtonUp>()->Pressed);
  while (p.Move == 0) m.frames();
  m.frames(3);
  ASSERT_FALSE(p.PlayerTurn);
  m.press('U');
  m.press('W');
  m.frames();
  EXPECT_FALSE(m.object("ButtonUp").getComponent<ButtonUp>()->Pressed) << "latched, then dropped";
  while (!p.PlayerTurn) m.frames();
  m.frames(30);
  EXPECT_EQ(p.Move, 1) << "a press in the mummies' turn is not kept for the explorer's";
  EXPECT_EQ(m.explorer().position(), centre(1, 0, 3));
}

TEST(MazeControls, OnlyTheFirstControlToActInATurnMovesTheExplorer) {
  struct Pair {
    char first, second;
    engine::Vec3 expected;
  };
  // Latched on the same frame, the direction controls run before the stand.
  for (Pair c : {Pair{'U', 'R', centre(0, 1, 3)}, Pair{'R', 'W', centre(1, 0, 3)}, Pair{'W', 'U', centre(0, 1, 3)}}) {
    SCOPED_TRACE((std::string{c.first, c.second}));
    Maze m(kOpenFieldTwoStep);
    m.press(c.first);
    m.press(c.second);
    m.frames();
    m.release(c.first);
    m.release(c.second);
    while (!m.player().PlayerTurn || m.player().Move == 0) m.frames();
    m.frames(20);
    EXPECT_EQ(m.player().Move, 1);
    EXPECT_EQ(m.explorer().position(), c.expected);
    EXPECT_EQ(m.mummy().Move, 1);
  }
}

TEST(MazeControls, StandPassesTheTurnWithoutMoving) {
  Maze m(kOpenFieldTwoStep);
  const float upLine = m.object("ButtonUp").getComponent<ButtonUp>()->desPos;
  const engine::Vec3 mummyStart = m.mummy().object().position();
  ASSERT_TRUE(m.turn('W'));
  EXPECT_EQ(m.player().Move, 1);
  EXPECT_EQ(m.explorer().position(), centre(0, 0, 3));
  EXPECT_EQ(m.object("ButtonUp").getComponent<ButtonUp>()->desPos, upLine);
  EXPECT_NE(m.mummy().object().position(), mummyStart);
  EXPECT_EQ(m.mummy().Move, 1);
}

}  // namespace
}  // namespace sandtomb::test
