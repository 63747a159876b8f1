// How long a hint takes on the shipped level with the largest state graph
// (or the largest of the folder SANDTOMB_LEVELS names), asked cold, with
// nothing of the level searched before, and how long "No way out" takes to
// tell a dead end (hint_cases.h says which positions). The goal is 50 ms for
// a hint and a frame for the check; hint_timing.cpp times the same in the
// web build.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "hint_cases.h"

using namespace sandtomb;

namespace {

bench::HintCases cases;

void hintCold(benchmark::State& state, const bench::HintCase* c) {
  for (auto _ : state) benchmark::DoNotOptimize(bench::answerCold(cases.board, *c));
  state.counters["graph states"] = static_cast<double>(cases.graph);
  state.counters["searched"] = static_cast<double>(c->searched);
  state.counters["turns played"] = c->position.turns();
}

}  // namespace

int main(int argc, char** argv) {
  const char* other = std::getenv("SANDTOMB_LEVELS");
  bench::hintCases(other && *other ? std::filesystem::path(other) : std::filesystem::path(SANDTOMB_SOURCE_DIR) / "content" / "levels",
                   cases);
  if (cases.cases.empty()) {
    std::fprintf(stderr, "hint_bench: no shipped levels found\n");
    return 1;
  }
  std::printf("the largest level: %s (%llu states)\n", cases.level.c_str(), static_cast<unsigned long long>(cases.graph));
  for (const bench::HintCase& c : cases.cases)
    benchmark::RegisterBenchmark((std::string("BM_Cold/") + c.name).c_str(), hintCold, &c)
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
