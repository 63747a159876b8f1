// Frames a second of `sandtomb-cli sim`: the whole level scene (its
// interface, layout and outcome panels included) played headless through the
// runner, one JSON line a turn, on two 12 by 12 levels.
#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>
#include <string>

#include "levelfile/level_file.h"
#include "runner/sim_runner.h"

namespace {

// Swallows the runner's lines: what is measured is the play, not a terminal.
struct Discard : std::streambuf {
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Plays `pattern` `repeats` times over on a fresh engine each iteration.
void simFrames(benchmark::State& state, const char* file, const char* pattern, sandtomb::MoveLetters letters) {
  const sandtomb::LevelLoad load = sandtomb::loadLevelFile(std::string(SANDTOMB_SOURCE_DIR "/") + file);
  if (!load) {
    state.SkipWithError(load.error.c_str());
    return;
  }
  std::string moves, problem;
  for (int i = 0; i < 500; ++i) moves += pattern;
  sandtomb::SimOptions options;
  if (!sandtomb::normalizeMoves(moves, false, letters, options.moves, problem)) {
    state.SkipWithError(problem.c_str());
    return;
  }
  Discard sink;
  std::ostream out(&sink);
  long long frames = 0;
  for (auto _ : state) {
    engine::Engine e;
    frames += sandtomb::runSimulation(e, *load.level, options, out).frames;
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

// Four two-step mummies walled in, the explorer pacing on and off the key plate.
void BM_SimBoxedMummiesPacing(benchmark::State& state) {
  simFrames(state, "bench/sim/boxed12.level", "RL", sandtomb::MoveLetters::Screen);
}
BENCHMARK(BM_SimBoxedMummiesPacing)->Unit(benchmark::kMillisecond);

// The front end's benchmark hall, waiting a turn and undoing it.
void BM_SimWaitUndo(benchmark::State& state) {
  simFrames(state, "bench/frontend/board12.level", "WZ", sandtomb::MoveLetters::Board);
}
BENCHMARK(BM_SimWaitUndo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
