// sandtomb-cli run: the whole game headless, scene after scene, driven by a
// script of presses on named controls; one JSON line after each step.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "command.h"
#include "engine/engine.h"
#include "engine/settings.h"
#include "game/progress/progress_keys.h"
#include "game/scenes/game_scenes.h"
#include "runner/game_script.h"

namespace sandtomb::cli {

int runCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::string scene = "0", script, storePath;
  long long maxFrames = 100000;
  Args args("run", "[options]",
            "Plays the whole game headless from a start scene, one JSON line of its state after each step. Exit "
            "status 4 when a step could not be carried out, 5 when a change could not be saved.");
  args.text("--scene", "NAME|INDEX", scene, "the scene to start in (default 0, the start menu)")
      .text("--script", "SCRIPT", script, "steps separated by ';' (press, wait, until-scene, slide, move, key)")
      .text("--store", "FILE", storePath, "use this settings file instead of a fresh empty store")
      .number("--max-frames", 1LL, 1'000'000'000'000LL, maxFrames, "stop after N frames in all");
  if (auto status = args.parse(argc, argv, out, err)) return *status;

  std::vector<ScriptStep> steps;
  std::string problem;
  if (!parseGameScript(script, steps, problem)) return args.usageError(err, "--script: " + problem);

  engine::Engine e;
  std::unique_ptr<engine::FileSettingsStore> store;
  if (!storePath.empty()) {
    engine::FileStoreOptions options = progress::settingsFileOptions();
    options.report = [&err](const std::string& problem) { err << "sandtomb-cli run: " << problem << "\n"; };
    store = std::make_unique<engine::FileSettingsStore>(storePath, std::move(options));
    e.setSettings(store.get());
  }
  registerGameScenes(e, defaultLevelsDir());

  long long index = -1;
  if (Args::checkWholeNumber(scene, 0, 1'000'000, index)) index = e.sceneIndexByName(scene);
  if (index < 0 || !e.hasScene(static_cast<int>(index))) return args.usageError(err, "--scene: no scene '" + scene + "'");

  e.loadSceneNow(static_cast<int>(index));
  GameRunner runner(e, out, static_cast<std::uint64_t>(maxFrames));
  runner.writeStart();
  if (!runner.run(steps)) {
    err << "sandtomb-cli run: " << runner.error() << "\n";
    return kExitIncomplete;
  }
  if (store && store->saveFailed()) {
    err << "sandtomb-cli run: progress could not be saved: " << store->saveError() << " (" << store->lastError()
        << ")\n";
    return kExitNotSaved;
  }
  return kExitOk;
}

}  // namespace sandtomb::cli
