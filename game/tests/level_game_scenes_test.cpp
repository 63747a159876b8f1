/*
 * Plays the game's scenes through the engine, frame by frame, and checks what a player would meet:
 * the scene table, levels read from files, menus, saved progress, button sizes and focus sounds.
 * Most tests build a Game, which writes a small temporary levels folder and registers the scenes
 * against it. They then load a scene, run frames, click objects by name and read the resulting
 * components. Scene changes made by clicks may take several frames, so the longer walks wait for
 * the target index before touching the next scene's objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "engine/components.h"
#include "game/common/build_index.h"
#include "game/input/input_router.h"
#include "game/level/level_controller.h"
#include "game/maze/player.h"
#include "game/menu/start_options.h"
#include "game/scenes/game_host.h"
#include "game/scenes/game_scenes.h"

namespace sandtomb {
namespace {

namespace fs = std::filesystem;

// An 8 by 8 board without inner walls. E stands in the fourth cell of the last row, right beside
// the gap X in the outer wall, so one step wins. The map test depends on that: it presses a single
// direction button.
const char* kSmallLevel =
    "title: First steps\n"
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
    "+ + + + + + + + +\n"
    "|. . . E . . . .|\n"
    "+-+-+-+X+-+-+-+-+\n";

// A levels folder with 1-1 readable, 1-2 broken and nothing else.
struct LevelsDir {
  fs::path root;
  LevelsDir() {
    // The folder carries the running test's name, so this can only be built inside a test, where
    // current_test_info() is not null. Two alive at once in one test would share the folder, and
    // the first destroyed would delete the other's files.
    root = fs::temp_directory_path() / ("sandtomb-levels-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root / "pyramid-01");
    // Each stream is a temporary, closed at the end of its statement, so the files are complete
    // before any scene reads them.
    std::ofstream(root / "pyramid-01" / "01.level") << kSmallLevel;
    std::ofstream(root / "pyramid-01" / "02.level") << "title: Broken\n+-+\n|E|\n+-+\n";
  }
  ~LevelsDir() { fs::remove_all(root); }
};

// "...FILE:LINE:COLUMN: problem"
bool namesFileLineColumn(const std::string& message, const std::string& file) {
  // For "a/02.level:3:1: bad" and file "02.level", the search ends just past the first colon. The
  // loop then takes "3:" and "1:", and a space with something after it must follow. An empty run
  // of digits fails, and the npos test comes before the index into message.
  std::size_t at = message.find(file + ":");
  if (at == std::string::npos) return false;
  at += file.size() + 1;
  for (int field = 0; field < 2; ++field) {
    const std::size_t digits = message.find_first_not_of("0123456789", at);
    if (digits == at || digits == std::string::npos || message[digits] != ':') return false;
    at = digits + 1;
  }
  return message.compare(at, 1, " ") == 0 && message.size() > at + 1;
}

struct Game {
  // Declared before the engine, so the files exist when the scenes are registered and outlive the
  // engine on destruction.
  LevelsDir dir;
  engine::Engine e;
  Game() { registerGameScenes(e, dir.root.string()); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.frame();
  }
  // Press and release fall in separate frames. ASSERT_NE leaves only this function: a missing name
  // fails the test, but the caller carries on.
  void click(const std::string& name) {
    engine::Object* obj = e.find(name);
    ASSERT_NE(obj, nullptr) << name;
    e.pressControl(*obj);
    e.frame();
    e.releaseControl(*obj);
    e.frame();
  }
  bool runUntilScene(int index, int maxFrames = 600) {
    // The scene is checked before each frame, so none runs if it is already active. The return
    // checks again for a change made by the last frame.
    for (int i = 0; i < maxFrames && e.activeScene().buildIndex != index; ++i) e.frame();
    return e.activeScene().buildIndex == index;
  }
};

TEST(GameScenesTest, SceneTable) {
  Game g;
  struct Case {
    int index;
    const char* name;
  };
  // Levels follow the three menu scenes, sixteen to a pyramid: 7-1 is 3 + 6 * 16 + 0 = 99, and
  // 10-16 is 3 + 9 * 16 + 15 = 162.
  for (Case c : std::vector<Case>{{0, "MainMenu"}, {1, "WorldMap"}, {2, "Settings"}, {3, "Level 1-1"},
                                  {18, "Level 1-16"}, {19, "Level 2-1"}, {99, "Level 7-1"}, {162, "Level 10-16"},
                                  {163, "Ending"}})
    EXPECT_EQ(g.e.sceneIndexByName(c.name), c.index) << c.name;
  EXPECT_FALSE(g.e.hasScene(164)) << "a level file of one's own is registered when it is played";
  for (const char* t : {"Main Camera", "Main Camera 8x8", "Main Camera 10x10", "AdsWarning"})
    EXPECT_TRUE(g.e.hasTemplate(t)) << t;
  EXPECT_EQ(defaultLevelsDir(), std::string(SANDTOMB_SOURCE_DIR) + "/content/levels");
}

TEST(GameScenesTest, LevelScenesComeFromTheirFiles) {
  Game g;
  g.e.loadSceneNow(3);
  g.frames(1);
  ASSERT_NE(g.e.findObjectOfExactType<Player_Script>(), nullptr);
  auto* controller = g.e.findObjectOfExactType<LevelController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->pyramidNo, 1);
  EXPECT_EQ(g.e.find("LevelTitle")->getComponent<engine::Text>()->text, "First steps");
}

TEST(GameScenesTest, AnUnreadableLevelSaysWhyAndOffersTheWayBack) {
  for (int index : {4, 5}) {  // broken, then missing
    Game g;
    g.e.loadSceneNow(index);
    // No frame has run yet, so the problem must be logged during the load itself. A count of one
    // also shows that registering scenes for the other absent files logs nothing.
    ASSERT_EQ(g.e.app().logs().size(), 1u) << "the problem goes to the log";
    const std::string err = g.e.app().logs()[0] + "\n";
    const std::string file = index == 4 ? "02.level" : "03.level";
    EXPECT_TRUE(namesFileLineColumn(err, file)) << err;
    g.frames(1);
    EXPECT_EQ(g.e.findObjectOfExactType<Player_Script>(), nullptr);
    ASSERT_NE(g.e.find("Problem"), nullptr);
    EXPECT_EQ(g.e.find("Problem")->getComponent<engine::Text>()->text + "\n", err);
    g.click("Back");
    EXPECT_EQ(g.e.activeScene().name, "WorldMap");
  }
}

TEST(GameScenesTest, FromTheMainMenuThroughTheMapIntoALevelAndBack) {
  Game g;
  // Place 1 of pyramid 1 is passed, which opens 1-2 and leaves 1-3 locked.
  g.e.settings().setInt("LevelPassed1", 1);
  g.e.loadSceneNow(0);
  g.frames(1);
  g.click("Play");
  ASSERT_TRUE(g.runUntilScene(1));
  g.frames(2);
  g.click("Level 1-3");  // locked at progress 1
  g.click("Level 1-2");
  auto* options = g.e.findObjectOfExactType<StartOptions>();
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->sceneToStart, 4);
  // The choice is named by the level's title, from its file; a broken one has none.
  auto choice = [&g] { return g.e.find("SelectedLevel")->getComponent<engine::Text>()->text; };
  EXPECT_EQ(choice(), "Selected: Level 1-2");
  // The walk goes on with 1-1 because the file of 1-2 is the broken one.
  g.click("Level 1-1");
  EXPECT_EQ(choice(), "Selected: Level 1-1 \u2013 First steps");
  g.click("Start Level");
  ASSERT_TRUE(g.runUntilScene(3));
  g.frames(2);
  EXPECT_NE(g.e.findObjectOfExactType<Player_Script>(), nullptr);
  g.click("ButtonUp");
  // The step, and the explorer climbing out before the win panel shows.
  g.frames(50);
  ASSERT_TRUE(g.e.findObjectOfExactType<Player_Script>()->isWin);
  EXPECT_EQ(g.e.settings().getInt("LevelPassed1"), 1) << "place 1 is not above the saved 1";
  g.click("Won World Map");
  ASSERT_TRUE(g.runUntilScene(1));
  g.frames(1);
  EXPECT_TRUE(g.e.find("Level 1-2")->getComponent<engine::Button>()->interactable);
  EXPECT_FALSE(g.e.find("Level 1-3")->getComponent<engine::Button>()->interactable);
}

TEST(GameScenesTest, EveryShippedLevelLoadsAsAPlayableScene) {
  engine::Engine e;
  registerGameScenes(e, defaultLevelsDir());
  for (int b = 3; b <= 162; ++b) {
    e.loadSceneNow(b);
    e.frame();
    auto* controller = e.findObjectOfExactType<LevelController>();
    ASSERT_NE(controller, nullptr) << e.activeScene().name;
    ASSERT_NE(e.findObjectOfExactType<Player_Script>(), nullptr) << e.activeScene().name;
    // Integer division groups the scenes by sixteen: 18 gives 15 / 16 + 1 = 1, and 19 gives 16 /
    // 16 + 1 = 2.
    EXPECT_EQ(controller->pyramidNo, (b - 3) / 16 + 1);
    EXPECT_EQ(e.find("LevelNumber")->getComponent<engine::Text>()->text, e.activeScene().name);
  }
}

TEST(GameScenesTest, TheMainMenuCarriesOldProgressOver) {
  Game g;
  // The old value fits a scene index, not a count of levels: 19 is Level 2-1, so 20 is 2-2. That
  // gives sixteen places in the first pyramid and two in the second, not 20 - 16 = 4.
  g.e.settings().setInt("LevelPassed", 20);
  g.e.loadSceneNow(0);
  g.frames(1);
  EXPECT_EQ(g.e.settings().getInt("LevelPassed1"), 16);
  EXPECT_EQ(g.e.settings().getInt("LevelPassed2"), 2);
  // The fallback of -1 tells a stored 0 from an absent key.
  EXPECT_EQ(g.e.settings().getInt("LevelPassed", -1), 0);
}

// A browser's page: no quit of its own.
struct PageApplication : engine::Application {
  bool canQuit() const override { return false; }
};

// On a phone's page held upright and on its side, and in a small desktop
// window, every button a player can see on the menus is large enough for a
// finger and inside the window.
TEST(GameScenesTest, MenuButtonsAreTouchTargetsOnPhonesAndSmallWindows) {
  const struct {
    engine::Screen screen;
    bool page;
  } cases[] = {{{1170, 2532, 144}, true}, {{2532, 1170, 144}, true}, {{800, 600, 48}, false}};
  for (const auto& shape : cases) {
    const engine::Screen& screen = shape.screen;
    Game g;
    PageApplication pageApp;
    if (shape.page) g.e.setApplication(&pageApp);
    g.e.ui().setScreen(screen);
    const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    auto expectTargets = [&](const std::string& where) {
      const engine::Rect window = screen.canvasRect();
      // Counts the buttons checked, so a screen showing none fails instead of passing with nothing
      // tested.
      int seen = 0;
      for (engine::Button* b : g.e.findObjectsOfExactType<engine::Button>()) {
        if (!InputRouter::onScreen(b->object())) continue;
        // The rectangle is in canvas units; scale() turns its shorter side into pixels. A minimum
        // target of 144 asks for 144 * 44 / 48 = 132 pixels, and one of 48 asks for 44.
        const engine::Rect r = b->object().getComponent<engine::RectTransform>()->canvasRect();
        // Never below the 44 pixels phones ask for.
        EXPECT_GE(std::min(r.w, r.h) * screen.scale(), screen.minTargetPixels * 44 / 48 - 0.01f)
            << where << " at " << size << ": " << b->object().name();
        EXPECT_TRUE(window.containsRect(r)) << where << " at " << size << ": " << b->object().name() << " off screen";
        ++seen;
      }
      EXPECT_GT(seen, 0) << where;
    };
    g.e.loadSceneNow(kMainMenuIndex);
    g.frames(2);
    expectTargets("the start menu");
    g.click("Settings");
    g.frames(2);
    expectTargets("the settings window");
    g.click("Close Settings");
    g.click("Play");
    ASSERT_TRUE(g.runUntilScene(kWorldMapIndex));
    g.frames(2);
    expectTargets("the world map");
    g.click("Credits");
    ASSERT_TRUE(g.runUntilScene(kSettingsIndex));
    g.frames(2);
    expectTargets("the credits");
    g.click("Back");
    ASSERT_TRUE(g.runUntilScene(kWorldMapIndex));
    g.frames(2);
    g.click("Level 1-1");
    g.click("Start Level");
    ASSERT_TRUE(g.runUntilScene(kFirstLevelIndex));
    g.frames(2);
    // The panel need not be there, and click fails the test on a missing name, hence the look
    // first.
    if (g.e.find("Got It")) g.click("Got It");
    g.click("Pause");
    g.frames(2);
    expectTargets("the pause panel");
  }
}

}  // namespace
}  // namespace sandtomb

namespace sandtomb {
namespace {

// A key moving the focus between the menu's buttons ticks on the
// interface's voice; pressing one clicks.
TEST(GameScenesTest, KeysMovingTheFocusTick) {
  LevelsDir dir;
  engine::Engine e;
  registerGameScenes(e, dir.root.string());
  GameHost host(e);
  host.startAt(0);
  for (int i = 0; i < 3; ++i) host.frame();
  engine::AudioSource& voice = *e.find("InterfaceSounds")->getComponent<engine::AudioSource>();
  std::vector<std::string> heard;
  // Starts from the sounds already played, so those from opening the menu are not counted.
  std::uint64_t seen = voice.oneShotsStarted();
  for (const char* key : {"Down", "Down"}) {
    host.input().keyDown(key);
    host.frame();
    host.input().keyUp(key);
    host.frame();
    // A shot may still be listed on a later pass. Moving seen up to its serial keeps it from being
    // counted twice.
    for (const auto& shot : voice.oneShots())
      if (shot.serial > seen) heard.push_back(shot.clip->name), seen = shot.serial;
  }
  // The whole list is compared, so a missing tick, an extra one or a click in its place fails.
  EXPECT_EQ(heard, (std::vector<std::string>{"uiFocus", "uiFocus"}));
}

}  // namespace
}  // namespace sandtomb
