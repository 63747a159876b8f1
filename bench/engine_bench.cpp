// The frame loop with a board's worth of static volumes (150) and six moving
// pieces: the baseline that the game's own frames are compared with.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/engine.h"

namespace {

struct Walker : engine::Component {
  float phase = 0;
  void update() override {
    // Back and forth across a few cells, one unit a frame.
    phase += 1;
    engine::Vec3 p = object().position();
    float x = 5 + std::fmod(phase, 60.0f);
    object().setPosition({x, p.y, p.z});
  }
  void onTriggerEnter(engine::Object& other) override { last = &other; }
  engine::Object* last = nullptr;
};

void BM_FrameWithBoardVolumes(benchmark::State& state) {
  engine::Engine e;
  int n = 0;
  for (int r = 0; r < 12 && n < 150; ++r)
    for (int c = 0; c < 13 && n < 150; ++c, ++n) {
      auto& cell = e.createObject("Block_" + std::to_string(c) + "_" + std::to_string(r));
      cell.setPosition({c * 10.0f + 5, 0, r * 10.0f + 5});
      cell.setTrigger({{5, 10, 5}, {}, true});
    }
  for (int i = 0; i < 6; ++i) {
    auto& piece = e.createObject("piece" + std::to_string(i));
    piece.setPosition({5, 3, i * 20.0f + 5});
    piece.setTrigger({{2, 2, 2}, {}, false});
    piece.addComponent<Walker>().phase = static_cast<float>(i * 7);
  }
  e.flushCreation();
  for (auto _ : state) e.frame();
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameWithBoardVolumes);

}  // namespace

BENCHMARK_MAIN();
