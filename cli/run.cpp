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
#include "levelfile/text_file.h"
#include "runner/game_script.h"

namespace sandtomb::cli {

namespace {
constexpr std::size_t kMaxScriptBytes = 1 << 20;
}  // namespace

int runCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::string scene = "0", script, scriptFile, storePath;
  long long maxFrames = 100000;
  Args args("run", "[options]",
            "Plays the whole game headless from a start scene, one JSON line of its state after each step.");
  args.text("--scene", "NAME|INDEX", scene, "the scene to start in (default 0, the start menu)")
      .text("--script", "SCRIPT", script, "steps separated by ';' (press, wait, until-scene, slide, move, key)")
      .text("--script-file", "FILE", scriptFile, "read the steps from FILE: ';' or one a line, '#' starts a comment")
      .text("--store", "FILE", storePath, "use this settings file instead of a fresh empty store")
      .number("--max-frames", 1LL, 1'000'000'000'000LL, maxFrames, "stop after N frames in all");
  if (auto status = args.parse(argc, argv, out, err)) return *status;

  if (args.given("--script-file")) {
    if (args.given("--script")) return args.usageError(err, "give --script or --script-file, not both");
    std::string problem;
    if (!readTextFile(scriptFile, kMaxScriptBytes, script, problem)) {
      err << scriptFile << ": " << problem << "\n";
      return kExitBadInput;
    }
    if (script.size() > kMaxScriptBytes) {
      err << scriptFile << ": the script is larger than 1 MiB\n";
      return kExitBadInput;
    }
  }
  std::vector<ScriptStep> steps;
  std::string problem;
  if (!parseGameScript(script, steps, problem)) {
    if (!args.given("--script-file")) return args.usageError(err, "--script: " + problem);
    err << scriptFile << ": " << problem << "\n";
    return kExitBadInput;
  }

  engine::Engine e;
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
