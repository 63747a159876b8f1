// The generator: its hard filters on drawn levels that break one each, its
// choice among candidates, and its wall pruning. Drawings follow the level
// files (the top-right cell is column 0, row 0; Up goes down the drawing).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "levelfile/level_file.h"
#include "drawn_level.h"
#include "solver/generator.h"
#include "solver/stats.h"

namespace sandtomb::solver {
namespace {

std::string judged(const std::string& drawing, const GenOptions& o) {
  const LevelDesc l = levelOf(drawing);
  return judge(l, measure(l, {.walls = false}), o);
}

GenOptions controls() {
  GenOptions o;
  o.idea = Idea::Controls;  // a walk may win: the filters after it are tried
  o.softLockOffPath = false;
  o.maxSolutions = 10;
  o.corridorUsed = false;
  return o;
}

// A kind-1 mummy two cells behind the explorer in a corridor: UUU wins,
// with or without it.
constexpr const char* kMummyBehind =
    "+-+-+-+-+-+-+-+-+\n|. . . . . . .|.|\n+ + + + + + + + +\n|. . . . . . .|.|\n"
    "+ + + + + + + + +\n|. . . . . . .|.|\n+ + + + + + + + +\n|. . . . . . .|1|\n"
    "+ + + + + + + + +\n|. . . . . . .|.|\n+ + + + + + + + +\n|. . . . . . .|E|\n"
    "+ + + + + + + + +\n|. . . . . . .|.|\n+ + + + + + + + +\n|. . . . . . .|.|\n"
    "+-+-+-+-+-+-+-+X+\n";

// The corridor again, with a one-cell pocket beside the start behind an
// open gate and a key plate in it: stepping in shuts the gate behind the
// explorer, which can then only wait, for ever.
constexpr const char* kPocket =
    "+-+-+-+-+-+-+-+-+\n|. . . . . .|KgE|\n+ + + + + + +-+ +\n|. . . . . . .|.|\n"
    "+ + + + + + + + +\n|. . . . . . .|.|\n+ + + + + + + + +\n|. . . . . . .|.|\n"
    "+ + + + + + + + +\n|. . . . . . .|.|\n+ + + + + + + + +\n|. . . . . . .|.|\n"
    "+ + + + + + + + +\n|. . . . . . .|.|\n+ + + + + + + + +\n|. . . . . . .|.|\n"
    "+-+-+-+-+-+-+-+X+\n";

// Two traps: one on the way, one behind the explorer that nothing needs.
constexpr const char* kIdleTrap =
    "+-+-+-+-+-+-+-+-+\n|. . . . . .|. .|\n+ + + + + + + + +\n|. . . . . .|. .|\n"
    "+ + + + + + + + +\n|. . . . . .|T .|\n+ + + + + + + + +\n|. . . . . .|. .|\n"
    "+ + + + + + + + +\n|. . . . . .|. .|\n+ + + + + + + + +\n|. . . . . .|. E|\n"
    "+ + + + + + + + +\n|. . . . . .|. T|\n+ + + + + + + + +\n|. . . . . .|. .|\n"
    "+-+-+-+-+-+-+-+X+\n";

// An open board, the exit six rows and two columns away behind two walls:
// fourteen fewest-turn ways.
constexpr const char* kManyWays =
    "+-+-+X+-+-+-+-+-+\n|. . . . . . . .|\n+ + + + + + + + +\n|. . . . . . . .|\n"
    "+ + + + + + + + +\n|. . . . . . . .|\n+ + + + + + + + +\n|. . . . . . . .|\n"
    "+ +-+-+ + + + + +\n|. . E|. . . . .|\n+ + + + + + + + +\n|. . . . . . . .|\n"
    "+ + + + + + + + +\n|. . . . . . . .|\n+ + + + + + + + +\n|. . . . . . . .|\n"
    "+-+-+-+-+-+-+-+-+\n";

// Every fewest-turn win opens with a step taken straight back (LR...).
constexpr const char* kOpeningShuffle =
    "+-+-+-+-+-+-+-+-+\n|. . . . . . . .|\n+ + + + + + + + +\n|. . . . . . . .|\n"
    "+ + + + + + + + +\n|. . . . . . . .|\n+ + + + + + + + +\n|. . . . . . . .|\n"
    "+ + + + + + + + +\n|. E .|. . . . .|\n+ + + +-+ + + + +\n|. . . . . . . .|\n"
    "+ + +-+ + + + + +\n|. . . . . . . .|\n+ +-+ + + + + + +\n|. . 1 . . . . .|\n"
    "+-+-+-+-+X+-+-+-+\n";

// A kind-2 mummy whose solutions are the same as a kind-1 mummy's there.
constexpr const char* kPreferenceUnused =
    "+-+-+-+-+-+-+-+-+\n|. . . . . . . .|\n+ + + + + + + + +\n|. . . . . . . .|\n"
    "+ + + + + + + + +\n|. . . . . . . .|\n+ + + + + + + + +\n|. . . . . . . .|\n"
    "+ + + + + + + + +\n|. . . . .|. . .|\n+ + + +-+ + + + +\n|. . . .|. E . .|\n"
    "+ + + + + + + + +\n|. . . . .|. . .|\n+ + + + + +-+ + +\nX. . . . 2 . . .|\n"
    "+-+-+-+-+-+-+-+-+\n";

TEST(GeneratorFilters, EachDrawnCounterexampleIsTurnedDownForItsOwnFault) {
  GenOptions preference = controls();
  preference.idea = Idea::Preference;
  GenOptions nearTheWalk = controls();
  nearTheWalk.maxOverWalk = 0;
  GenOptions manyCells = controls();
  manyCells.minCellsEntered = 0.5;
  struct Case {
    const char* what;
    const char* drawing;
    GenOptions options;
    const char* reason;
  } cases[] = {
      {"the plain walk wins", kMummyBehind, GenOptions{}, "a shortest walk to the exit wins"},
      {"too many fewest-turn ways", kManyWays, controls(), "14 optimal solutions"},
      {"an opening step taken back", kOpeningShuffle, controls(), "opens with a step taken back"},
      {"a soft lock one move off the way", kPocket, controls(), "a soft lock one move off an optimal path"},
      {"an idle trap", kIdleTrap, controls(), "taking the trap at (1,2) away leaves the par"},
      {"a gate whose plate lies on the way", kPlateOnTheWay, controls(),
       "taking the gate and its plates away leaves the par"},
      {"a par above the walk", kLure, nearTheWalk, "the par is 2 turns above the walk"},
      {"a corridor's walk, a small share of the board", kMummyBehind, manyCells, "too few of the board's cells"},
      {"an unused idea", kPreferenceUnused, preference, "the idea is not needed"},
  };
  for (const Case& c : cases) {
    const std::string why = judged(c.drawing, c.options);
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
  // Where soft locks are allowed the pocket passes, but for its key plate,
  // which changes nothing.
  GenOptions lenient = controls();
  lenient.softLockOffPath = true;
  EXPECT_EQ(judged(kPocket, lenient), "taking the key plate at (1,0) away leaves the par");
}

TEST(GeneratorFilters, ATeachingLevelsIdeaIsNeededToWinAtAll) {
  // Every fewest-turn win steps on the plate, but the way round wins too.
  const LevelDesc l = levelOf(kPlateOnTheWay);
  const LevelStats parOnly = measure(l, {.whole = false, .walls = false}), whole = measure(l, {.walls = false});
  EXPECT_TRUE(whole.explorerFlipsGate);
  EXPECT_FALSE(whole.explorerGateToWin);
  EXPECT_EQ(whole.plateFreeWalks, 2u) << "round the gate shut, and through its open slot";
  EXPECT_EQ(whole.plateFreeWalkWins, 2u);
  EXPECT_TRUE(ideaUsed(l, parOnly, Idea::Gate, 100000)) << "by the optimal solutions alone it looks needed";
  EXPECT_FALSE(ideaUsed(l, whole, Idea::Gate, 100000));
  // With the way round walled up the plate is the only way out.
  const LevelDesc shut = levelOf(std::string(kPlateOnTheWay).replace(std::string(kPlateOnTheWay).rfind("|. . . . . . . .|"), 17,
                                                                   "|. . . . . . .|.|"));
  const LevelStats s = measure(shut, {.walls = false});
  EXPECT_TRUE(s.explorerGateToWin);
  EXPECT_TRUE(ideaUsed(shut, s, Idea::Gate, 100000));
}

TEST(GeneratorFilters, AnOptimalSolutionThatComesBackToItsStartIsASlog) {
  // Some fewest-turn way to lure the guard off the exit steps out and
  // comes home before it sets off.
  GenOptions o;
  o.maxSolutions = 10;
  const LevelDesc l = levelOf(kLure);
  const LevelStats s = measure(l, {.walls = false});
  EXPECT_TRUE(s.returnsToStart);
  EXPECT_EQ(judge(l, s, o), "an optimal solution comes back to the start");
  EXPECT_FALSE(measure(levelOf(kMummyBehind), {.walls = false}).returnsToStart);
}

TEST(GeneratorFilters, TheMeterSeesThePocketsSoftLock) {
  const LevelStats s = measure(levelOf(kPocket), {.walls = false});
  EXPECT_EQ(s.par, 8);
  EXPECT_EQ(s.deadEnds, 1u) << "in the pocket with the gate shut";
  EXPECT_EQ(s.softLocks, 1u) << "it can wait there for ever";
  EXPECT_TRUE(s.softLockOffPath);
}

TEST(GeneratorFilters, ACandidateCutShortByTheStateLimitIsUnknownNotUnwinnable) {
  const LevelDesc l = levelOf(kMummyBehind);
  EXPECT_EQ(judge(l, measure(l, {.maxStates = 2}), GenOptions{}), "the state limit came first");
  GenOptions o;
  o.kinds = "13";
  o.tries = 30;
  o.maxStates = 2;
  GenStats stats;
  EXPECT_TRUE(generate(o, &stats).empty());
  EXPECT_EQ(stats.candidates, 30);
  EXPECT_GT(stats.unknown, 0);
  EXPECT_EQ(stats.unwinnable, 0);
}

GenOptions smallMix() {
  GenOptions o;
  o.size = 8;
  o.seed = 77;
  o.kinds = "13";
  o.parMin = 6;
  o.bestOf = 8;
  o.tries = 5000;
  o.target = 1;
  return o;
}

TEST(Generator, SameSeedSameLevelsAndEveryOnePassesTheFilters) {
  GenOptions o = smallMix();
  o.count = 2;
  const auto a = generate(o), c = generate(o);
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(c.size(), 2u);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(writeLevel(a[i].level), writeLevel(c[i].level));
    EXPECT_EQ(a[i].level.par, a[i].stats.par);
    EXPECT_GE(a[i].stats.par, 6);
    EXPECT_EQ(judge(a[i].level, a[i].stats, o), "");
  }
  // The xoshiro sequence itself is pinned, whatever the standard library.
  Rng r(1);
  EXPECT_EQ(r.next(), 0xb3f2af6d0fc710c5ull);
}

TEST(Generator, KeepsTheCandidateNearestTheTarget) {
  GenOptions o = smallMix();
  o.count = o.bestOf;
  o.pruneCandidates = o.bestOf;
  // A board four fifths of whose walls change the par first, then by
  // quarter points of the player's difficulty, then the better built; or,
  // for a level that keeps its place, nearness first.
  auto wallsMatter = [](const Generated& g) { return 5 * g.stats.idleWalls.size() <= static_cast<std::size_t>(g.stats.innerWalls); };
  auto distance = [&](const Generated& g) { return std::floor(std::abs(g.stats.player.score - o.target) * 4); };
  for (bool nearFirst : {false, true}) {
    o.nearFirst = nearFirst;
    const auto all = generate(o);
    ASSERT_EQ(all.size(), 8u);
    for (std::size_t i = 1; i < all.size(); ++i) {
      const Generated &a = all[i - 1], &b = all[i];
      if (nearFirst) {
        EXPECT_LE(distance(a), distance(b));
        if (distance(a) != distance(b)) continue;
      }
      EXPECT_GE(wallsMatter(a), wallsMatter(b));
      if (wallsMatter(a) != wallsMatter(b)) continue;
      EXPECT_LE(distance(a), distance(b));
      if (distance(a) == distance(b)) {
        EXPECT_GE(quality(a.level, a.stats), quality(b.level, b.stats));
      }
    }
  }
}

TEST(Generator, PrunedWallsKeepTheParAndEveryIdleWallLeftIsNeeded) {
  GenOptions o = smallMix();
  o.pruneCandidates = 1;
  o.pruneWalls = false;
  const auto kept = generate(o);
  o.pruneWalls = true;
  const auto pruned = generate(o);
  ASSERT_EQ(kept.size(), 1u);
  ASSERT_EQ(pruned.size(), 1u);
  ASSERT_EQ(kept[0].attempt, pruned[0].attempt) << "the same candidate";
  EXPECT_GT(pruned[0].wallsPruned, 0);
  EXPECT_LT(pruned[0].stats.innerWalls, kept[0].stats.innerWalls);
  EXPECT_EQ(kept[0].stats.par, pruned[0].stats.par);
  EXPECT_TRUE(OptimalSolutions(kept[0].level, o.maxStates).sameParIn(pruned[0].level));
  // A wall that leaves the par stays only where taking it away would break
  // a filter.
  for (const WallPlace& w : pruned[0].stats.idleWalls) {
    const LevelDesc without = withoutWall(pruned[0].level, w);
    EXPECT_NE(judge(without, measure(without, {.walls = false}), o), "");
  }
}

}  // namespace
}  // namespace sandtomb::solver
