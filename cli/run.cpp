// sandtomb-cli run: the whole game headless, scene after scene, driven by a
// script of presses on named controls; one JSON line after each step.
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "command.h"
#include "engine/engine.h"
#include "engine/settings.h"
#include "game/common/build_index.h"
#include "game/progress/progress_keys.h"
#include "game/scenes/data_root.h"
#include "game/scenes/game_host.h"
#include "game/scenes/game_scenes.h"
#include "levelfile/level_file.h"
#include "levelfile/text_file.h"
#include "runner/game_script.h"

namespace sandtomb::cli {

namespace {

// 1 << 20 bytes is the 1 MiB that the message for a script file names.
constexpr std::size_t kMaxScriptBytes = 1 << 20;

// "P-L": level L (1 to 16) of pyramid P (1 to 10), as the desktop game takes it.
std::optional<std::string> levelOption(const std::string& text, int& buildIndex) {
  // Returns the complaint, or nothing when the text is good. "3-12" is cut at the dash into
  // pyramid 3 and level 12, and buildIndex is set from the two. On a complaint buildIndex keeps
  // its old value.
  const auto dash = text.find('-');
  long long p = 0, l = 0;
  if (dash == std::string::npos || Args::checkWholeNumber(text.substr(0, dash), 1, kPyramidCount, p) ||
      Args::checkWholeNumber(text.substr(dash + 1), 1, kLevelsPerPyramid, l))
    return "wants P-L with P from 1 to 10 and L from 1 to 16, not '" + text + "'";
  buildIndex = buildIndexOf(static_cast<int>(p), static_cast<int>(l));
  return std::nullopt;
}

}  // namespace

// Everything that can be refused without an engine comes first: the arguments, the script and the
// level folder. The engine is built after that, then the start scene is chosen, and the runner
// takes over. A malformed script thus ends the command before any JSON line is written.
int runCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::string scene = "0", script, scriptFile, storePath, levelText, levelFile, levelsDir, size = "1920x1080";
  // -1 stands for "no --level given"; the choice of the start scene tests for it.
  int levelIndex = -1;
  long long maxFrames = 100000;
  Args args("run", "[options]",
            "Plays the whole game headless from a start scene, one JSON line of its state after each step. Exit "
            "status 0 after the run, 1 for a level, script or level folder that cannot be used, 2 for bad "
            "arguments, 4 when a step could not be carried out, 5 when a change could not be saved.");
  args.text("--scene", "NAME|INDEX", scene, "the scene to start in (default 0, the start menu)")
      .text("--level", "P-L", levelText, "start in level L of pyramid P, as the desktop game's --level",
            [&levelIndex](const std::string& v) { return levelOption(v, levelIndex); })
      .text("--level-file", "FILE", levelFile, "start in the level of this file, outside the pyramids")
      .text("--levels", "DIR", levelsDir,
            "the pyramids' levels: DIR/pyramid-NN/NN.level (default: the levels of the data folder, "
            "$SANDTOMB_DATA or PREFIX/share/sandtomb beside the program)")
      .text("--script", "SCRIPT", script,
            "steps separated by ';' (press, point, drag, key, wait, until-scene, slide, move)")
      .text("--script-file", "FILE", scriptFile, "read the steps from FILE: ';' or one a line, '#' starts a comment")
      .text("--store", "FILE", storePath, "use this settings file instead of a fresh empty store")
      .text("--size", "WxH", size, "the window the game is laid out for, in pixels (default 1920x1080)")
      .number("--max-frames", 1LL, 1'000'000'000'000LL, maxFrames, "stop after N frames in all");
  if (auto status = args.parse(argc, argv, out, err)) return *status;

  // From here on script holds the steps, whichever option they came from, so the parsing below
  // needs no second path.
  if (args.given("--script-file")) {
    if (args.given("--script")) return args.usageError(err, "give --script or --script-file, not both");
    std::string problem;
    if (!readTextFile(scriptFile, kMaxScriptBytes, script, problem)) {
      err << scriptFile << ": " << problem << "\n";
      return kExitBadInput;
    }
    // The size is tested here as well, so a script over the limit is turned down and not run in
    // part.
    if (script.size() > kMaxScriptBytes) {
      err << scriptFile << ": the script is larger than 1 MiB\n";
      return kExitBadInput;
    }
  }
  std::vector<ScriptStep> steps;
  std::string problem;
  if (!parseGameScript(script, steps, problem)) {
    // The same fault has two statuses. In --script it is a bad argument (2); in a file it is an
    // input that cannot be used (1), and the message starts with the file's name.
    if (!args.given("--script-file")) return args.usageError(err, "--script: " + problem);
    err << scriptFile << ": " << problem << "\n";
    return kExitBadInput;
  }

  engine::Screen screen;
  const std::size_t x = size.find('x');
  long long w = 0, h = 0;
  // "1920x1080" is cut at the x into 1920 and 1080. Both must lie in 64 to 8192, which also makes
  // the casts to int below lossless.
  if (x == std::string::npos || Args::checkWholeNumber(size.substr(0, x), 64, 8192, w) ||
      Args::checkWholeNumber(size.substr(x + 1), 64, 8192, h))
    return args.usageError(err, "--size: wants WIDTHxHEIGHT between 64 and 8192, not '" + size + "'");
  screen.width = static_cast<int>(w);
  screen.height = static_cast<int>(h);

  // The pyramids' levels, from the folder named or the data folder found as
  // the game finds it: never a build or source tree an installed copy came from.
  if (levelsDir.empty()) {
    std::string problem;
    const std::string root =
        findDataRoot({executableDir(), "", "", std::getenv("SANDTOMB_DATA")}, {kFirstLevelFile}, problem);
    // An empty root means that no data folder was found, and problem then says why.
    if (root.empty()) {
      err << "sandtomb-cli run: cannot find the game's levels: " << problem
          << "; name their folder with --levels DIR, or the data folder with SANDTOMB_DATA\n";
      return kExitBadInput;
    }
    // A folder named with --levels is tested for its first level only. A gap further on is not
    // noticed here.
    levelsDir = root + "/" + kLevelsFolder;
  } else if (!fileExists(levelsDir + "/" + kFirstLevel)) {
    err << "sandtomb-cli run: --levels " << levelsDir << ": no " << kFirstLevel << " there\n";
    return kExitBadInput;
  }

  engine::Engine e;
  // The screen is set before a scene is registered or started, so the layout has the wanted size
  // from the first frame.
  e.ui().setScreen(screen);
  std::unique_ptr<engine::FileSettingsStore> store;
  if (!storePath.empty()) {
    // Without --store the pointer stays null: the engine gets no settings from here, and the save
    // at the end is passed over.
    engine::FileStoreOptions options = progress::settingsFileOptions();
    options.report = [&err](const std::string& problem) { err << "sandtomb-cli run: " << problem << "\n"; };
    store = std::make_unique<engine::FileSettingsStore>(storePath, std::move(options));
    e.setSettings(store.get());
  }
  registerGameScenes(e, levelsDir);

  // The start is chosen in a fixed order: --level-file, then --level, then --scene. Giving more
  // than one is no error; the earlier in this order wins.
  long long index = -1;
  if (!levelFile.empty()) {
    const LevelLoad load = loadLevelFile(levelFile);
    if (!load) {
      err << load.error << "\n";
      return kExitBadInput;
    }
    // The level has to be registered before the runner starts the scene at kOwnLevelIndex.
    registerOwnLevel(e, *load.level);
    index = kOwnLevelIndex;
  } else if (levelIndex >= 0) {
    index = levelIndex;
  } else {
    // The text is tried as a number first and looked up as a name if that fails, so "0" means
    // index 0 even if a scene had that name.
    if (Args::checkWholeNumber(scene, 0, 1'000'000, index)) index = e.sceneIndexByName(scene);
    // Numbers and names meet in this one test. It refuses a negative index as well as a number
    // that no scene has.
    if (index < 0 || !e.hasScene(static_cast<int>(index)))
      return args.usageError(err, "--scene: no scene '" + scene + "'");
  }

  GameRunner runner(e, out, static_cast<std::uint64_t>(maxFrames));
  // The order matters: the scene is started, its first state is written, and then the steps add
  // their lines after it.
  runner.startAt(static_cast<int>(index));
  runner.writeStart();
  // A step that fails is reported ahead of any trouble with saving, so status 4 wins over 5.
  if (!runner.run(steps)) {
    err << "sandtomb-cli run: " << runner.error() << "\n";
    return kExitIncomplete;
  }
  // What is held back (a slider's value) is saved before the end, as at quit.
  if (store && (!store->saveBeforeQuit(engine::SettingsStore::kQuitLockWait) || store->saveFailed())) {
    // Reached when the last save fails, and also when it succeeds but the store still reports a
    // failure.
    err << "sandtomb-cli run: progress could not be saved: " << store->saveError() << " (" << store->lastError()
        << ")\n";
    return kExitNotSaved;
  }
  return kExitOk;
}

}  // namespace sandtomb::cli
