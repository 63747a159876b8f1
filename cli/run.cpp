// sandtomb-cli run: the whole game headless, scene after scene, driven by a
// script of presses on named controls; one JSON line after each step.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "command.h"
#include "engine/engine.h"
#include "engine/settings.h"
#include "game/scenes/game_scenes.h"
#include "runner/game_script.h"

namespace sandtomb::cli {

int runCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::string scene = "0", script, storePath, size = "1920x1080";
  long long maxFrames = 100000;
  Args args("run", "[options]",
            "Plays the whole game headless from a start scene, one JSON line of its state after each step.");
  args.text("--scene", "NAME|INDEX", scene, "the scene to start in (default 0, the start menu)")
      .text("--script", "SCRIPT", script, "steps separated by ';' (press, wait, until-scene, slide, move, key)")
      .text("--store", "FILE", storePath, "use this settings file instead of a fresh empty store")
      .text("--size", "WxH", size, "the window the game is laid out for, in pixels (default 1920x1080)")
      .number("--max-frames", 1LL, 1'000'000'000'000LL, maxFrames, "stop after N frames in all");
  if (auto status = args.parse(argc, argv, out, err)) return *status;

  std::vector<ScriptStep> steps;
  std::string problem;
  if (!parseGameScript(script, steps, problem)) return args.usageError(err, "--script: " + problem);

  engine::Screen screen;
  const std::size_t x = size.find('x');
  long long w = 0, h = 0;
  if (x == std::string::npos || Args::checkWholeNumber(size.substr(0, x), 64, 8192, w) ||
      Args::checkWholeNumber(size.substr(x + 1), 64, 8192, h))
    return args.usageError(err, "--size: wants WIDTHxHEIGHT between 64 and 8192, not '" + size + "'");
  screen.width = static_cast<int>(w);
  screen.height = static_cast<int>(h);

  engine::Engine e;
  e.ui().setScreen(screen);
  std::unique_ptr<engine::FileSettingsStore> store;
  if (!storePath.empty()) {
    store = std::make_unique<engine::FileSettingsStore>(storePath);
    e.setSettings(store.get());
  }
  registerGameScenes(e, defaultLevelsDir());

  long long index = -1;
  if (Args::checkWholeNumber(scene, 0, 1'000'000, index)) index = e.sceneIndexByName(scene);
  if (index < 0 || !e.hasScene(static_cast<int>(index))) return args.usageError(err, "--scene: no scene '" + scene + "'");

  e.loadSceneNow(static_cast<int>(index));
  GameRunner runner(e, out, static_cast<std::uint64_t>(maxFrames));
  runner.writeStart();
  const bool ok = runner.run(steps);
  if (!ok) err << "sandtomb-cli run: " << runner.error() << "\n";
  if (store && !store->lastError().empty())
    err << "sandtomb-cli run: " << storePath << ": " << store->lastError() << "\n";
  return ok ? kExitOk : kExitIncomplete;
}

}  // namespace sandtomb::cli
