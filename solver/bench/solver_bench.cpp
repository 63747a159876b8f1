// Solves every shipped level (or those of the folder SANDTOMB_LEVELS names);
// reports states expanded per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "levelfile/level_file.h"
#include "solver/solver.h"

using namespace sandtomb;

namespace {
std::vector<solver::Board> shippedBoards() {
  std::vector<std::string> files;
  const char* other = std::getenv("SANDTOMB_LEVELS");
  // A variable that is set but empty counts as unset.
  const std::filesystem::path root =
      other && *other ? std::filesystem::path(other) : std::filesystem::path(SANDTOMB_SOURCE_DIR) / "content" / "levels";
  std::error_code ec;
  // With the error code, a missing folder or a failed step ends the loop instead of throwing, and
  // files already found are kept. The rfind at position 0 is a prefix test on the file's immediate
  // folder.
  for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".level" && it->path().parent_path().filename().string().rfind("pyramid-", 0) == 0)
      files.push_back(it->path().string());
  // Directory iteration has no specified order; sorting gives each run the same sequence.
  std::sort(files.begin(), files.end());
  std::vector<solver::Board> boards;
  for (const std::string& f : files) {
    LevelLoad l = loadLevelFile(f);
    solver::Board b;
    // An empty string from prepareBoard means the board is ready. Levels that fail to load or
    // prepare are left out without a message.
    if (l && solver::prepareBoard(*l.level, b).empty()) boards.push_back(b);
  }
  return boards;
}

void BM_SolveShippedLevels(benchmark::State& state) {
  // Static, because the library may call this function several times while choosing an iteration
  // count; loading happens once, outside the timed loop.
  static const std::vector<solver::Board> boards = shippedBoards();
  if (boards.empty()) {
    state.SkipWithError("no shipped levels found");
    return;
  }
  std::uint64_t expanded = 0;
  for (auto _ : state) {
    for (const solver::Board& b : boards) {
      const solver::Solution s = solver::solve(b);
      expanded += s.expanded;
      benchmark::DoNotOptimize(s.moves.data());
    }
  }
  state.counters["levels"] = static_cast<double>(boards.size());
  // The sum covers all iterations and kIsRate divides it by the time: 3 passes of 1000 states in
  // 0.5 s give 6000.
  state.counters["states/s"] = benchmark::Counter(static_cast<double>(expanded), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolveShippedLevels)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
