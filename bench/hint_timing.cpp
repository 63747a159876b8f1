// hint_bench.cpp's cases timed without Google Benchmark, for the web build
// under node (scripts/web.sh hint-bench): each asked cold 30 times, the
// median and the slowest against the goal of 50 ms. Exit status 1 when the
// slowest misses it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "hint_cases.h"

using namespace sandtomb;

int main(int argc, char** argv) {
  constexpr double kGoalMs = 50;
  constexpr int kRuns = 30;
  static bench::HintCases cases;
  bench::hintCases(argc > 1 ? argv[1] : SANDTOMB_SOURCE_DIR "/content/levels", cases);
  if (cases.cases.empty()) {
    std::fprintf(stderr, "hint_timing: no shipped levels found\n");
    return 1;
  }
  std::printf("the largest level: %s (%llu states)\n", cases.level.c_str(), static_cast<unsigned long long>(cases.graph));
  bool met = true;
  for (const bench::HintCase& c : cases.cases) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      const bool answered = bench::answerCold(cases.board, c);
      const auto t1 = std::chrono::steady_clock::now();
      if (!answered) std::printf("  %s: the search gave up\n", c.name);
      ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    const bool ok = ms.back() <= kGoalMs;
    met = met && ok;
    std::printf("%-22s %7.3f ms median, %7.3f ms slowest (%llu states searched): %s\n", c.name, ms[ms.size() / 2],
                ms.back(), static_cast<unsigned long long>(c.searched), ok ? "met" : "missed");
  }
  return met ? 0 : 1;
}
