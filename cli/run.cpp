// sandtomb-cli run: the whole game headless, scene after scene, driven by a
// script of presses on named controls; one JSON line after each step.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "engine/engine.h"
#include "engine/settings.h"
#include "menu/game_script.h"
#include "progress/progress_keys.h"
#include "scenes/game_scenes.h"

namespace {

constexpr const char* kUsage =
    "usage: sandtomb-cli run [--scene NAME|INDEX] [--script SCRIPT] [--store FILE] [--max-frames N]";

constexpr int kExitNotSaved = 3;  // a save of the settings file failed and was not made good

int usage(const std::string& problem) {
  std::fprintf(stderr, "sandtomb-cli run: %s\n%s\n", problem.c_str(), kUsage);
  return sandtomb::cli::kExitUsage;
}

bool parseCount(const std::string& s, long long& out) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 15) return false;
  out = std::stoll(s);
  return true;
}

int runGame(int argc, char** argv) {
  std::string scene = "0", script, storePath;
  long long maxFrames = 100000;
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    if (opt == "--help" || opt == "-h") {
      std::printf("%s\n", kUsage);
      return 0;
    }
    if (opt != "--scene" && opt != "--script" && opt != "--store" && opt != "--max-frames")
      return usage("unknown option '" + opt + "'");
    if (i + 1 >= argc) return usage(opt + " needs a value");
    const std::string value = argv[++i];
    if (opt == "--scene") scene = value;
    else if (opt == "--script") script = value;
    else if (opt == "--store") storePath = value;
    else if (!parseCount(value, maxFrames) || maxFrames < 1) return usage("--max-frames needs a number of frames (1 or more)");
  }

  std::vector<sandtomb::ScriptStep> steps;
  std::string problem;
  if (!sandtomb::parseGameScript(script, steps, problem)) return usage("--script: " + problem);

  engine::Engine e;
  std::unique_ptr<engine::FileSettingsStore> store;
  if (!storePath.empty()) {
    engine::FileStoreOptions options = sandtomb::progress::settingsFileOptions();
    options.report = [](const std::string& problem) {
      std::fprintf(stderr, "sandtomb-cli run: %s\n", problem.c_str());
    };
    store = std::make_unique<engine::FileSettingsStore>(storePath, std::move(options));
    e.setSettings(store.get());
  }
  sandtomb::registerGameScenes(e, sandtomb::defaultLevelsDir());

  long long index = -1;
  if (!parseCount(scene, index)) index = e.sceneIndexByName(scene);
  if (index < 0 || index > 1000000 || !e.hasScene(static_cast<int>(index)))
    return usage("--scene: no scene '" + scene + "'");

  e.loadSceneNow(static_cast<int>(index));
  sandtomb::GameRunner runner(e, std::cout, static_cast<std::uint64_t>(maxFrames));
  runner.writeStart();
  const int status = runner.run(steps);
  if (status != 0) std::fprintf(stderr, "sandtomb-cli run: %s\n", runner.error().c_str());
  if (status == 0 && store && store->saveFailed()) {
    std::fprintf(stderr, "sandtomb-cli run: progress could not be saved: %s (%s)\n", store->saveError().c_str(),
                 store->lastError().c_str());
    return kExitNotSaved;
  }
  return status;
}

sandtomb::cli::CommandRegistrar reg("run", runGame,
                                    "run [--scene NAME|INDEX] [--script SCRIPT] [--store FILE] [--max-frames N]");

}  // namespace
