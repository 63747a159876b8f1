// Key plates flipping the gate's walls and sliding the gate object.
#include <gtest/gtest.h>

#include <vector>

#include "maze_fixture.h"

namespace sandtomb::test {
namespace {

TEST(MazeKeys, ThePlateNamesBothCellsOfTheGateAndTheGateStandsOnItsEdge) {
  Maze m(kPlateAndGate);
  Key_Script& key = *m.object("Key").getComponent<Key_Script>();
  EXPECT_EQ(key.blockWallUp, &m.cell(0, 1));
  EXPECT_EQ(key.blockWallDown, &m.cell(0, 2));
  EXPECT_EQ(key.blockWallLeft, nullptr);
  EXPECT_EQ(key.blockWallRight, nullptr);
  EXPECT_TRUE(m.cell(0, 1).WallUp);
  EXPECT_TRUE(m.cell(0, 2).WallDown);
  EXPECT_EQ(m.gate().position(), (engine::Vec3{5, 0, 20}));
}

TEST(MazeKeys, ArrivalAtRestFlipsTheWallsAndSlidesTheGateOverTenFrames) {
  Maze m(kPlateAndGate);
  Block_Script& below = m.cell(0, 1);
  Block_Script& above = m.cell(0, 2);
  Key_Script& key = *m.object("Key").getComponent<Key_Script>();

  m.press('R');
  for (int f = 0; below.WallUp; ++f) {
    ASSERT_LT(f, 12);
    m.frames();
  }
  EXPECT_FALSE(above.WallDown) << "both flags flip at once";
  EXPECT_TRUE(key.opendoor);

  // Another arrival while the gate moves is ignored.
  key.onTriggerEnter(m.explorer());
  EXPECT_FALSE(below.WallUp);

  std::vector<float> heights{m.gate().position().y};
  while (key.opendoor) {
    ASSERT_LT(heights.size(), 20u);
    m.frames();
    heights.push_back(m.gate().position().y);
  }
  EXPECT_EQ(heights, (std::vector<float>{-1, -2, -3, -4, -5, -6, -7, -8, -9, -10}));
  EXPECT_FALSE(key.isRun);

  // Stepping off at rest changes nothing; stepping on again closes the gate.
  ASSERT_TRUE(m.turns("WR"));
  EXPECT_FALSE(below.WallUp);
  EXPECT_EQ(m.gate().position().y, -10.0f);
  ASSERT_TRUE(m.turn('L'));
  EXPECT_TRUE(below.WallUp);
  EXPECT_TRUE(above.WallDown);
  EXPECT_EQ(m.gate().position().y, 0.0f);
}

TEST(MazeKeys, AnOpenedGateLetsTheExplorerThroughOnItsNextStep) {
  Maze m(kPlateAndGate);
  ASSERT_TRUE(m.turns("UU"));
  EXPECT_EQ(m.player().PlayerPosZ, 1) << "the closed gate refuses the second step";
  ASSERT_TRUE(m.turns("DRLUU"));
  EXPECT_EQ(m.player().PlayerPosZ, 2);
}

// A one-step mummy walks onto the plate between it and the explorer; the gate
// stands between rows 5 and 6 of column 4.
constexpr const char* kMummyOnPlate = R"(
+-+-+-+-+-+-+-+-+
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . 1 K E|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + +G+ + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+-+-+-+-+-+-+-+X+
)";

TEST(MazeKeys, MummiesPressPlatesToo) {
  Maze m(kMummyOnPlate);
  ASSERT_TRUE(m.turn('W'));
  EXPECT_EQ(m.mummy().OnBlock, "Block_1_2");
  EXPECT_FALSE(m.cell(4, 5).WallUp);
  EXPECT_FALSE(m.cell(4, 6).WallDown);
  EXPECT_EQ(m.gate().position().y, -10.0f);
  ASSERT_TRUE(m.turn('W'));  // off the plate, onto the explorer
  EXPECT_TRUE(m.player().isDeath);
  EXPECT_FALSE(m.cell(4, 5).WallUp) << "leaving a plate at rest flips nothing";
}

}  // namespace
}  // namespace sandtomb::test
