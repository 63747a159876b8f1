// The level-quality meter on boards small enough to work its figures out by
// hand. Drawings follow the level files: the top-right cell is column 0,
// row 0; Up (+z) goes down the drawing, Left (-x) goes right; the exit X
// below the bottom-right cell is the Up side of column 0, row 7.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "levelfile/level_file.h"
#include "drawn_level.h"
#include "solver/stats.h"

namespace sandtomb::solver {
namespace {

// Column 0 walled off from the rest: a corridor of eight cells down to the
// exit. `cells` are the corridor's cells from row 0 to row 7.
std::string corridor(const std::string& cells) {
  std::string t = "+-+-+-+-+-+-+-+-+\n";
  for (int row = 0; row < 8; ++row) {
    t += "|. . . . . . .|" + cells.substr(static_cast<std::size_t>(row), 1) + "|\n";
    t += row < 7 ? "+ + + + + + + + +\n" : "+-+-+-+-+-+-+-+X+\n";
  }
  return t;
}

TEST(LevelMeter, ACorridorIsAWalkWhoseWallsChangeNothing) {
  // Eight steps Up and out; nothing else can happen. Every state keeps the
  // win and no move loses it, so there is no decision; taking a wall away
  // opens longer ways only.
  const LevelStats s = measure(levelOf(corridor("E.......")));
  ASSERT_TRUE(s.complete);
  EXPECT_EQ(s.par, 8);
  EXPECT_EQ(s.solution, "UUUUUUUU");
  EXPECT_EQ(s.optimalSolutions, 1u);
  EXPECT_EQ(s.reachable, 8u);
  EXPECT_EQ(s.winnableShare, 1.0);
  EXPECT_EQ(s.decisionPoints, 0);
  EXPECT_EQ(s.trapsOfIntuition, 0);
  EXPECT_EQ(s.deadEnds, 0u);
  EXPECT_EQ(s.softLocks, 0u);
  EXPECT_EQ(s.shortestWalks, 1u);
  EXPECT_EQ(s.walkWin, 1.0);
  EXPECT_EQ(s.pieces, 0);
  EXPECT_EQ(s.innerWalls, 8);
  EXPECT_EQ(s.idleWalls.size(), 8u);
  EXPECT_EQ(s.shuffle, 0);
  EXPECT_FALSE(s.openingShuffle);
  EXPECT_NEAR(s.difficulty, 3 * std::log10(8.0) + 0.2 * 8, 1e-9);
  // The walk is the par; the explorer enters the eight corridor cells of
  // the 64, walls on two facing sides of each; eight steps one way.
  EXPECT_EQ(s.shortestWalk, 8);
  EXPECT_EQ(s.cellsEntered, 8.0 / 64);
  EXPECT_EQ(s.corridorsUsed, 8);
  EXPECT_EQ(s.waits, 0);
  EXPECT_EQ(s.longestRun, 8);
  EXPECT_FALSE(s.returnsToStart);
  EXPECT_EQ(s.idea, "lead");
  EXPECT_EQ(s.ideaLine, "walk to the exit");
}


TEST(LevelMeter, AMummyBehindTheExplorerMakesDecisionsButChangesNothing) {
  // The explorer on row 5, a kind-1 mummy two cells behind on row 3. Up
  // keeps the gap at two, a wait closes it to one, a step back or a wait at
  // one is caught. States (explorer, mummy): (5,3) (6,4) (7,5) with the gap
  // two, (5,4) (6,5) (7,6) with the gap one: six, all still winnable. The
  // one optimal solution UUU passes three states where Up and Wait keep the
  // win and Down loses it: three decision points. Without the mummy UUU is
  // still the one fewest-turn win, so the mummy changes nothing, and the
  // plain walk wins.
  const LevelDesc level = levelOf(corridor("...1.E.."));
  const LevelStats s = measure(level);
  ASSERT_TRUE(s.complete);
  EXPECT_EQ(s.par, 3);
  EXPECT_EQ(s.solution, "UUU");
  EXPECT_EQ(s.optimalSolutions, 1u);
  EXPECT_EQ(s.reachable, 6u);
  EXPECT_EQ(s.winnableStates, 6u);
  EXPECT_EQ(s.decisionPoints, 3);
  EXPECT_EQ(s.trapsOfIntuition, 0);
  EXPECT_EQ(s.deadEnds, 0u);
  EXPECT_EQ(s.walkWin, 1.0);
  EXPECT_EQ(s.pieces, 1);
  ASSERT_EQ(s.idlePieces.size(), 1u);
  EXPECT_EQ(s.idlePieces[0], "kind-1 mummy at (0,3)");
  EXPECT_EQ(s.idleWalls.size(), 8u);
  EXPECT_NEAR(s.difficulty, 3 + 3 * std::log10(6.0) + 0.2 * 3, 1e-9);
  EXPECT_EQ(s.shortestWalk, 3);
  EXPECT_EQ(s.cellsEntered, 5.0 / 64) << "the explorer's rows 5 to 7, the mummy's 3 to 6";
  EXPECT_EQ(s.corridorsUsed, 5);
}

// Columns 0 and 1 walled off from the rest; a trap right on the way down
// column 0 and another behind the explorer.
constexpr const char* kTwoTraps =
    "+-+-+-+-+-+-+-+-+\n"
    "|. . . . . .|. .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . .|. .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . .|T .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . .|. .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . .|. .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . .|. E|\n"
    "+ + + + + + + + +\n"
    "|. . . . . .|. T|\n"
    "+ + + + + + + + +\n"
    "|. . . . . .|. .|\n"
    "+-+-+-+-+-+-+-+X+\n";

TEST(LevelMeter, ATrapOffEveryWayIsIdleAndOneOnTheWayIsNot) {
  // Round the trap below the explorer: Right, Up, Up, Left, out. The
  // explorer can stand on the sixteen cells of the two columns but the two
  // traps. Without the trap behind it nothing changes; without the one on
  // the way the par falls to three.
  const LevelDesc level = levelOf(kTwoTraps);
  const LevelStats s = measure(level);
  ASSERT_TRUE(s.complete);
  EXPECT_EQ(s.par, 5);
  EXPECT_EQ(s.solution, "RUULU");
  EXPECT_EQ(s.optimalSolutions, 1u);
  EXPECT_EQ(s.reachable, 14u);
  EXPECT_EQ(s.deadEnds, 0u);
  EXPECT_EQ(s.decisionPoints, 0) << "a trap beside the way still leaves three moves that keep the win";
  EXPECT_EQ(s.trapsOfIntuition, 0) << "the step closer to the exit is never the trap";
  EXPECT_EQ(s.pieces, 2);
  ASSERT_EQ(s.idlePieces.size(), 1u);
  EXPECT_EQ(s.idlePieces[0], "trap at (1,2)");
  EXPECT_EQ(measure(withoutPiece(level, 0), {.walls = false}).par, 5) << "the trap behind";
  EXPECT_EQ(measure(withoutPiece(level, 1), {.walls = false}).par, 3) << "the trap on the way";
}

TEST(LevelMeter, ClassesEachIdeaFromItsSolutionsEvents) {
  const struct {
    const char* drawing;
    const char* idea;
    const char* line;
  } cases[] = {
      {kLure, "preference", "the kind 1 steps sideways first: draw it where it cannot follow"},
      {kCollision, "merge", "bring the two kind 2s onto one cell on turn 5: from then on they walk as one"},
      {kPlateOnTheWay, "key-plate", "step on a key plate on turn 2 to open your way through the gate"},
      {kTwoTraps, "trap-wall", "the traps stand in your way like walls: lead the mummies round them"},
  };
  for (const auto& c : cases) {
    const LevelStats s = measure(levelOf(c.drawing), {.walls = false});
    EXPECT_EQ(s.idea, c.idea) << c.drawing;
    EXPECT_EQ(s.ideaLine, c.line) << c.drawing;
  }
}

TEST(LevelMeter, AStateLimitLeavesTheFiguresUnknown) {
  const LevelStats s = measure(levelOf(kTwoTraps), {.maxStates = 5});
  EXPECT_FALSE(s.complete);
  EXPECT_FALSE(s.winnable);
}

TEST(LevelMeter, SpearmanRanksWithTies) {
  EXPECT_DOUBLE_EQ(spearman({1, 2, 3, 4}, {10, 20, 30, 40}), 1.0);
  EXPECT_DOUBLE_EQ(spearman({1, 2, 3, 4}, {4, 3, 2, 1}), -1.0);
  // Ranks 1.5 1.5 3 4 against 1 2 3 4.
  EXPECT_NEAR(spearman({5, 5, 6, 7}, {1, 2, 3, 4}), 0.9486833, 1e-6);
}

}  // namespace
}  // namespace sandtomb::solver
