// The scene table as far as the start menu needs it: the menu, the world map,
// the settings scene and the 160 level scenes read from their files. The
// level flow's table replaces this file when it lands.
#include "scenes/game_scenes.h"

#include <cstdio>

#include "content/level_file.h"
#include "menu/main_menu.h"
#include "progress/world_map.h"

namespace sandtomb {

std::string defaultLevelsDir() { return std::string(SANDTOMB_SOURCE_DIR) + "/levels"; }

void registerGameScenes(engine::Engine& e, const std::string& levelsDir) {
  e.registerScene(0, "MainMenu", buildMainMenu);
  e.registerScene(1, "WorldMap", buildWorldMap);
  e.registerScene(2, "Settings", buildSettingsScene);
  for (int pyramid = 1; pyramid <= 10; ++pyramid)
    for (int place = 1; place <= 16; ++place) {
      char file[64];
      std::snprintf(file, sizeof file, "/pyramid-%02d/%02d.level", pyramid, place);
      const std::string path = levelsDir + file;
      const int buildIndex = 16 * pyramid + place - 14;
      e.registerScene(buildIndex, "Level " + std::to_string(pyramid) + "-" + std::to_string(place),
                      [path](engine::Engine& eng) {
                        const LevelLoad load = loadLevelFile(path);
                        if (load) buildLevelScene(eng, *load.level);
                        else std::fprintf(stderr, "%s\n", load.error.c_str());
                      });
    }
}

}  // namespace sandtomb
