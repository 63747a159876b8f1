/*
 * Drives LevelController through small scenes loaded at chosen build indices, and checks the
 * stored progress, the adverts and the scene it moves to. A fixture registers the scenes, loads
 * one and runs a frame, so the controller has started by the time a test calls its outcome and
 * navigation methods directly. Saved progress has to be put in the settings before build(),
 * because the controller takes its copy at start. Delays are measured by stepping frames, sixty to
 * the second, and scene changes take effect at the end of a frame.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/common/build_index.h"
#include "game/level/level_controller.h"
#include "game/level/level_flow.h"

namespace sandtomb {
namespace {

// A level scene reduced to what the level controller looks at, built at any
// build index. `extras` names plain objects to add (markers, "Coffin").
struct ControllerScene {
  // Settings and advert counters live in the engine, so a new fixture starts with no saved
  // progress and nothing counted.
  engine::Engine e;

  void build(int buildIndex, std::vector<std::string> extras = {}) {
    registerLevelTemplates(e);
    e.registerScene(0, "MainMenu", [](engine::Engine&) {});
    e.registerScene(1, "WorldMap", [](engine::Engine&) {});
    e.registerScene(kEndingIndex, "Ending", [](engine::Engine&) {});
    // The scene function copies `extras` because the engine keeps it and runs it again on a
    // restart, long after build() has returned and its parameter is gone.
    auto scene = [extras](engine::Engine& en) {
      engine::Object& cam = en.createObject("Main Camera");
      cam.setTag("MainCamera");
      cam.setPosition({1, 2, 3});
      cam.addComponent<engine::Camera>();
      for (auto& name : extras) en.createObject(name);
      en.createObject("StandText").addComponent<engine::Text>().text = "Stand";
      engine::Object& sign = en.createObject("LevelNumber");
      sign.addComponent<engine::RectTransform>().anchoredPosition = {5, 5};
      en.createObject("LevelController").addComponent<LevelController>();
      en.createObject("Advert").addComponent<engine::InterstitialAdvert>();
    };
    // The same scene function serves the level and its neighbour, so a controller is found after
    // moving on as well. The neighbour is added only where no scene is registered yet, which keeps
    // the menu, map and ending scenes from being replaced by it.
    e.registerScene(buildIndex, "Level", scene);
    // Neighbours exist so that next-level loads have somewhere to go.
    if (!e.hasScene(buildIndex + 1)) e.registerScene(buildIndex + 1, "Next", scene);
    e.loadSceneNow(buildIndex);
    e.frame();
  }
  // Looked up afresh on each call, since a scene change destroys the old controller. The result is
  // dereferenced unchecked, so the active scene must hold one.
  LevelController& controller() { return *e.findObjectOfExactType<LevelController>(); }
  // Gives -1 for a missing key, which tells "never written" apart from a stored 0.
  int stored(const std::string& key) { return e.settings().getInt(key, -1); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.frame();
  }
};

TEST(LevelControllerTest, BuildIndexGivesPyramidAndPlace) {
  // Levels start at index 3, sixteen to a pyramid. Index 50 is 47 past the start: 47 / 16 = 2
  // gives pyramid 3, and the remainder 15 gives place 16.
  struct Case {
    int buildIndex, pyramid, place;
  };
  // 2 and 163 are not levels: the pyramid number stays as the scene set it.
  for (Case c : std::vector<Case>{{3, 1, 1}, {18, 1, 16}, {19, 2, 1}, {50, 3, 16}, {51, 4, 1}, {162, 10, 16}}) {
    ControllerScene s;
    s.e.settings().setInt("LevelPassed" + std::to_string(c.pyramid), 9);
    s.build(c.buildIndex);
    EXPECT_EQ(s.controller().sceneIndex, c.buildIndex);
    EXPECT_EQ(s.controller().pyramidNo, c.pyramid) << c.buildIndex;
    EXPECT_EQ(s.controller().levelPassed, 9) << c.buildIndex;
    // With the 9 read at start still in force, a win at place 1 would write nothing. Zeroing it
    // lets each case's place reach the settings, where it can be checked.
    s.controller().levelPassed = 0;
    s.controller().YouWin();
    EXPECT_EQ(s.stored("LevelPassed" + std::to_string(c.pyramid)), c.place) << c.buildIndex;
  }
  for (int outside : {2, 163}) {
    ControllerScene s;
    // Registered by hand instead of through build(), whose controller would keep pyramidNo at 0.
    // The preset 4 shows that starting outside the pyramids leaves the field alone.
    s.e.registerScene(outside, "Outside", [](engine::Engine& en) {
      auto& lc = en.createObject("LevelController").addComponent<LevelController>();
      lc.pyramidNo = 4;
    });
    s.e.loadSceneNow(outside);
    s.e.frame();
    EXPECT_EQ(s.controller().pyramidNo, 4) << outside;
  }
}

TEST(LevelControllerTest, OutsideThePyramidsAWinWritesNoProgress) {
  for (int outside : {2, kOwnLevelIndex}) {
    ControllerScene s;
    s.build(outside);
    EXPECT_EQ(s.controller().pyramidNo, 0);
    s.controller().YouWin();
    // Looks at the whole store, so a stray key such as "LevelPassed0" would fail the test too.
    EXPECT_TRUE(s.e.settings().values().empty()) << outside;
  }
}

TEST(LevelControllerTest, WinWritesOnlyAboveTheProgressReadAtStart) {
  struct Case {
    int saved;  // -1: no key
    int buildIndex;
    int expected;
  };
  // In pyramid 1 the place is the index less 2. With 7 saved, index 7 (place 5) and index 9 (place
  // 7) leave 7, while index 10 (place 8) raises it to 8.
  for (Case c : std::vector<Case>{{-1, 3, 1}, {7, 7, 7}, {7, 9, 7}, {7, 10, 8}, {0, 18, 16}}) {
    ControllerScene s;
    if (c.saved >= 0) s.e.settings().setInt("LevelPassed1", c.saved);
    s.build(c.buildIndex);
    s.controller().YouWin();
    EXPECT_EQ(s.stored("LevelPassed1"), c.expected) << c.saved << " " << c.buildIndex;
  }
}

TEST(LevelControllerTest, ASecondWinComparesWithTheStartValueAgain) {
  ControllerScene s;
  s.build(7);  // place 5
  s.controller().YouWin();
  EXPECT_EQ(s.stored("LevelPassed1"), 5);
  s.e.settings().setInt("LevelPassed1", 12);  // something else raised it meanwhile
  // levelPassed is still the 0 read at start, as a win does not update it. Place 5 is therefore
  // compared with 0, not with the stored 12, and is written again.
  s.controller().YouWin();
  EXPECT_EQ(s.stored("LevelPassed1"), 5);
  EXPECT_EQ(s.controller().levelPassed, 0);
}

TEST(LevelControllerTest, StartPreparesCameraLabelSignAndAdvert) {
  struct Case {
    std::vector<std::string> markers;
    std::string camera;
    float height;
  };
  // No marker gives the general camera at height 90. When both markers are present the 10x10 one
  // decides.
  for (const Case& c : std::vector<Case>{{{}, "Main Camera", 90},
                                         {{"Block8_8"}, "Main Camera 8x8", 60},
                                         {{"Block10_10"}, "Main Camera 10x10", 80},
                                         {{"Block8_8", "Block10_10"}, "Main Camera 10x10", 80}}) {
    ControllerScene s;
    s.build(5, c.markers);
    engine::Camera* cam = engine::mainCamera(s.e);
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->object().name(), c.camera);
    EXPECT_EQ(cam->object().position().y, c.height);
    EXPECT_EQ(cam->object().eulerAngles().x, 90);
    // The replacement can carry the same name as the scene's camera, so the name alone proves
    // nothing. The original stood at x = 1, which tells the two apart.
    EXPECT_NE(cam->object().position().x, 1) << "the scene's own camera is replaced";
    EXPECT_EQ(s.e.findObjectsOfExactType<engine::Camera>().size(), 1u);
    EXPECT_EQ(s.e.find("StandText")->getComponent<engine::Text>()->text, "Wait");
    EXPECT_EQ(s.controller().levelSign, s.e.find("LevelNumber"));
    EXPECT_EQ(s.controller().advert, s.e.findObjectOfExactType<engine::InterstitialAdvert>());
    EXPECT_EQ(s.e.adverts().loads(), 1);
    EXPECT_EQ(LevelController::instance(s.e), &s.controller());
  }
}

TEST(LevelControllerTest, ASceneLackingEverythingStillPlays) {
  engine::Engine e;
  // Neither the level templates nor an advert, label, sign or camera exist here, so start and both
  // outcomes must cope with finding nothing.
  e.registerScene(4, "Bare", [](engine::Engine& en) { en.createObject("LevelController").addComponent<LevelController>(); });
  e.loadSceneNow(4);
  e.frame();
  auto* lc = e.findObjectOfExactType<LevelController>();
  ASSERT_NE(lc, nullptr);
  EXPECT_EQ(lc->advert, nullptr);
  lc->YouLose();
  lc->YouWin();
  // Runs well past the two-second advert delay, so a wait started by either outcome would have
  // ended by now.
  for (int i = 0; i < 200; ++i) e.frame();
  EXPECT_EQ(e.adverts().shows(), 0);
  EXPECT_EQ(e.adverts().warnings(), 0) << "no template, no warning";
  EXPECT_EQ(e.settings().getInt("LevelPassed1"), 2);
}

TEST(LevelControllerTest, ASecondControllerRemovesItself) {
  ControllerScene s;
  s.build(3);
  LevelController* first = &s.controller();
  engine::Object& extra = s.e.createObject("Second");
  extra.addComponent<LevelController>();
  s.e.frame();
  EXPECT_EQ(LevelController::instance(s.e), first);
  EXPECT_EQ(s.e.find("Second"), nullptr);
  EXPECT_EQ(s.e.findObjectsOfExactType<LevelController>().size(), 1u);
  // The registration lapses with the scene; the next level's controller takes it.
  s.controller().LoadNextLevel();
  // The first frame ends with the scene change, and the second lets the new controller start and
  // register. `first` points to a destroyed object from here on and must not be used.
  s.frames(2);
  EXPECT_EQ(s.e.activeScene().buildIndex, 4);
  EXPECT_EQ(LevelController::instance(s.e), &s.controller());
}

TEST(LevelControllerTest, EachEngineKeepsItsOwnRegistration) {
  // Two games at once (a test beside a tool, say): neither sees the other's
  // controller, and each explorer reports to its own.
  auto a = std::make_unique<ControllerScene>();
  // Held by pointer so that this game can be destroyed while the other lives on. The win after the
  // reset shows that the second game's controller still works and writes to its own settings.
  a->build(3);
  ControllerScene b;
  b.build(3);
  EXPECT_EQ(LevelController::instance(a->e), &a->controller());
  EXPECT_EQ(LevelController::instance(b.e), &b.controller());
  a.reset();
  b.controller().YouWin();
  EXPECT_EQ(b.e.settings().getInt("LevelPassed1"), 1);
}

TEST(LevelControllerTest, AdvertFollowsTwoSecondsOfRealTimeWhileGameTimeStands) {
  ControllerScene s;
  s.build(3);
  // Game time is frozen before the loss, so a delay counted in game time would never run out.
  s.e.setTimeScale(0);
  const double gameTime = s.e.time();
  s.controller().YouLose();
  engine::Object* warning = s.e.find("AdsWarning");
  ASSERT_NE(warning, nullptr) << "the warning shows in the frame of the outcome";
  EXPECT_EQ(s.e.adverts().warnings(), 1);
  // Two seconds are 120 frames. After 118 the advert must not have shown, and after three more,
  // 121 in all, it must have, which leaves a little room for rounding.
  s.frames(118);
  EXPECT_EQ(s.e.adverts().shows(), 0);
  EXPECT_TRUE(warning->activeSelf());
  s.frames(3);
  EXPECT_EQ(s.e.adverts().shows(), 1);
  EXPECT_FALSE(warning->activeSelf()) << "hidden, not destroyed";
  EXPECT_FALSE(warning->destroyed());
  EXPECT_EQ(s.e.time(), gameTime);
  s.frames(200);
  EXPECT_EQ(s.e.adverts().shows(), 1);
}

TEST(LevelControllerTest, EachOutcomeStartsItsOwnPair) {
  ControllerScene s;
  s.build(3);
  s.controller().YouWin();
  s.controller().YouLose();
  EXPECT_EQ(s.e.adverts().warnings(), 2);
  // Both delays began in the same frame and end within these 125 frames. Two shows mean that the
  // later outcome neither cancelled nor took over the earlier one's wait.
  s.frames(125);
  EXPECT_EQ(s.e.adverts().shows(), 2);
}

TEST(LevelControllerTest, CoffinSilencesTheWinButNotTheLoss) {
  ControllerScene s;
  // The plain object's name is what counts. Index 5 is place 3, the progress expected below.
  s.build(5, {"Coffin"});
  s.controller().YouWin();
  EXPECT_EQ(s.stored("LevelPassed1"), 3) << "progress is still recorded";
  s.frames(150);
  EXPECT_EQ(s.e.adverts().warnings(), 0);
  EXPECT_EQ(s.e.adverts().shows(), 0);
  s.controller().YouLose();
  s.frames(150);
  EXPECT_EQ(s.e.adverts().warnings(), 1);
  EXPECT_EQ(s.e.adverts().shows(), 1);
}

TEST(LevelControllerTest, RestartWithinTheDelayShowsNoAdvert) {
  ControllerScene s;
  s.build(3);
  s.controller().YouLose();
  // Half the delay has passed when the restart comes. The 300 frames after it would reveal a wait
  // that outlived its scene.
  s.frames(60);
  s.controller().RestartLevel();
  s.frames(300);
  EXPECT_EQ(s.e.activeScene().buildIndex, 3);
  EXPECT_EQ(s.e.adverts().shows(), 0);
  EXPECT_EQ(s.e.find("AdsWarning"), nullptr) << "the warning went with its scene";
  EXPECT_EQ(s.e.adverts().loads(), 2) << "the restarted level loads its own";
}

TEST(LevelControllerTest, SceneChanges) {
  struct Case {
    int from;
    void (LevelController::*op)();
    int to;
  };
  // Index 18 to 19 crosses into the next pyramid like an ordinary step. The last level, 162, leads
  // to the ending, and the player's own level returns to the world map.
  for (Case c : std::vector<Case>{{7, &LevelController::RestartLevel, 7},
                                  {7, &LevelController::LoadNextLevel, 8},
                                  {18, &LevelController::LoadNextLevel, 19},
                                  {162, &LevelController::LoadNextLevel, kEndingIndex},
                                  {kOwnLevelIndex, &LevelController::LoadNextLevel, 1},
                                  {7, &LevelController::LoadMainMenu, 0},
                                  {7, &LevelController::LoadWorldMap, 1}}) {
    ControllerScene s;
    s.build(c.from);
    (s.controller().*c.op)();
    // The change is deferred, so the controller is not destroyed while its own method is still
    // running.
    EXPECT_EQ(s.e.activeScene().buildIndex, c.from) << "nothing changes before the end of the frame";
    s.e.frame();
    EXPECT_EQ(s.e.activeScene().buildIndex, c.to) << c.from;
  }
  ControllerScene s;
  s.build(7);
  s.controller().QuitGame();
  EXPECT_TRUE(s.e.quitRequested());
}

}  // namespace
}  // namespace sandtomb
