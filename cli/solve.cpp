// sandtomb-cli solve LEVEL: the fewest turns that win a level.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/level_file.h"
#include "solver/solver.h"

using namespace sandtomb;

int runSolve(int argc, char** argv) {
  const char* usage = "usage: sandtomb-cli solve LEVEL [--max-states N]\n";
  std::string path;
  solver::SolveOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--max-states" && i + 1 < argc) {
      char* end = nullptr;
      const unsigned long long v = std::strtoull(argv[++i], &end, 10);
      if (!end || *end || v == 0) {
        std::fputs(usage, stderr);
        return 2;
      }
      options.maxStates = v;
    } else if (a == "--help") {
      std::fputs(usage, stdout);
      return 0;
    } else if (!a.empty() && a[0] != '-' && path.empty()) {
      path = a;
    } else {
      std::fputs(usage, stderr);
      return 2;
    }
  }
  if (path.empty()) {
    std::fputs(usage, stderr);
    return 2;
  }
  const LevelLoad load = loadLevelFile(path);
  if (!load) {
    std::fprintf(stderr, "%s\n", load.error.c_str());
    return 1;
  }
  solver::Board board;
  if (const std::string why = solver::prepareBoard(*load.level, board); !why.empty()) {
    std::fprintf(stderr, "%s:1:1: %s\n", path.c_str(), why.c_str());
    return 1;
  }
  const solver::Solution s = solver::solve(board, options);
  if (s.won) {
    std::printf("moves %s\nturns %d\nstates %llu\n", s.moves.c_str(), s.turns(),
                static_cast<unsigned long long>(s.expanded));
    return 0;
  }
  if (!s.exhausted) {
    std::printf("gave up after %llu states\n", static_cast<unsigned long long>(s.seen));
    return 4;
  }
  std::printf("cannot be won\nstates %llu\n", static_cast<unsigned long long>(s.expanded));
  return 3;
}
