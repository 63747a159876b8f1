// Key plates flipping the gate's walls and sliding the gate object.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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

// The kind-1 mummy steps onto the plate on its first turn; the gate (drawn
// `g`, open) is on the explorer's side away from the exit. The kind 3 in the
// corner, walled in, hands the turn back on the third frame of the turn,
// before the kind 1 reaches the plate.
constexpr const char* kGateBesideTheExplorer = R"(
+-+-+-+-+-+-+-+-+
|. . . . . . . 3|
+ + + + + + + +-+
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
+ + + + + + + +g+
|. . . 1 K . . E|
+-+-+-+-+-+-+-+X+
)";

TEST(MazeKeys, TheExplorerSeesAGateThatAMummyMovedAsItStands) {
  struct Case {
    const char* what;
    char gate;           // as drawn at the start
    bool earlyTurn;      // the walled-in kind 3 hands the turn back before the plate flips
    bool goesThrough;
  } cases[] = {
      {"closed by the mummy, turn handed back by the kind 1", 'g', false, false},
      {"closed by the mummy, turn handed back early", 'g', true, false},
      {"opened by the mummy, turn handed back by the kind 1", 'G', false, true},
      {"opened by the mummy, turn handed back early", 'G', true, true},
  };
  for (const Case& c : cases) {
    std::string drawing = kGateBesideTheExplorer;
    std::replace(drawing.begin(), drawing.end(), 'g', c.gate);
    if (!c.earlyTurn) std::replace(drawing.begin(), drawing.end(), '3', '.');
    Maze m(drawing);
    Player_Script& p = m.player();
    ASSERT_TRUE(m.turn('W')) << c.what;
    ASSERT_EQ(m.mummies().back()->OnBlock, "Block_3_7") << c.what << ": the mummy is on the plate";
    EXPECT_EQ(m.cell(0, 7).WallDown, !c.goesThrough) << c.what;
    EXPECT_EQ(p.isWallDown, !c.goesThrough) << c.what << ": the explorer's own view";
    ASSERT_TRUE(m.turn('D')) << c.what;
    EXPECT_EQ(p.PlayerPosZ, c.goesThrough ? 6 : 7) << c.what;
    EXPECT_EQ(p.Move, c.goesThrough ? 2 : 1) << c.what;
  }
}

TEST(MazeKeys, AStepOntoAPlateThatClosesTheGateAheadEndsOnThePlate) {
  // The explorer's own plate shuts the gate on the far side of the plate's
  // cell while the step is under way: the step still ends on the cell, and
  // only then does the gate stop the next one.
  Maze m(withPieces(kPlateAndGate, {{2, 12, 'g'}, {5, 15, ' '}}));
  Player_Script& p = m.player();
  ASSERT_FALSE(m.cell(1, 0).WallRight);
  ASSERT_TRUE(m.turn('R'));
  EXPECT_EQ(m.explorer().position(), centre(1, 0, board::kExplorerRest));
  EXPECT_EQ(p.Move, 1);
  EXPECT_TRUE(m.cell(1, 0).WallRight);
  EXPECT_TRUE(p.isWallRight);
  ASSERT_TRUE(m.turn('R'));
  EXPECT_EQ(p.PlayerPosX, 1) << "the closed gate refuses the step";
  EXPECT_EQ(p.Move, 1);
}

}  // namespace
}  // namespace sandtomb::test
