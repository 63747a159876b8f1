// sandtomb-cli check PATH...: every level loads, can be won, and its par is
// the fewest turns that win it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "content/level_file.h"
#include "solver/solver.h"

using namespace sandtomb;
namespace fs = std::filesystem;

// Hook for replaying the solver's moves through the real engine (as `sim`
// does) once the maze behaviours exist: returns an empty string when the
// replay wins without isDeath, otherwise the reason. Until then it accepts.
std::string replayThroughEngine(const LevelDesc& level, const std::string& moves) {
  (void)level;
  (void)moves;
  return {};
}

int runCheck(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: sandtomb-cli check PATH...\n", stderr);
    return 2;
  }
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const fs::path p = argv[i];
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      std::vector<std::string> found;
      for (fs::recursive_directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".level") found.push_back(it->path().string());
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else {
      files.push_back(p.string());
    }
  }
  int failed = 0;
  for (const std::string& f : files) {
    std::string reason;
    const LevelLoad load = loadLevelFile(f);
    solver::Board board;
    if (!load) {
      reason = load.error;
    } else if (const std::string why = solver::prepareBoard(*load.level, board); !why.empty()) {
      reason = f + ": " + why;
    } else {
      const solver::Solution s = solver::solve(board);
      if (!s.won) reason = f + ": " + (s.exhausted ? "cannot be won" : "search gave up");
      else if (load.level->par == 0) reason = f + ": no par written (the solver wins in " + std::to_string(s.turns()) + ")";
      else if (load.level->par != s.turns())
        reason = f + ": par is " + std::to_string(load.level->par) + " but the solver wins in " + std::to_string(s.turns());
      else if (const std::string r = replayThroughEngine(*load.level, s.moves); !r.empty())
        reason = f + ": replay through the engine: " + r;
    }
    if (!reason.empty()) {
      ++failed;
      std::printf("FAIL %s\n", reason.c_str());
    }
  }
  std::printf("checked %zu levels: %zu passed, %d failed\n", files.size(), files.size() - static_cast<std::size_t>(failed), failed);
  return failed == 0 && !files.empty() ? 0 : 1;
}
