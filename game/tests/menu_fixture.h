// A small game for the start menu tests: the real start menu, a stand-in
// world map with one level button and a start control, and stand-in levels
// with ways back to the map and the menu.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/engine.h"
#include "game/menu/main_menu.h"
#include "game/menu/menu_kit.h"
#include "game/menu/start_options.h"

namespace menu_test {

// Selects its level on a press, as the world map's level buttons do.
class LevelPick : public engine::Component {
 public:
  int scene = 0;
  void onPress() override {
    if (auto* so = engine().findObjectOfExactType<sandtomb::StartOptions>()) so->sceneToStart = scene;
  }
};

inline engine::Object& control(engine::Engine& e, const std::string& name, std::function<void()> onClick) {
  engine::Object& o = e.createObject(name);
  o.addComponent<engine::RectTransform>();
  auto& b = o.addComponent<engine::Button>();
  if (onClick) b.addListener(std::move(onClick));
  return o;
}

// Scene 0: the start menu, adjusted by `tweak` before its creation steps.
// Scene 1: "Level 2-1" selects build index 19; "Start" runs the surviving
// controller's start operation. Scenes 3..162: a level with "To World Map"
// and "To Main Menu".
inline void registerSmallGame(engine::Engine& e,
                              std::function<void(sandtomb::StartOptions&, sandtomb::MenuSettings&)> tweak = {}) {
  e.registerScene(0, "MainMenu", [tweak](engine::Engine& eng) {
    sandtomb::buildMainMenu(eng);
    auto* so = eng.findObjectOfExactType<sandtomb::StartOptions>();
    if (tweak) tweak(*so, *so->menuSettingsData);
  });
  e.registerScene(1, "WorldMap", [](engine::Engine& eng) {
    control(eng, "Level 2-1", nullptr).addComponent<LevelPick>().scene = 19;
    control(eng, "Start", [&eng] {
      if (auto* so = eng.findObjectOfExactType<sandtomb::StartOptions>()) so->StartButtonClicked();
    });
  });
  for (int b = 3; b <= 162; ++b)
    e.registerScene(b, "Level " + std::to_string((b - 3) / 16 + 1) + "-" + std::to_string((b - 3) % 16 + 1),
                    [](engine::Engine& eng) {
                      eng.createObject("Board");
                      control(eng, "To World Map", [&eng] { eng.loadScene("WorldMap"); });
                      control(eng, "To Main Menu", [&eng] { eng.loadScene("MainMenu"); });
                    });
}

inline void frames(engine::Engine& e, int n) {
  for (int i = 0; i < n; ++i) e.frame();
}

// Presses and releases a live control, as a tap does (two frames).
inline void tap(engine::Engine& e, const std::string& name) {
  engine::Object* o = e.find(name);
  ASSERT_NE(o, nullptr) << "no live control " << name;
  e.pressControl(*o);
  e.frame();
  e.releaseControl(*o);
  e.frame();
}

// Runs frames until the scene is active; false after `limit` frames.
inline bool runUntilScene(engine::Engine& e, const std::string& name, int limit = 600) {
  for (int i = 0; i < limit; ++i) {
    if (e.activeScene().name == name) return true;
    e.frame();
  }
  return e.activeScene().name == name;
}

}  // namespace menu_test
