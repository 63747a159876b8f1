#include "game/scenes/game_scenes.h"

#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include "game/input/input_router.h"
#include "game/level/level_flow.h"
#include "game/level/level_in_play.h"
#include "game/menu/main_menu.h"
#include "game/progress/progress_code_window.h"
#include "game/progress/progress_keys.h"
#include "game/progress/records.h"
#include "game/progress/stored_settings_converter.h"
#include "game/progress/world_map.h"
#include "game/ui/interface_sounds.h"
#include "game/ui/ui_parts.h"
#include "levelfile/level_file.h"

namespace sandtomb {

namespace {

// LEVELS/pyramid-NN/NN.level of a level's build index.
std::string levelFileOf(const std::string& levelsDir, int buildIndex) {
  const int pyramid = pyramidOf(buildIndex).value_or(0);
  char file[48];
  std::snprintf(file, sizeof file, "/pyramid-%02d/%02d.level", pyramid, placeInPyramid(buildIndex, pyramid));
  return levelsDir + file;
}

// A level whose file cannot be read: say so, and offer the way back.
void buildUnreadableLevel(engine::Engine& e, const std::string& problem) {
  e.app().log(problem);
  engine::Object& window = ui::makeCanvas(e, "LevelCanvas", 0, ui::CanvasArea::Window);
  ui::makePanel(e, "Backdrop", window, {0.93f, 0.84f, 0.64f, 1}).getComponent<engine::Image>()->raycastTarget = false;
  engine::Object& canvas = ui::makeFittedContent(e, window, {1800, 1080});
  ui::makeLabel(e, "Notice", canvas, {0.5f, 0.5f}, {0, 120}, {1600, 120}, "This level could not be read.", 56);
  ui::makeLabel(e, "Problem", canvas, {0.5f, 0.5f}, {0, 20}, {1800, 80}, problem, 28);
  ui::makeButton(e, "Back", canvas, {.position = {0, -140}, .size = {360, 100}}, "World map",
                 [&e] { e.loadScene("WorldMap"); })
      .object()
      .addComponent<BackControl>();
}

// The level left in play, when its record is of a level that is still as it
// was played; anything else is not offered (and is replaced by the next
// turn played).
std::optional<ContinueOffer> continueOffer(engine::Engine& e, const std::string& levelsDir) {
  const std::string word = e.settings().getText(progress::kLevelInPlayKey);
  const std::optional<InPlayRecord> record = InPlayRecord::parse(word);
  if (!record) return std::nullopt;
  const LevelLoad load = loadLevelFile(levelFileOf(levelsDir, record->buildIndex));
  if (!load || levelDigest(*load.level) != record->levelDigest) return std::nullopt;
  return ContinueOffer{continueLabel(*record), record->buildIndex, word};
}

}  // namespace

std::string defaultLevelsDir() {
  // The source tree's levels; an installed game passes its own folder.
  return std::string(SANDTOMB_SOURCE_DIR) + "/content/levels";
}

void registerGameScenes(engine::Engine& e, const std::string& levelsDir) {
  e.registerScene(0, "MainMenu", [levelsDir](engine::Engine& eng) {
    buildMainMenu(eng, websiteUrl(), continueOffer(eng, levelsDir));
    addProgressCodeControls(eng);
    addInterfaceSounds(eng);
    // Progress saved under the older layout is carried over once, here.
    engine::Object& upgrade = eng.createObject("ProgressUpgrade");
    upgrade.addComponent<StoredSettingsConverter_Script>();
    upgrade.addComponent<OldProgressUpgrade>();
  });
  // The world map names the level chosen by its title, and offers its last
  // win while that still wins it, from its file, read the first time it is
  // chosen.
  auto levels = std::make_shared<std::map<int, std::optional<LevelDesc>>>();
  auto levelOf = [levels, levelsDir](int buildIndex) -> const std::optional<LevelDesc>& {
    auto [at, added] = levels->try_emplace(buildIndex);
    if (added)
      if (LevelLoad load = loadLevelFile(levelFileOf(levelsDir, buildIndex))) at->second = std::move(*load.level);
    return at->second;
  };
  e.registerScene(1, "WorldMap", [levelOf](engine::Engine& eng) {
    buildWorldMap(
        eng,
        [levelOf](int buildIndex) {
          const std::optional<LevelDesc>& level = levelOf(buildIndex);
          return level ? level->title : std::string();
        },
        [levelOf, &eng](int buildIndex) {
          const std::optional<LevelDesc>& level = levelOf(buildIndex);
          const int pyramid = pyramidOf(buildIndex).value_or(0);
          return level ? progress::lastWinOf(eng.settings(), pyramid, placeInPyramid(buildIndex, pyramid), *level)
                       : std::string();
        });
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
      const std::string path = levelFileOf(levelsDir, buildIndexOf(pyramid, place));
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
