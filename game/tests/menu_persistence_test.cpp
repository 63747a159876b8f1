/*
 * Runs the menu's persistence, selection, quit and pause components through scene loads, taps and
 * key presses, and checks what is left standing. The persistence cases use three scenes whose
 * content the test chooses: it sets a builder, loads a scene, runs a frame and counts live objects
 * by name. The quit and pause cases play the fixture's small game, where a tap or an Escape press
 * takes two frames, and read the results once those frames have run.
 */
#include <gtest/gtest.h>

#include "game/input/input_router.h"
#include "game/menu/menu_kit.h"
#include "game/menu/persistence.h"
#include "menu_fixture.h"

using namespace sandtomb;
using menu_test::frames;
using menu_test::registerSmallGame;
using menu_test::runUntilScene;
using menu_test::tap;

namespace {

// Scenes 0, 1 and 2, each building what the test asks for.
struct ThreeScenes {
  engine::Engine e;
  // Read when a scene loads, not when it is registered, so a test can set it after construction
  // but must do so before the first load. The scene callbacks hold `this`, so the struct has to
  // stay where it was built.
  std::function<void(engine::Engine&, int)> build;
  ThreeScenes() {
    for (int i = 0; i < 3; ++i)
      e.registerScene(i, "Scene" + std::to_string(i), [this, i](engine::Engine& eng) {
        if (build) build(eng, i);
      });
  }
  void load(int i) {
    // The frame after the load is the new objects' first, in which surplus copies remove
    // themselves, so a count taken after this call sees the settled state.
    e.loadSceneNow(i);
    e.frame();
  }
  int count(const std::string& name) {
    int n = 0;
    for (auto* o : e.allActiveObjects()) n += o->name() == name;
    return n;
  }
};

}  // namespace

TEST(DontDestroy, SurvivesLoadsUntilTheStartMenuIsActive) {
  ThreeScenes s;
  s.build = [](engine::Engine& e, int i) {
    if (i != 2) e.createObject("Keeper").addComponent<DontDestroy>();
  };
  // Placed in build index 0 itself: gone after its first frame.
  s.load(0);
  EXPECT_EQ(s.count("Keeper"), 0);

  s.load(1);
  EXPECT_EQ(s.count("Keeper"), 1);
  // Scene 2 builds no Keeper, so the one counted here was carried over from scene 1.
  s.load(2);
  EXPECT_EQ(s.count("Keeper"), 1);
  EXPECT_NE(s.e.find("Keeper"), nullptr);
  // Scene 0 builds a Keeper of its own too, so a count of 0 means that both the carried one and
  // the new one are gone.
  s.load(0);
  EXPECT_EQ(s.count("Keeper"), 0);
}

TEST(DontDestroyOnLoad, KeepsOneInstancePerName) {
  ThreeScenes s;
  s.build = [](engine::Engine& e, int i) {
    if (i == 0) {  // two copies starting together
      e.createObject("Twin").addComponent<Dont_Destroy_OnLoad>();
      e.createObject("Twin").addComponent<Dont_Destroy_OnLoad>();
    }
    if (i >= 1) e.createObject("Single").addComponent<Dont_Destroy_OnLoad>();
  };
  s.load(0);
  EXPECT_EQ(s.count("Twin"), 0);  // both counted 2 and removed themselves

  s.load(1);
  ASSERT_EQ(s.count("Single"), 1);
  // Kept to compare by address: a count of 1 alone could not tell the survivor from a newcomer
  // that took its place.
  engine::Object* first = s.e.find("Single");
  EXPECT_TRUE(first->getComponent<Dont_Destroy_OnLoad>()->isTheFirst);
  EXPECT_TRUE(first->survivesLoads());

  s.load(2);  // the copy this scene brings removes itself
  EXPECT_EQ(s.count("Single"), 1);
  EXPECT_EQ(s.e.find("Single"), first);
  s.load(0);
  EXPECT_EQ(s.e.find("Single"), first);
}

TEST(DontDestroyOnLoad, ACopyMarkedFirstByItsSceneSurvivesToo) {
  ThreeScenes s;
  s.build = [](engine::Engine& e, int i) {
    auto& d = e.createObject("Lamp").addComponent<Dont_Destroy_OnLoad>();
    // Scene 0's lamp becomes the first by being alone; scene 1's is marked here, before its first
    // frame, so neither gives way to the other.
    d.isTheFirst = i == 1;
  };
  s.load(0);
  s.load(1);
  EXPECT_EQ(s.count("Lamp"), 2);
}

TEST(MenuObject, SelectsItsFirstControlWhenShownIfTheKitHasASelectionSystem) {
  engine::Engine e;
  engine::Object& panel = e.createObject("Panel");
  engine::Object& first = e.createObject("First", &panel);
  panel.addComponent<MenuObject>().firstSelectedObject = &first;
  // Hidden before its creation steps run, so the setActive(true) below is a real change from
  // hidden to shown.
  panel.setActive(false);
  e.flushCreation();
  panel.setActive(true);
  EXPECT_EQ(e.ui().selected(), nullptr);  // no kit yet
  panel.getComponent<MenuObject>()->SetFirstSelected();
  EXPECT_EQ(e.ui().selected(), nullptr);

  e.createObject("Kit").addComponent<MenuPanels>();
  e.flushCreation();
  // Selection happens on being shown, so the panel has to be hidden and shown once more now that
  // the kit exists.
  panel.setActive(false);
  panel.setActive(true);
  EXPECT_EQ(e.ui().selected(), &first);
}

TEST(QuitApplication, AsksTheApplicationToQuit) {
  engine::Engine e;
  registerSmallGame(e);
  e.loadSceneNow(0);
  e.frame();
  EXPECT_FALSE(e.quitRequested());
  tap(e, "Quit");
  EXPECT_TRUE(e.quitRequested());
}

TEST(PauseHandler, EscapePausesOnlyInALevelOncePlayHasStarted) {
  engine::Engine e;
  registerSmallGame(e);
  e.loadSceneNow(0);
  e.frame();
  // Both pointers are used across scene loads, which holds as long as the menu object is carried
  // along; this test never returns to the start menu.
  auto* pause = e.findObjectOfExactType<PauseHandler>();
  engine::Object* panel = pause->pausePanel;
  InputRouter keys(e);
  auto escape = [&] {
    keys.keyDown("Escape");
    e.frame();
    keys.keyUp("Escape");
    e.frame();
  };

  // In the menu: nothing.
  escape();
  EXPECT_FALSE(pause->isPaused);
  EXPECT_EQ(e.timeScale(), 1.0);

  tap(e, "Play");
  ASSERT_TRUE(runUntilScene(e, "WorldMap"));
  escape();
  EXPECT_FALSE(pause->isPaused);  // the world map is not a level

  tap(e, "Level 2-1");
  tap(e, "Start");
  ASSERT_TRUE(runUntilScene(e, "Level 2-1"));
  e.frame();
  EXPECT_TRUE(pause->pauseControl->activeSelf());
  escape();
  EXPECT_TRUE(pause->isPaused);
  EXPECT_EQ(e.timeScale(), 0.0);
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_FALSE(pause->pauseControl->activeSelf());
  // Frames still run at time scale 0, which is how the next Escape gets through; game time is what
  // stands still.
  const double frozen = e.time();
  frames(e, 10);
  EXPECT_EQ(e.time(), frozen);

  escape();  // Escape again resumes
  EXPECT_FALSE(pause->isPaused);
  EXPECT_EQ(e.timeScale(), 1.0);
  EXPECT_FALSE(panel->activeSelf());

  // The on-screen control and the panel's choices.
  tap(e, "Pause");
  EXPECT_TRUE(pause->isPaused);
  tap(e, "Resume");
  EXPECT_FALSE(pause->isPaused);
  tap(e, "Pause");
  const std::uint32_t board = e.find("Board")->id();  // the allocator may hand the copy the same address
  tap(e, "Restart Level");
  // Level 2-1 has build index 19: (19 - 3) / 16 + 1 = 2 and (19 - 3) % 16 + 1 = 1. The tap's own
  // two frames are enough for the reload.
  EXPECT_EQ(e.activeScene().buildIndex, 19);
  ASSERT_NE(e.find("Board"), nullptr);
  EXPECT_NE(e.find("Board")->id(), board);  // a fresh copy of the level
  EXPECT_EQ(e.timeScale(), 1.0);
  tap(e, "Pause");
  tap(e, "Back To World Map");
  EXPECT_EQ(e.activeScene().name, "WorldMap");
  EXPECT_FALSE(pause->isPaused);
}

TEST(PauseHandler, DoesNothingWhileTheMenuIsInCharge) {
  engine::Engine e;
  registerSmallGame(e);
  e.loadSceneNow(19);  // a level with a menu controller that never started play
  engine::Object& menu = e.createObject("Menu");
  menu.addComponent<StartOptions>();
  auto& pause = menu.addComponent<PauseHandler>();
  e.frame();
  EXPECT_FALSE(pause.CanPause());
  // Called directly, so the refusal has to come from Pause itself and not from a caller that asks
  // CanPause first.
  pause.Pause();
  EXPECT_EQ(e.timeScale(), 1.0);
}
