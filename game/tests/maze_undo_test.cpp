// Undo: every piece back one turn, gates through the key plates.
#include <gtest/gtest.h>

#include <vector>

#include "maze_fixture.h"

namespace sandtomb::test {
namespace {

// The explorer in the top-right corner, a two-step mummy and a one-step one
// far down the left side.
constexpr const char* kUndoField = R"(
+-+-+-+-+-+-+-+-+
|. . . . . . . E|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|3 . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|1 . . . . . . .|
+-+-+-+-+-+-+-+X+
)";

struct Snapshot {
  engine::Vec3 explorer;
  std::vector<engine::Vec3> mummies;
  int move;
};

Snapshot snapshot(Maze& m) {
  Snapshot s{m.explorer().position(), {}, m.player().Move};
  for (Mummy* mm : m.mummies()) s.mummies.push_back(mm->object().position());
  return s;
}

void expectCounters(Maze& m, int move) {
  EXPECT_EQ(m.player().Move, move);
  EXPECT_EQ(m.undo().MoveNo, move + 1);
  for (Mummy* mm : m.mummies()) {
    EXPECT_EQ(mm->Move, move) << mm->object().name();
    EXPECT_EQ(mm->MoveNo, move + 1) << mm->object().name();
  }
}

TEST(MazeUndo, BeforeAnyMoveNothingChanges) {
  Maze m(kUndoField);
  const Snapshot start = snapshot(m);
  ASSERT_TRUE(m.undo().canUndo);
  m.turn('Z');
  const Snapshot now = snapshot(m);
  EXPECT_EQ(now.explorer, start.explorer);
  EXPECT_EQ(now.mummies, start.mummies);
  expectCounters(m, 0);
}

TEST(MazeUndo, OneTurnBackPutsPiecesAboveTheirCellsAndTheySinkBack) {
  Maze m(kUndoField);
  const Snapshot start = snapshot(m);
  ASSERT_TRUE(m.turn('R'));
  expectCounters(m, 1);

  m.press('Z');
  m.frames();
  EXPECT_EQ(m.explorer().position(), board::atHeight(start.explorer, 4));
  for (std::size_t i = 0; i < start.mummies.size(); ++i) {
    const engine::Vec3 p = m.mummy(i).object().position();
    EXPECT_EQ(p.x, start.mummies[i].x);
    EXPECT_EQ(p.z, start.mummies[i].z);
    EXPECT_FLOAT_EQ(p.y, 2.4f) << "put back at 3, and the one-step kind sinks like the two-step kind";
  }
  expectCounters(m, 0);

  m.frames();
  EXPECT_FLOAT_EQ(m.explorer().position().y, 3.4f);
  m.frames();
  EXPECT_EQ(m.explorer().position().y, 3.0f);
  // Down to exactly 0 within a few frames more, then back under the rest snap.
  m.frames(4);
  for (Mummy* mm : m.mummies()) EXPECT_EQ(mm->object().position().y, 0.0f);
  EXPECT_EQ(snapshot(m).mummies, start.mummies);
  EXPECT_EQ(m.explorer().position(), start.explorer);

  m.turn('Z');
  expectCounters(m, 0);
  EXPECT_EQ(m.explorer().position(), start.explorer);
}

TEST(MazeUndo, ThreeTurnsBackAndANewTurnOverwritesTheUndoneOne) {
  Maze m(kUndoField);
  std::vector<Snapshot> after{snapshot(m)};
  for (char c : {'R', 'R', 'U'}) {
    ASSERT_TRUE(m.turn(c));
    after.push_back(snapshot(m));
  }
  ASSERT_TRUE(m.turn('Z'));
  expectCounters(m, 2);
  EXPECT_EQ(snapshot(m).explorer, after[2].explorer);
  EXPECT_EQ(snapshot(m).mummies, after[2].mummies);

  ASSERT_TRUE(m.turn('W'));
  EXPECT_EQ(m.undo().undoPlayerV[3], board::atHeight(after[2].explorer, 4)) << "the stand's snapshot replaces the undone step's";
  expectCounters(m, 3);

  ASSERT_TRUE(m.turns("ZZZ"));
  expectCounters(m, 0);
  EXPECT_EQ(snapshot(m).explorer, after[0].explorer);
  EXPECT_EQ(snapshot(m).mummies, after[0].mummies);
}

TEST(MazeUndo, PressesOutsideTheExplorersStillTurnAreRefusedAndHoldingUndoesOnce) {
  Maze m(kUndoField);
  ASSERT_TRUE(m.turns("RR"));
  m.press('U');
  m.frames(3);
  m.press('Z');  // while the explorer walks
  m.frames();
  EXPECT_FALSE(m.undo().Pressed);
  while (m.player().PlayerTurn) m.frames();
  m.press('Z');  // while the mummies walk
  m.frames();
  EXPECT_FALSE(m.undo().Pressed);
  ASSERT_TRUE(m.turn('W'));
  expectCounters(m, 4);

  m.press('Z');
  m.frames(40);  // held down
  expectCounters(m, 3);
}

// The explorer between a one-step mummy (right of it, one row up) and a
// two-step one two rows up; the two mummies meet while both are stepping.
// A wall under column 2, row 1 then keeps both where they are.
constexpr const char* kRemovalMidStep = R"(
+-+-+-+-+-+-+-+-+
|. . . . . E . .|
+ + + + + +-+ + +
|. . . . 1 . . .|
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
+ + + + + + + + +
|. . . . . . . .|
+-+-+-+-+-+-+-+X+
)";

TEST(MazeUndo, ARemovedMummyComesBackOnlyFromBeforeItsRemoval) {
  Maze m(kRemovalMidStep);
  Mummy& one = m.mummy(0);
  ASSERT_EQ(one.kind().number, 1);
  const engine::Vec3 start = one.object().position();
  ASSERT_TRUE(m.turn('W'));
  ASSERT_EQ(one.object().position().y, board::kRemoved) << "lifted in the middle of its step";
  EXPECT_EQ(one.object().position().x, 25.0f) << "and the step still ends on the next cell";
  ASSERT_TRUE(m.turn('W'));

  ASSERT_TRUE(m.turn('Z'));  // removed two turns ago: still removed
  EXPECT_EQ(one.object().position().y, board::kRemoved);
  m.press('Z');  // removed in the turn undone: back at height 3
  m.frames();
  EXPECT_EQ(one.object().position().x, start.x);
  EXPECT_EQ(one.object().position().z, start.z);
  EXPECT_FLOAT_EQ(one.object().position().y, 2.4f);
  m.frames(6);
  EXPECT_EQ(one.object().position().y, 0.0f);
}

// The kind-3 mummy lifts the left kind-1 mummy on turn 3, at column 1,
// row 3; walls then hold the kind-3 mummy beside that cell while the
// explorer walks onto it.
constexpr const char* kOntoTheLiftedMummysCell = R"(
+-+-+-+-+-+-+-+-+
|. . . . . . . .|
+ + + + + + + + +
|. . 3 . . . . .|
+ + + + +-+ + + +
|. .|. .|1 . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + +-+ +
|. . . . . . .|.|
+ + + + + + +-+ +
|. . . . . . . .X
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. 1 . . . E . .|
+-+-+-+-+-+-+-+-+
)";

TEST(MazeUndo, AMummyOutOfPlayKeepsCountWhereTheExplorerStands) {
  Maze m(kOntoTheLiftedMummysCell);
  Mummy& lifted = m.mummy(1);
  ASSERT_EQ(lifted.kind().number, 1);
  const std::string moves = "DDLRLLDDR";
  for (std::size_t k = 0; k < moves.size(); ++k) {
    SCOPED_TRACE(k + 1);
    ASSERT_TRUE(m.turn(moves[k]));
    expectCounters(m, static_cast<int>(k) + 1);
  }
  ASSERT_EQ(lifted.object().position().y, board::kRemoved);
  ASSERT_EQ(m.player().OnBlock, lifted.OnBlock) << "the explorer stands where the mummy was lifted";
  // Undo finds every turn: the mummy stays out of play back to turn 3.
  for (int move = 8; move >= 2; --move) {
    SCOPED_TRACE(move);
    ASSERT_TRUE(m.turn('Z'));
    expectCounters(m, move);
    if (move >= 3) {
      EXPECT_EQ(lifted.object().position().y, board::kRemoved);
    }
  }
  EXPECT_EQ(lifted.object().position(), centre(2, 3, 0)) << "back on the board where it stood after turn 2";
}

TEST(MazeUndo, GatesComeBackThroughThePlates) {
  {
    Maze m(kPlateAndGate);
    ASSERT_TRUE(m.turn('R'));
    ASSERT_FALSE(m.cell(0, 1).WallUp);
    ASSERT_EQ(m.gate().position().y, -10.0f);
    ASSERT_TRUE(m.turn('Z'));
    EXPECT_TRUE(m.cell(0, 1).WallUp) << "taken off the plate while above its resting height";
    EXPECT_TRUE(m.cell(0, 2).WallDown);
    EXPECT_EQ(m.gate().position().y, 0.0f);
  }
  Maze m(kPlateAndGate);
  ASSERT_TRUE(m.turns("RR"));
  ASSERT_TRUE(m.turn('Z'));
  EXPECT_EQ(m.player().OnBlock, "Block_1_0");
  EXPECT_FALSE(m.cell(0, 1).WallUp) << "put back onto the plate above its resting height: no flip";
  EXPECT_EQ(m.gate().position().y, -10.0f);
}

constexpr const char* kEmptyBoard = R"(
+-+-+-+-+-+-+-+-+
|. . . . . . . E|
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
|. . . . . . . .|
+-+-+-+-+-+-+-+X+
)";

TEST(MazeUndo, HistoriesGrowPastAThousandTurns) {
  Maze m(kEmptyBoard);
  const int turns = 1003;
  for (int i = 0; i < turns; ++i) ASSERT_TRUE(m.turn(i % 2 == 0 ? 'R' : 'L')) << i;
  EXPECT_EQ(m.player().Move, turns);
  EXPECT_EQ(m.undo().MoveNo, turns + 1);
  EXPECT_GT(m.undo().undoPlayerV.size(), 1000u);
  for (int back = 1; back <= 3; ++back) {
    ASSERT_TRUE(m.turn('Z'));
    const int col = (turns - back) % 2;  // odd counts of steps end in column 1
    EXPECT_EQ(m.explorer().position(), centre(col, 0, 3)) << back;
  }
  EXPECT_EQ(m.player().Move, turns - 3);
}

}  // namespace
}  // namespace sandtomb::test
