#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/menu/about.h"
#include "game/menu/start_options.h"
#include "game/scenes/game_scenes.h"
#include "maze_fixture.h"
#include "menu_fixture.h"
#include "runner/game_script.h"

using namespace sandtomb;
using K = ScriptStep::Kind;

// Surrounding spaces are trimmed and the empty step in ";;" is skipped, which leaves seven steps.
// Names may hold spaces, so for slide the last word is the value and the rest the name.
TEST(GameScript, ParsesEverySortOfStep) {
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(parseGameScript(" press Level 1-1 ;wait 30;; until-scene WorldMap; slide Music Volume 0.25;"
                              " move u d Z; key Escape; move --screen u L w",
                              steps, error))
      << error;
  ASSERT_EQ(steps.size(), 7u);
  EXPECT_EQ(steps[0].kind, K::Press);
  EXPECT_EQ(steps[0].name, "Level 1-1");
  EXPECT_EQ(steps[1].kind, K::Wait);
  EXPECT_EQ(steps[1].frames, 30);
  EXPECT_EQ(steps[2].kind, K::UntilScene);
  EXPECT_EQ(steps[2].name, "WorldMap");
  EXPECT_EQ(steps[3].kind, K::Slide);
  EXPECT_EQ(steps[3].name, "Music Volume");
  // 0.25 is exact in binary, so plain equality is enough.
  EXPECT_EQ(steps[3].value, 0.25f);
  EXPECT_EQ(steps[4].kind, K::Move);
  // Move letters are joined without their spaces and turned to capitals.
  EXPECT_EQ(steps[4].name, "UDZ");
  EXPECT_EQ(steps[5].kind, K::Key);
  // A key step keeps its whole text, the word "key" included.
  EXPECT_EQ(steps[5].text, "key Escape");
  EXPECT_EQ(steps[6].kind, K::Move);
  // With --screen both axes swap: u, L, w become D, R, W, and a wait has no direction to turn.
  EXPECT_EQ(steps[6].name, "DRW") << "the screen's Up arrow steps the board's Down";

  // A script over several lines: a step a line, or several with ';', and
  // comment lines.
  ASSERT_TRUE(parseGameScript("# to the map\npress Play\r\n\n  wait 3 ; key Escape\n# done\n", steps, error)) << error;
  // The same vector is passed again and holds 3 steps, not 10, so a parse replaces what was there.
  ASSERT_EQ(steps.size(), 3u);
  // The line ends in a carriage return and a newline, and neither may stay in the name.
  EXPECT_EQ(steps[0].name, "Play");
  EXPECT_EQ(steps[1].frames, 3);
  EXPECT_EQ(steps[2].text, "key Escape");
}

TEST(GameScript, RejectsMalformedStepsNamingThem) {
  struct Case {
    const char* script;
    const char* says;
  };
  for (Case c : {Case{"wait 2; jump 3", "step 2 'jump 3': unknown step"}, Case{"wait x", "number of frames"},
                 Case{"wait -1", "number of frames"}, Case{"wait 5 frames", "number of frames"},
                 Case{"slide Music Volume", "'Volume' is not a number"}, Case{"slide 0.5", "slider name and a value"},
                 Case{"move UQ", "'Q' is not an input"}, Case{"move --screen", "needs move letters"},
                 Case{"move --screenU", "'-' is not an input"}, Case{"key Hyper", "unknown key 'Hyper'"},
                 Case{"press", "needs a name"}, Case{"move", "needs move letters"},
                 Case{"wait 99999999999999999999", "'99999999999999999999' frames is too many"},
                 Case{"wait 1000000000001", "too many"},
                 Case{"press Play\n\n# then\nwait x", "line 4, step 2 'wait x': needs a number of frames"}}) {
    SCOPED_TRACE(c.script);
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_FALSE(parseGameScript(c.script, steps, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

namespace {

// Plays a whole script on the small menu game during construction, so a test only reads the
// results. The runner is local to the constructor, which is why its error and lines are copied
// into members.
struct ScriptRun {
  engine::Engine e;
  std::ostringstream out;
  bool ok = false;
  std::string error;
  std::vector<std::string> lines;

  explicit ScriptRun(const std::string& script, std::uint64_t maxFrames = 100000) {
    menu_test::registerSmallGame(e);
    e.loadSceneNow(0);
    std::vector<ScriptStep> steps;
    std::string problem;
    // googletest's ASSERT macros cannot be used in a constructor, so a script that does not parse
    // is marked as a failure and construction goes on.
    EXPECT_TRUE(parseGameScript(script, steps, problem)) << problem;
    GameRunner runner(e, out, maxFrames);
    // Must come before run: the tests count on the opening line being lines[0], and without it
    // every index would be one off.
    runner.writeStart();
    ok = runner.run(steps);
    error = runner.error();
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  // A line that was never written gives false instead of an out-of-range read. An expected absence
  // therefore also holds for a missing line, so check the line count or ok beside it.
  bool has(std::size_t line, const std::string& text) const {
    return line < lines.size() && lines[line].find(text) != std::string::npos;
  }
};

}  // namespace

TEST(GameRunner, DrivesTheMenuIntoALevelAndReportsTheState) {
  ScriptRun r("press Settings; slide Music Volume 0.5; press Close Settings; press Play; until-scene WorldMap;"
              " wait 40; press Level 2-1; press Start; until-scene 19; key Escape");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.lines.size(), 11u);  // the opening line and one per step
  EXPECT_TRUE(r.has(0, "\"frame\": 1, \"step\": null, \"scene\": {\"name\": \"MainMenu\", \"index\": 0}"));
  EXPECT_TRUE(r.has(0, "\"startOptions\": {\"sceneToStart\": 1, \"inMainMenu\": true, \"inGameScene\": false}"));
  EXPECT_TRUE(r.has(0, "\"music\": [\"menu_theme\"]"));
  EXPECT_TRUE(r.has(0, "{\"name\": \"Play\", \"interactable\": true}"));
  EXPECT_TRUE(r.has(2, "\"store\": {\"musicVol\": 0.5}"));
  // The mixer value is 20 times the natural logarithm of the slider's: ln 0.5 is -0.693147, which
  // gives -13.862944.
  EXPECT_TRUE(r.has(2, "\"musicVol\": -13.862944"));
  EXPECT_TRUE(r.has(5, "\"scene\": {\"name\": \"WorldMap\", \"index\": 1}"));
  EXPECT_TRUE(r.has(6, "\"logs\": [\"Coroutine done. Game started in new scene! Put your game starting stuff here.\"]"));
  EXPECT_TRUE(r.has(6, "\"music\": [\"tomb_track_1\"]"));
  EXPECT_TRUE(r.has(7, "\"sceneToStart\": 19"));
  // until-scene takes a build index as well as a name: step 9 asked for 19 and arrived at Level
  // 2-1.
  EXPECT_TRUE(r.has(9, "\"scene\": {\"name\": \"Level 2-1\", \"index\": 19}"));
  EXPECT_TRUE(r.has(10, "\"timeScale\": 0"));  // Escape paused the level
  EXPECT_TRUE(r.has(10, "{\"name\": \"Resume\", \"interactable\": true}"));
}

TEST(GameRunner, StepsThatCannotBeCarriedOutStopTheRun) {
  {
    ScriptRun r("wait 2; press Nowhere; wait 5");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "no active control named 'Nowhere'");
    // The opening line, the wait and the failed press. The failing step still writes its line,
    // with the error in it, and the last wait is never played.
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_TRUE(r.has(2, "\"error\": \"no active control named 'Nowhere'\""));
  }
  {
    ScriptRun r("press Close Settings");  // exists, but its window is closed
    EXPECT_FALSE(r.ok);
  }
  {
    ScriptRun r("until-scene WorldMap");
    EXPECT_FALSE(r.ok);
    // The opening line is at frame 1, so until-scene gave up after 600 frames without the scene.
    EXPECT_TRUE(r.has(1, "\"frame\": 601,"));
  }
  {
    ScriptRun r("slide Music Volume 0.5");  // the settings window is closed
    EXPECT_FALSE(r.ok);
  }
  {
    ScriptRun r("move U");  // no level in play
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "no level in play for the moves");
  }
}

// Both endings are normal: ok stays true and the reason stands under "stopped", with nothing
// written for the steps that were left.
TEST(GameRunner, StopsAtTheFrameBudgetOrWhenTheGameQuits) {
  {
    ScriptRun r("wait 5; wait 100; wait 5", 50);
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(r.lines.size(), 3u);
    // The first wait ends at frame 6. The second would reach 106 but is cut at the budget of 50.
    EXPECT_TRUE(r.has(2, "\"frame\": 50,"));
    EXPECT_TRUE(r.has(2, "\"stopped\": \"max-frames\""));
  }
  {
    ScriptRun r("press Quit; wait 5");
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_TRUE(r.has(1, "\"quit\": true"));
    EXPECT_TRUE(r.has(1, "\"stopped\": \"quit\""));
  }
  // The web address is a property of the build, so only one of the two branches can be tested in
  // any build.
  if (websiteUrl().empty()) {
    // A build with no website shows the game's own page, over the menu.
    ScriptRun r("press Website; press Close About");
    EXPECT_TRUE(r.ok) << r.error;
    // Nothing was handed to a browser, and the page's own close button is there instead. After
    // step 2 that button must be gone.
    EXPECT_TRUE(r.has(1, "\"urls\": []"));
    EXPECT_TRUE(r.has(1, "{\"name\": \"Close About\""));
    EXPECT_FALSE(r.has(2, "{\"name\": \"Close About\""));
  } else {
    ScriptRun r("press Website");
    EXPECT_TRUE(r.has(1, "\"urls\": [\"" + websiteUrl() + "\"]"));
  }
}

namespace {

// An open 8 by 8 board: the explorer alone, the exit in the bottom border.
const std::string kOpenBoard = test::withPieces(test::emptyBoard(8), {{9, 9, '.'}, {7, 7, 'E'}});

// The whole game, its one pyramid's first level the open board, run from the
// start menu by a script in a window of the given size.
struct WholeGame {
  std::filesystem::path dir;
  engine::Engine e;
  std::ostringstream out;
  bool ok = false;
  std::string error;

  // The default screen leaves the window size to the engine, and the layout test passes its own
  // sizes.
  explicit WholeGame(const std::string& script, engine::Screen screen = {}) {
    // Named after the test too: under node every process has the same pid,
    // and ctest runs the tests side by side.
    dir = std::filesystem::path(testing::TempDir()) /
          ("runner_levels_" + std::to_string(::getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "pyramid-01");
    // The temporary stream is closed at the end of this statement, so the level is fully on disk
    // before the scenes are registered from the folder.
    std::ofstream(dir / "pyramid-01" / "01.level") << kOpenBoard;
    // Set before the first scene is loaded, so no scene is built for another window size.
    e.ui().setScreen(screen);
    registerGameScenes(e, dir.string());
    e.loadSceneNow(0);
    std::vector<ScriptStep> steps;
    std::string problem;
    EXPECT_TRUE(parseGameScript(script, steps, problem)) << problem;
    GameRunner runner(e, out, 100000);
    runner.writeStart();
    ok = runner.run(steps);
    // The runner's whole output is added so that a failed test prints every line. This text is
    // never empty, so success has to be read from ok.
    error = runner.error() + "\n" + out.str();
  }
  // The scenes are registered with only the folder's path, so the files stay for as long as the
  // game object lives.
  ~WholeGame() { std::filesystem::remove_all(dir); }
  std::vector<std::string> lines() const {
    std::vector<std::string> all;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) all.push_back(l);
    return all;
  }
};

}  // namespace

// Thirteen steps and the opening line make 14 lines. The walk ends where it began, which shows
// what leaving a level must reset.
TEST(GameRunner, TheWholeGameFromTheMenuIntoALevelAndBack) {
  WholeGame g("press Play; until-scene WorldMap; press Level 1-1; press Start Level;"
              " until-scene Level 1-1; key Enter; move W U; key Escape; press Back To World Map;"
              " until-scene WorldMap; press Back; until-scene MainMenu; wait 2");
  ASSERT_TRUE(g.ok) << g.error;
  engine::Engine& e = g.e;
  const std::vector<std::string> lines = g.lines();
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_NE(lines[3].find("\"sceneToStart\": 3"), std::string::npos);
  EXPECT_NE(lines[5].find("\"scene\": {\"name\": \"Level 1-1\", \"index\": 3}"), std::string::npos);
  // The first level explains the game; Enter presses its focused "Got it".
  EXPECT_NE(lines[5].find("\"focused\": \"Got It\""), std::string::npos) << lines[5];
  // 129 is 128 + 1: two separate bits are stored by the time the tip is dismissed.
  EXPECT_NE(lines[6].find("\"store\": {\"howToPlaySeen\": 129}"), std::string::npos) << lines[6];
  // A stand, then a step up the board (+z) from (4, 3): two turns.
  EXPECT_NE(lines[7].find("\"player\": {\"col\": 4, \"row\": 4, \"cell\": \"Block_4_4\", \"Move\": 2"),
            std::string::npos)
      << lines[7];
  EXPECT_NE(lines[8].find("\"timeScale\": 0"), std::string::npos);
  // The level was left from its pause panel, so the time scale must be back at 1 or the next scene
  // would stand still.
  EXPECT_NE(lines[9].find("\"timeScale\": 1"), std::string::npos);
  EXPECT_NE(lines[13].find("\"startOptions\": {\"sceneToStart\": 1, \"inMainMenu\": true"), std::string::npos);
  EXPECT_NE(lines[13].find("\"music\": [\"menu_theme\"]"), std::string::npos);
  // The start menu has been loaded twice by now, yet there must be one StartOptions object, not
  // one per visit.
  EXPECT_EQ(e.findObjectsOfExactType<StartOptions>().size(), 1u);
}

TEST(GameRunner, TheLayoutKeepsEveryControlOffTheBoardInBothViews) {
  for (engine::Screen screen : {engine::Screen{1920, 1080}, engine::Screen{720, 1280}, engine::Screen{800, 600}}) {
    SCOPED_TRACE(screen.width);
    WholeGame g("wait 1; press Play; until-scene WorldMap; press Level 1-1; press Start Level;"
                " until-scene Level 1-1; key Enter; wait 2; press ButtonCamera; wait 1",
                screen);
    ASSERT_TRUE(g.ok) << g.error;
    const std::vector<std::string> lines = g.lines();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_NE(lines[1].find("\"layout\": null"), std::string::npos) << "no layout on the start menu";
    for (std::size_t view : {8u, 10u}) {
      const std::string& l = lines[view];
      EXPECT_NE(l.find("\"window\": {\"width\": " + std::to_string(screen.width)), std::string::npos) << l;
      EXPECT_NE(l.find("\"Pause\": ["), std::string::npos) << "the kit's pause control is laid out too";
      // Both lists must be empty: no control overlaps the board and none leaves the window.
      EXPECT_NE(l.find("\"covered\": [], \"offScreen\": []"), std::string::npos) << l;
    }
    // The tilted view frames the board differently.
    auto board = [](const std::string& l) { return l.substr(l.find("\"board\""), 40); };
    // Compares 40 characters from the "board" key on. If a line had no such key, substr would
    // throw std::out_of_range, so a missing layout cannot pass unnoticed.
    EXPECT_NE(board(lines[8]), board(lines[10]));
  }
}
