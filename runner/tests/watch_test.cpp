// Watching a level played by the game: the last win offered on the world
// map, the solver's solution asked in the level, their pause, step and speed
// by the player's own means, and the last win as the store keeps it.
#include <filesystem>
#include <fstream>

#include "engine/settings.h"
#include "game/common/build_index.h"
#include "game/progress/progress_keys.h"
#include "game/progress/records.h"
#include "levelfile/level_file.h"
#include "play_fixture.h"

namespace sandtomb {
namespace {

using namespace play_test;

constexpr int kTrapLevel = buildIndexOf(1, 2);

struct WatchGame : Game {
  WatchGame() : Game({{kHowToPlaySeenKey, kTipsSeen}, {"LevelPassed1", 3}}) {}
  std::string watch(const std::string& step) const { return field(after(step), "watch"); }
  std::string store(const std::string& step) const { return field(after(step), "store"); }
};

// A win is kept, the world map offers it for the level chosen, and watching
// it plays it to its win, which wins nothing, and goes back to the map.
TEST(Watch, TheWorldMapOffersTheLastWinAndWatchingItWinsNothing) {
  WatchGame g;
  ASSERT_TRUE(g.run("move --screen DWDD; wait 60; press Won World Map; until-scene WorldMap; wait 2; press Level 1-3; "
                    "wait 2; press Level 1-2; watch last-win; watch end; wait 60; watch stop; until-scene WorldMap",
                    kTrapLevel))
      << g.error;
  const std::string won = g.e.settings().getText(progress::lastWinKey(1, 2));
  EXPECT_EQ(won, "UWUU") << "the moves of the win, the wait among them";
  EXPECT_EQ(field(g.after("press Level 1-3"), "buttons").find("Watch Last Win"), std::string::npos)
      << "a level never won offers nothing";
  EXPECT_EQ(g.watch("watch last-win"), R"({"playing": "last win", "moves": ")" + won +
                                           R"(", "played": 0, "paused": false, "speed": 1, "over": false, )"
                                           R"("back": "world map"})");
  EXPECT_EQ(field(g.watch("watch end"), "over"), "true");
  EXPECT_EQ(field(field(g.after("wait 60"), "player"), "isWin"), "true");
  EXPECT_EQ(g.store("wait 60"), g.store("press Level 1-2")) << "no progress, record or run of play written";
  EXPECT_EQ(field(g.last(), "watch"), "null");
  EXPECT_EQ(g.store("until-scene WorldMap"), g.store("press Level 1-2"));
}

// Asked from the pause panel in a run: the solver's solution plays, paused,
// stepped and sped up by keys and the pointer, and leaving it goes back to
// the run where it was, which is then a helped one.
TEST(Watch, TheSolutionIsWatchedFromThePausePanelAndPlayGoesOnWhereItWas) {
  WatchGame g;
  ASSERT_TRUE(g.run("move --screen D; watch solution; key P; wait 60; key N; wait 40; watch step; watch speed; "
                    "key F; key F; watch play; watch end; key Escape; wait 2; move --screen DD",
                    kTrapLevel))
      << g.error;
  const std::string begun = g.watch("watch solution");
  EXPECT_EQ(field(begun, "back"), "\"level\"");
  EXPECT_EQ(field(begun, "moves"), "\"UUU\"");
  EXPECT_EQ(field(field(g.after("watch solution"), "hud"), "turn"), "0") << "from the level's start";
  EXPECT_EQ(field(g.watch("key P"), "paused"), "true");
  EXPECT_EQ(field(g.watch("wait 60"), "played"), field(g.watch("key P"), "played")) << "paused, nothing is played";
  EXPECT_EQ(field(g.watch("wait 40"), "played"), "1") << "a step plays one turn and stays paused";
  EXPECT_EQ(field(g.watch("wait 40"), "paused"), "true");
  EXPECT_EQ(field(g.watch("watch step"), "played"), "2");
  EXPECT_EQ(field(g.watch("watch speed"), "speed"), "2");
  EXPECT_EQ(field(g.watch("key F"), "speed"), "4");
  EXPECT_EQ(field(g.watch("watch play"), "speed"), "1") << "after the fastest, the first again";
  EXPECT_EQ(field(g.watch("watch play"), "paused"), "false");
  EXPECT_EQ(field(g.watch("watch end"), "played"), "3");
  const std::string back = g.after("wait 2");
  EXPECT_EQ(field(back, "watch"), "null");
  EXPECT_EQ(field(field(back, "hud"), "turn"), "1") << "the run as it was left";
  EXPECT_EQ(field(field(g.last(), "player"), "isWin"), "true");
  EXPECT_EQ(field(field(field(g.last(), "records"), "level"), "withoutHints"), "false")
      << "a win after watching the solution is a helped one";
  EXPECT_EQ(field(g.store("watch end"), "LastWin1-2"), "<none>") << "the solution's win is not the player's";
}

// A level whose exit cannot be reached: asking for its solution says so on
// the very button, and the level goes on.
TEST(Watch, ALevelWithNoSolutionSaysSoWhereItWasAsked) {
  WatchGame g;
  std::string s = board({kOpen, kOpen, kOpen, kOpen, kOpen, "|. . .|E|. . . .|", kOpen, kOpen}, "title: Walled in\n");
  const std::size_t row = s.find("|. . .|E|. . . .|");
  s[s.rfind('\n', row - 2) + 1 + 7] = '-';  // the wall above the explorer
  s[row + 18 + 7] = '-';                    // and below
  std::ofstream(g.dir / "pyramid-01" / "04.level") << s;
  // Looked at while the runner still holds the level.
  std::vector<ScriptStep> steps;
  ASSERT_TRUE(parseGameScript("press Pause; press Watch Solution; wait 2", steps, g.error)) << g.error;
  GameRunner runner(g.e, g.out, 1000);
  runner.startAt(buildIndexOf(1, 4));
  runner.writeStart();
  ASSERT_TRUE(runner.run(steps)) << runner.error();
  EXPECT_EQ(runner.error(), "");
  engine::Object* asked = g.e.find("Watch Solution");
  engine::Object* label = asked ? asked->findChild("Label") : nullptr;
  ASSERT_NE(label, nullptr) << "the pause panel is still open";
  EXPECT_EQ(label->getComponent<engine::Text>()->text, "No solution to watch");
}

// From the world map and by touch: the watch's controls stand where the
// level's do, each in reach of the pointer; the phone's back gesture leaves.
TEST(Watch, TheWatchsControlsAreInReachOnAPhoneAndBackLeavesIt) {
  WatchGame g;
  g.e.settings().setText(progress::lastWinKey(1, 2), "UUU");
  g.e.ui().setScreen({1170, 2532, 144});
  ASSERT_TRUE(g.run("press Level 1-2; watch last-win; press Watch Pause; press Watch Step; press Watch Speed; "
                    "key PadB; until-scene WorldMap",
                    kWorldMapIndex))
      << g.error;
  for (const char* step : {"press Watch Pause", "press Watch Step", "press Watch Speed"})
    EXPECT_EQ(field(field(g.after(step), "layout"), "covered"), "[]") << step;
  EXPECT_EQ(field(g.watch("press Watch Pause"), "paused"), "true");
  EXPECT_EQ(field(g.watch("press Watch Speed"), "speed"), "2");
}

// The last win is the one won last, in either of two games on one file; a
// value that is no win of the level, or too long to keep, is none, and
// harms nothing else.
TEST(Watch, TheLastWinIsTheOneWonLastAndABadOneIsNone) {
  using namespace progress;
  const std::filesystem::path file =
      std::filesystem::path(testing::TempDir()) / ("last_win_" + std::to_string(::getpid()) + ".txt");
  std::filesystem::remove(file);
  {
    engine::FileSettingsStore one(file.string(), settingsFileOptions());
    engine::FileSettingsStore two(file.string(), settingsFileOptions());
    recordWin(one, 1, 2, 3, 3, true);
    keepLastWin(one, 1, 2, "UUU");
    one.changesEnded();
    recordWin(two, 1, 2, 5, 3, true);
    keepLastWin(two, 1, 2, "UWWUU");
    two.changesEnded();
  }
  engine::FileSettingsStore after(file.string(), settingsFileOptions());
  EXPECT_EQ(lastWin(after, 1, 2), "UWWUU") << "the later win, though the longer";
  EXPECT_EQ(levelRecord(after, 1, 2).bestTurns, 3) << "the fewer turns kept apart";
  std::filesystem::remove(file);

  const LevelLoad trap = parseLevel(trapLevel(), "trap.level");
  ASSERT_TRUE(trap.level);
  const struct {
    std::string stored;
    std::string read;
  } cases[] = {
      {"UUU", "UUU"},
      {"UWUU", "UWUU"},
      {"ULUU", ""},                 // steps onto the trap
      {"UU", ""},                   // no win
      {"UUUU", ""},                 // a move after the win
      {"UUx", ""},                  // no move letter
      {"none", ""},                 // a win too long, kept as none
      {std::string(1001, 'W'), ""}, // longer than any kept
  };
  for (const auto& c : cases) {
    engine::SettingsStore s;
    s.setInt("LevelPassed1", 2);
    s.setText(lastWinKey(1, 2), c.stored);
    EXPECT_EQ(lastWinOf(s, 1, 2, *trap.level), c.read) << c.stored.substr(0, 10);
    EXPECT_EQ(s.getInt("LevelPassed1"), 2);
  }
  engine::SettingsStore s;
  keepLastWin(s, 1, 2, "UUU");
  keepLastWin(s, 1, 2, std::string(kMostLastWinMoves + 1, 'W'));
  EXPECT_EQ(lastWin(s, 1, 2), "") << "a win too long to keep leaves no older one in its place";
}

}  // namespace
}  // namespace sandtomb
