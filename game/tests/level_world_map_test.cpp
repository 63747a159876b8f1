/*
 * Checks the world map from stored progress to the level chosen for play. MapScene writes the
 * progress, loads a main menu whose StartOptions object survives scene changes, then loads the
 * map, which sets up its buttons, icons and tiles from the store. A click on an open level's
 * button puts that level's build index into sceneToStart on the surviving object. The tests
 * compare buttons, icons, tiles and that field with the rule that a pyramid with n levels passed
 * has n + 1 open, up to its 16. The remaining tests cover the map's other controls and a map
 * without StartOptions.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "game/input/input_router.h"
#include "game/menu/persistence.h"
#include "game/menu/start_options.h"
#include "game/progress/progress_keys.h"
#include "game/progress/world_map.h"
#include "game/progress/world_map_components.h"

namespace sandtomb {
namespace {

// The world map loaded over a store holding `progress` (pyramid -> value),
// with a start menu controller carried over from the main menu.
struct MapScene {
  engine::Engine e;
  StartOptions* options = nullptr;

  explicit MapScene(const std::map<int, int>& progress, bool withStartOptions = true, int chosen = 0) {
    // Progress has to be in the store before the map loads, as the map chooses the next level
    // while it opens.
    for (auto [pyramid, value] : progress) e.settings().setInt(progress::levelPassedKey(pyramid), value);
    // The flag is captured by value because this function runs again when a test goes back to the
    // main menu, long after the constructor's argument is gone.
    e.registerScene(0, "MainMenu", [withStartOptions](engine::Engine& en) {
      if (!withStartOptions) return;
      engine::Object& menu = en.createObject("Menu");
      menu.addComponent<StartOptions>();
      // Without this the object would go away with the main menu, and the map's buttons would have
      // no StartOptions to write to.
      en.dontDestroyOnLoad(menu);
    });
    e.registerScene(1, "WorldMap", [](engine::Engine& en) { buildWorldMap(en); });
    // An empty scene is enough here: the Credits test only checks that it becomes active.
    e.registerScene(2, "Settings", [](engine::Engine&) {});
    e.loadSceneNow(0);
    // The choice is made between the two loads, so the map already finds it when it opens. A value
    // of 0 leaves the field as the menu made it.
    if (chosen)
      if (auto* o = e.findObjectOfExactType<StartOptions>()) o->sceneToStart = chosen;
    e.loadSceneNow(1);
    e.frame();
    // Stays null when the scene was built without StartOptions, so tests that use it must ask for
    // one.
    options = e.findObjectOfExactType<StartOptions>();
  }
  engine::Object& level(int pyramid, int place) {
    engine::Object* obj = e.find(levelName(pyramid, place));
    EXPECT_NE(obj, nullptr) << levelName(pyramid, place);
    return *obj;
  }
  bool unlocked(int pyramid, int place) { return level(pyramid, place).getComponent<engine::Button>()->interactable; }
  // An icon counts as lit only when its colour is exactly opaque white; any tint or transparency
  // counts as unlit. Names are built like "Treasure 3-5".
  bool lit(const std::string& kind, int pyramid, int place) {
    engine::Object* icon = e.find(kind + " " + std::to_string(pyramid) + "-" + std::to_string(place));
    EXPECT_NE(icon, nullptr);
    return icon->getComponent<engine::Image>()->color == engine::Color{1, 1, 1, 1};
  }
  // Press and release each get a frame of their own, so the button is seen held for one frame and
  // let go in the next.
  void click(engine::Object& obj) {
    e.pressControl(obj);
    e.frame();
    e.releaseControl(obj);
    e.frame();
  }
};

// Per pyramid: how many buttons are open and how many icons lit.
void expectMap(MapScene& s, const std::map<int, int>& progress) {
  for (int p = 1; p <= 10; ++p) {
    const int value = progress.count(p) ? progress.at(p) : 0;
    for (int place = 1; place <= 16; ++place) {
      // Won levels stay open and one more opens after them: a value of 5 opens places 1 to 6 but
      // lights only 1 to 5. At 16 the limit is 17, so the whole pyramid is open.
      EXPECT_EQ(s.unlocked(p, place), place <= value + 1) << p << "-" << place;
      EXPECT_EQ(s.lit("Completed", p, place), place <= value) << p << "-" << place;
      EXPECT_EQ(s.lit("Treasure", p, place), place <= value) << p << "-" << place;
    }
  }
}

TEST(WorldMapTest, ButtonsAndIconsFollowTheProgressOfTheirPyramid) {
  const std::vector<std::map<int, int>> stores{
      {},                                  // first run: every pyramid's first level only
      {{3, 5}},                            // 3-1..3-6 open, 3-1..3-5 lit
      {{1, 16}, {2, 15}, {10, 1}},         // a full pyramid, a nearly full one, the last key
      {{1, 16}, {2, 16}, {3, 16}, {4, 16}, {5, 16}, {6, 16}, {7, 16}, {8, 16}, {9, 16}, {10, 16}},
  };
  for (const auto& progress : stores) {
    MapScene s(progress);
    expectMap(s, progress);
  }
}

// Locked, open, won or the next to play, and the map opens with the next
// level focused and chosen, or the level chosen last while it is open.
TEST(WorldMapTest, TilesShowTheirStateAndTheMapOpensOnTheNextLevel) {
  using State = LevelTileLook::State;
  struct Case {
    std::map<int, int> progress;
    int chosen;            // sceneToStart as the map opens (0: nothing chosen)
    int next, focused;     // build indices
  };
  // Build indices come from 3 + 16 * (pyramid - 1) + (place - 1). Level 2-4 is 3 + 16 + 3 = 22 and
  // level 3-3 is 3 + 32 + 2 = 37. In the last case 1-2 is already won, so it takes the focus (4)
  // while 1-6 (8) keeps the look of the next level.
  const Case cases[] = {
      {{}, 0, 3, 3},                                 // a first visit: 1-1
      {{{1, 5}}, 0, 8, 8},                           // 1-6
      {{{1, 16}, {2, 3}}, 0, 22, 22},                // the first pyramid done: 2-4
      {{{1, 5}, {3, 2}}, buildIndexOf(3, 3), 37, 37},  // a chosen open level stays next
      {{{1, 5}}, buildIndexOf(1, 2), 8, 4},          // a won level chosen again keeps the focus
  };
  for (const Case& c : cases) {
    MapScene s(c.progress, true, c.chosen);
    EXPECT_EQ(s.options->sceneToStart, c.focused);
    EXPECT_EQ(s.e.findObjectOfExactType<MenuObject>()->firstSelectedObject, &s.level(*pyramidOf(c.focused), placeInPyramid(c.focused, *pyramidOf(c.focused))));
    for (int p = 1; p <= kPyramidCount; ++p)
      for (int place = 1; place <= kLevelsPerPyramid; ++place) {
        const int passed = c.progress.count(p) ? c.progress.at(p) : 0;
        // The order of the tests matters. Once won and locked places are ruled out, only place
        // passed + 1 is left in a pyramid, and it is Next in one pyramid and Open in the others.
        const State want = place <= passed                   ? State::Won
                           : place > passed + 1              ? State::Locked
                           : buildIndexOf(p, place) == c.next ? State::Next
                                                              : State::Open;
        EXPECT_EQ(s.level(p, place).getComponent<LevelTileLook>()->state, want) << p << "-" << place;
      }
  }
  // Every level won: the first is chosen, and none is next.
  std::map<int, int> all;
  for (int p = 1; p <= kPyramidCount; ++p) all[p] = kLevelsPerPyramid;
  MapScene done(all);
  // With nothing left to play the choice falls back to 1-1, whose tile still shows Won and not
  // Next.
  EXPECT_EQ(done.options->sceneToStart, kFirstLevelIndex);
  EXPECT_EQ(done.level(1, 1).getComponent<LevelTileLook>()->state, State::Won);
}

TEST(WorldMapTest, ButtonsKnowTheirLevels) {
  MapScene s({});
  struct Case {
    int pyramid, place, buildIndex;
  };
  for (Case c : std::vector<Case>{{1, 1, 3}, {1, 16, 18}, {2, 1, 19}, {7, 1, 99}, {10, 16, 162}}) {
    auto* button = s.level(c.pyramid, c.place).getComponent<PyramidButton>();
    EXPECT_EQ(button->Scene, c.buildIndex);
    EXPECT_EQ(button->pyramidNo, c.pyramid);
    // The button must point to the very object that came over from the main menu, or a click would
    // set a field that no one else reads.
    EXPECT_EQ(button->StartOpt, s.options);
  }
}

TEST(WorldMapTest, OnlyUnlockedButtonsSelectTheirLevel) {
  MapScene s(std::map<int, int>{{2, 3}});
  ASSERT_NE(s.options, nullptr);
  // Pyramid 2 has progress, but pyramid 1 has none, so the search for the next level stops at 1-1.
  EXPECT_EQ(s.options->sceneToStart, 3);  // opened on the next level to play, 1-1
  s.click(s.level(2, 4));  // place 4 is open at progress 3
  EXPECT_EQ(s.options->sceneToStart, 22);
  s.click(s.level(2, 5));  // locked: selects nothing
  EXPECT_EQ(s.options->sceneToStart, 22);
  s.click(s.level(9, 16));
  EXPECT_EQ(s.options->sceneToStart, 22);
  // The first level of a pyramid is open even without progress there: 3 + 16 * 8 = 131.
  s.click(s.level(9, 1));
  EXPECT_EQ(s.options->sceneToStart, 131);
}

TEST(WorldMapTest, PressLatchesWhileHeld) {
  MapScene s({});
  auto* button = s.level(1, 1).getComponent<PyramidButton>();
  s.e.pressControl(button->object());
  s.e.frame();
  EXPECT_TRUE(button->Pressed);
  s.e.releaseControl(button->object());
  s.e.frame();
  EXPECT_FALSE(button->Pressed);
}

TEST(WorldMapTest, WithoutAStartMenuControllerAPressOnlyLatches) {
  MapScene s({}, false);
  auto* button = s.level(1, 1).getComponent<PyramidButton>();
  EXPECT_EQ(button->StartOpt, nullptr);
  s.click(button->object());
  // The click has to pass without a StartOptions object, and the map has to stay the active scene.
  s.click(*s.e.find("Start Level"));  // nothing to start with: nothing happens
  EXPECT_EQ(s.e.activeScene().buildIndex, 1);
}

TEST(WorldMapTest, OutsideTheLevelsTheScenesPyramidNumberIsKept) {
  engine::Engine e;
  e.settings().setInt("LevelPassed0", 0);
  e.registerScene(1, "WorldMap", [](engine::Engine& en) {
    engine::Object& obj = en.createObject("Odd");
    obj.addComponent<engine::Button>().interactable = false;
    auto& button = obj.addComponent<PyramidButton>();
    // 200 lies beyond the last level, 162, so no pyramid can be worked out from it and the number
    // stays 0.
    button.Scene = 200;
    auto& icon = en.createObject("OddIcon").addComponent<UI_icon_completed>();
    // 2 lies below the first level, 3, so the icon keeps the 6 it was given.
    icon.unlocked_lvl_req = 2;
    icon.pyramidNo = 6;
  });
  e.settings().setInt("LevelPassed6", 16);
  e.loadSceneNow(1);
  e.frame();
  EXPECT_EQ(e.find("Odd")->getComponent<PyramidButton>()->pyramidNo, 0);
  EXPECT_FALSE(e.find("Odd")->getComponent<engine::Button>()->interactable) << "200 - 0 + 13 > 0";
  EXPECT_EQ(e.find("OddIcon")->getComponent<UI_icon_completed>()->pyramidNo, 6);
}

TEST(WorldMapTest, MapControllerOperations) {
  MapScene s(std::map<int, int>{{4, 2}});
  auto* control = s.e.findObjectOfExactType<MainManuControlScript>();
  ASSERT_NE(control, nullptr);
  ASSERT_EQ(control->pyramidBtn1, s.level(1, 1).getComponent<PyramidButton>());
  // Backup has to bring back 3, the index of level 1-1, over this wrong value.
  control->pyramidBtn1->Scene = 40;
  control->Backup();
  EXPECT_EQ(control->pyramidBtn1->Scene, 3);
  s.e.settings().setInt("LevelPassed", 77);
  control->resetStoredSettings();
  // The default of -1 shows that a 0 was really stored and the key was not just removed.
  EXPECT_EQ(s.e.settings().getInt("LevelPassed", -1), 0);
  EXPECT_EQ(s.e.settings().getInt("LevelPassed4"), 2);
  s.click(*s.e.find("Credits"));
  EXPECT_EQ(s.e.activeScene().name, "Settings");
}

TEST(WorldMapTest, BackAndEscapeReturnToTheMainMenu) {
  {
    MapScene s({});
    s.click(*s.e.find("Back"));
    EXPECT_EQ(s.e.activeScene().buildIndex, 0);
  }
  // The first map has already left for the main menu, so Escape gets a new one.
  MapScene s({});
  InputRouter keys(s.e);
  keys.keyDown("Escape");
  s.e.frame();
  keys.keyUp("Escape");
  s.e.frame();
  EXPECT_EQ(s.e.activeScene().buildIndex, 0);
}

}  // namespace
}  // namespace sandtomb
