// sandtomb-cli sim LEVEL: plays a level headless from a string of inputs and
// prints the state as JSON Lines.
#include <sys/stat.h>

#include <memory>
#include <ostream>

#include "command.h"
#include "engine/settings.h"
#include "game/progress/progress_keys.h"
#include "levelfile/level_file.h"
#include "runner/sim_runner.h"

namespace sandtomb::cli {

int simCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::vector<std::string> level;
  std::string moves, trace = "turns", store;
  bool screen = false;
  // Held as long long for the option parser. The option's limit of 1,000,000 fits an int, so the
  // cast after the parse loses nothing.
  long long buildIndex = 3;
  SimOptions opt;
  Args args("sim", "LEVEL [options]",
            "Plays LEVEL headless and prints the game's state as JSON Lines. Exit status 0 after the run, 1 for a "
            "level that cannot be used, 2 for bad arguments, 5 when a change could not be saved.");
  args.positionals("level file", 1, 1, level)
      .text("--moves", "MOVES", moves, "the inputs: U D L R (board directions), W waits, Z undoes")
      .flag("--screen", screen, "U D L R in MOVES are the arrows a player presses (screen directions)")
      .flag("--raw", opt.raw, "frame mode: one letter a frame, '.' for a frame with no input")
      .text("--trace", "turns|frames", trace, "a line per input (turns) or per frame",
            [](const std::string& t) -> std::optional<std::string> {
              if (t == "turns" || t == "frames") return std::nullopt;
              return "takes 'turns' or 'frames', not '" + t + "'";
            })
      .number("--max-frames", 1LL, 1'000'000'000'000LL, opt.maxFrames, "stop after N frames in all")
      .text("--store", "FILE", store, "use this settings file (created if missing)",
            [](const std::string& f) -> std::optional<std::string> {
              // An empty name is refused because an empty store means "no settings file" below;
              // --store "" would otherwise be ignored without a word.
              if (f.empty()) return std::string("needs a file name");
              return std::nullopt;
            })
      .number("--build-index", 0LL, 1'000'000LL, buildIndex, "the build index of the level's scene");
  if (auto status = args.parse(argc, argv, out, err)) return *status;
  // The lambda has let through just two words, so whatever is not "frames" is "turns".
  opt.traceFrames = trace == "frames";
  opt.buildIndex = static_cast<int>(buildIndex);
  // The letters can be checked only after the whole parse, because --raw and --screen change how
  // they are read and may come after --moves. Without --moves, opt.moves is left as it was.
  if (args.given("--moves")) {
    std::string problem;
    const MoveLetters letters = screen ? MoveLetters::Screen : MoveLetters::Board;
    if (!normalizeMoves(moves, opt.raw, letters, opt.moves, problem)) return args.usageError(err, "--moves: " + problem);
  }

  // positionals asks for exactly one level file, so level[0] exists once the parse has passed.
  const LevelLoad load = loadLevelFile(level[0]);
  if (!load) {
    err << load.error << "\n";
    return kExitBadInput;
  }

  std::unique_ptr<engine::FileSettingsStore> file;
  if (!store.empty()) {
    engine::FileStoreOptions options = progress::settingsFileOptions();
    options.report = [&err](const std::string& problem) { err << "sandtomb-cli sim: " << problem << "\n"; };
    file = std::make_unique<engine::FileSettingsStore>(store, std::move(options));
    // Put on disk at once; a store that cannot be read fails here already.
    struct stat st;
    // lstat looks at the name itself, so a symbolic link counts as present even when its target is
    // missing. A file that exists and can be written is left alone here; a missing one is created
    // before the first frame.
    if (file->readOnly() || ::lstat(store.c_str(), &st) != 0) file->save();
  }
  {
    // The block ends the engine before the last save. The store is declared outside it and so
    // outlives the engine, which was handed a bare pointer.
    engine::Engine e;
    if (file) e.setSettings(file.get());
    runSimulation(e, *load.level, opt, out);
  }
  // What is held back (a slider's value) is saved before the end, as at quit.
  if (file && (!file->saveBeforeQuit(engine::SettingsStore::kQuitLockWait) || file->saveFailed())) {
    // Either a failed last save or a failure the store still reports leads here. The simulation's
    // lines are already written by then; the status tells that the progress was not kept.
    err << "sandtomb-cli sim: progress could not be saved: " << file->saveError() << " (" << file->lastError()
        << ")\n";
    return kExitNotSaved;
  }
  return kExitOk;
}

}  // namespace sandtomb::cli
