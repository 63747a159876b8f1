// The simulated player on boards whose difficulty is plain: a corridor, a
// guard to lure off the exit, two mummies to merge with a turn given away.
// Drawings follow the level files (the top-right cell is column 0, row 0).
#include <gtest/gtest.h>

#include <string>

#include "drawn_level.h"
#include "solver/player.h"
#include "solver/stats.h"

namespace sandtomb::solver {
namespace {

// Eight cells down column 0 to the exit, walled off from the rest.
constexpr const char* kCorridor =
    "+-+-+-+-+-+-+-+-+\n|. . . . . . .|E|\n+ + + + + + + + +\n|. . . . . . .|.|\n"
    "+ + + + + + + + +\n|. . . . . . .|.|\n+ + + + + + + + +\n|. . . . . . .|.|\n"
    "+ + + + + + + + +\n|. . . . . . .|.|\n+ + + + + + + + +\n|. . . . . . .|.|\n"
    "+ + + + + + + + +\n|. . . . . . .|.|\n+ + + + + + + + +\n|. . . . . . .|.|\n"
    "+-+-+-+-+-+-+-+X+\n";

TEST(Player, ACorridorIsWonAtOnceAtEveryLookahead) {
  const PlayerDifficulty p = playerDifficulty(levelOf(kCorridor));
  ASSERT_TRUE(p.known);
  EXPECT_EQ(p.lookahead, 1);
  EXPECT_EQ(p.undos, 0);
  EXPECT_EQ(p.score, 0);
  for (double w : p.winShare) EXPECT_EQ(w, 1.0);
}

TEST(Player, TheWayStraightToTheExitIsCaughtSoItUndoes) {
  for (const char* drawing : {kLure, kCollision}) {
    const PlayerDifficulty p = playerDifficulty(levelOf(drawing));
    ASSERT_TRUE(p.known);
    EXPECT_EQ(p.lookahead, 1) << "every run wins within the budget\n" << drawing;
    for (std::size_t k = 0; k < kMaxLookahead; ++k) {
      EXPECT_EQ(p.winShare[k], 1.0) << drawing;
      EXPECT_GT(p.meanUndos[k], 1) << "nothing a few turns away shows the way round\n" << drawing;
    }
    EXPECT_GT(p.score, 0);
    EXPECT_LT(p.score, 4);
  }
}

TEST(Player, RanksTheCalibrationBoardsAsTheyPlay) {
  const double corridor = playerDifficulty(levelOf(kCorridor)).score;
  const double lure = playerDifficulty(levelOf(kLure)).score;
  const double collision = playerDifficulty(levelOf(kCollision)).score;
  EXPECT_LT(corridor, lure);
  EXPECT_LT(lure, collision);
}

TEST(Player, TheSameSeedGivesTheSameFiguresAndAnotherSeedOthers) {
  const LevelDesc l = levelOf(kCollision);
  const PlayerDifficulty a = playerDifficulty(l), b = playerDifficulty(l);
  EXPECT_EQ(a.meanUndos, b.meanUndos);
  EXPECT_EQ(a.score, b.score);
  PlayerOptions other;
  other.seed = 7;
  EXPECT_NE(playerDifficulty(l, other).meanUndos, a.meanUndos) << "ties are broken at random";
  EXPECT_EQ(measure(l, {.walls = false}).player.score, a.score) << "the meter reports the same player";
}

TEST(Player, NoRunWinsALevelThatCannotBeWon) {
  // The exit behind a wall the explorer cannot pass.
  std::string walled = kCorridor;
  walled.replace(walled.find("|E|"), 3, "|E|");
  walled.replace(walled.rfind("+ + + + + + + + +"), 17, "+ + + + + + + +-+");
  const PlayerDifficulty p = playerDifficulty(levelOf(walled));
  ASSERT_TRUE(p.known);
  EXPECT_EQ(p.lookahead, kMaxLookahead + 1);
  EXPECT_DOUBLE_EQ(p.score, 4);
}

}  // namespace
}  // namespace sandtomb::solver
