// sandtomb-cli sim LEVEL: plays a level headless from a string of inputs and
// prints the state as JSON Lines.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "command.h"
#include "content/level_file.h"
#include "engine/engine.h"
#include "engine/settings.h"
#include "maze/sim_runner.h"

namespace {

constexpr const char* kUsage =
    "usage: sandtomb-cli sim LEVEL [--moves MOVES] [--raw] [--trace turns|frames] [--max-frames N] "
    "[--store FILE] [--build-index B]\n";

int usageError(const std::string& why) {
  std::fprintf(stderr, "sandtomb-cli sim: %s\n%s", why.c_str(), kUsage);
  return sandtomb::cli::kExitUsage;
}

bool parseWhole(const char* text, long long lo, long long hi, long long& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno || !end || *end || v < lo || v > hi) return false;
  out = v;
  return true;
}

// A settings file the run may write; made on disk at once when missing.
class CliSettingsStore : public engine::FileSettingsStore {
 public:
  using FileSettingsStore::FileSettingsStore;
  void ensureOnDisk() {
    struct stat st;
    if (::stat(path().c_str(), &st) != 0) changed();
  }
};

int runSim(int argc, char** argv) {
  std::string level, moves, store;
  bool haveMoves = false;
  sandtomb::SimOptions opt;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)what;
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return sandtomb::cli::kExitOk;
    } else if (a == "--moves") {
      const char* v = value("moves");
      if (!v) return usageError("--moves needs a value");
      moves = v;
      haveMoves = true;
    } else if (a == "--raw") {
      opt.raw = true;
    } else if (a == "--trace") {
      const char* v = value("trace");
      if (!v) return usageError("--trace needs a value");
      const std::string t = v;
      if (t == "turns")
        opt.traceFrames = false;
      else if (t == "frames")
        opt.traceFrames = true;
      else
        return usageError("--trace takes 'turns' or 'frames', not '" + t + "'");
    } else if (a == "--max-frames") {
      long long n;
      if (!parseWhole(value("max-frames"), 1, 1'000'000'000'000LL, n))
        return usageError("--max-frames needs a whole number of at least 1");
      opt.maxFrames = n;
    } else if (a == "--store") {
      const char* v = value("store");
      if (!v || !*v) return usageError("--store needs a file name");
      store = v;
    } else if (a == "--build-index") {
      long long b;
      if (!parseWhole(value("build-index"), 0, 1'000'000, b))
        return usageError("--build-index needs a whole number from 0 to 1000000");
      opt.buildIndex = static_cast<int>(b);
    } else if (!a.empty() && a[0] == '-') {
      return usageError("unknown option '" + a + "'");
    } else if (level.empty()) {
      level = a;
    } else {
      return usageError("more than one level given ('" + level + "' and '" + a + "')");
    }
  }
  if (level.empty()) return usageError("no level file given");
  if (haveMoves) {
    std::string problem;
    if (!sandtomb::normalizeMoves(moves, opt.raw, opt.moves, problem)) return usageError("--moves: " + problem);
  }

  const sandtomb::LevelLoad load = sandtomb::loadLevelFile(level);
  if (!load) {
    std::fprintf(stderr, "%s\n", load.error.c_str());
    return sandtomb::cli::kExitBadInput;
  }

  engine::Engine e;
  std::unique_ptr<CliSettingsStore> file;
  if (!store.empty()) {
    file = std::make_unique<CliSettingsStore>(store);
    file->ensureOnDisk();
    e.setSettings(file.get());
  }
  std::ios::sync_with_stdio(false);
  sandtomb::runSimulation(e, *load.level, opt, std::cout);
  std::cout.flush();
  e.setSettings(nullptr);
  return sandtomb::cli::kExitOk;
}

sandtomb::cli::CommandRegistrar reg("sim", runSim, "sim LEVEL [options]      play a level headless (JSON Lines)");

}  // namespace
