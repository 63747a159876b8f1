#include "game/scenes/game_scenes.h"

#include <cstdio>

#include "game/input/input_router.h"
#include "game/level/level_flow.h"
#include "game/menu/main_menu.h"
#include "game/progress/progress_keys.h"
#include "game/progress/stored_settings_converter.h"
#include "game/progress/world_map.h"
#include "game/ui/interface_sounds.h"
#include "game/ui/ui_parts.h"
#include "levelfile/level_file.h"

namespace sandtomb {

namespace {

std::string twoDigits(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// A level whose file cannot be read: say so, and offer the way back.
void buildUnreadableLevel(engine::Engine& e, const std::string& problem) {
  e.app().log(problem);
  engine::Object& window = ui::makeCanvas(e, "LevelCanvas", 0, ui::CanvasArea::Window);
  ui::makePanel(e, "Backdrop", window, {0.93f, 0.84f, 0.64f, 1}).getComponent<engine::Image>()->raycastTarget = false;
  engine::Object& canvas = ui::makeFittedContent(e, window, {1800, 1080});
  ui::makeLabel(e, "Notice", canvas, {0.5f, 0.5f}, {0, 120}, {1600, 120}, "This level could not be read.", 56);
  ui::makeLabel(e, "Problem", canvas, {0.5f, 0.5f}, {0, 20}, {1800, 80}, problem, 28);
  ui::makeButton(e, "Back", canvas, {0.5f, 0.5f}, {0, -140}, {360, 100}, "World map",
                 [&e] { e.loadScene("WorldMap"); })
      .object()
      .addComponent<BackControl>();
}

}  // namespace

std::string defaultLevelsDir() {
  return std::string(SANDTOMB_SOURCE_DIR) + "/content/levels";
}

void registerGameScenes(engine::Engine& e, const std::string& levelsDir) {
  e.registerScene(0, "MainMenu", [](engine::Engine& eng) {
    buildMainMenu(eng);
    addInterfaceSounds(eng);
    // Progress saved under the older layout is carried over once, here.
    engine::Object& upgrade = eng.createObject("ProgressUpgrade");
    upgrade.addComponent<StoredSettingsConverter_Script>();
    upgrade.addComponent<OldProgressUpgrade>();
  });
  e.registerScene(1, "WorldMap", [](engine::Engine& eng) {
    buildWorldMap(eng);
    addInterfaceSounds(eng);
  });
  e.registerScene(2, "Settings", [](engine::Engine& eng) {
    buildSettingsScene(eng);
    addInterfaceSounds(eng);
  });
  e.registerScene(kEndingIndex, "Ending", [](engine::Engine& eng) {
    buildEndingScene(eng);
    addInterfaceSounds(eng);
  });

  for (int pyramid = 1; pyramid <= kPyramidCount; ++pyramid) {
    for (int place = 1; place <= kLevelsPerPyramid; ++place) {
      const std::string path = levelsDir + "/pyramid-" + twoDigits(pyramid) + "/" + twoDigits(place) + ".level";
      e.registerScene(buildIndexOf(pyramid, place), levelName(pyramid, place),
                      [path](engine::Engine& eng) {
                        LevelLoad load = loadLevelFile(path);
                        if (!load) {
                          buildUnreadableLevel(eng, load.error);
                          addInterfaceSounds(eng);
                          return;
                        }
                        buildLevelScene(eng, *load.level);
                      });
    }
  }
  registerLevelTemplates(e);
}

}  // namespace sandtomb
