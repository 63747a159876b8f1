// Simulated frames per second of a 12 by 12 level with four mummies, a key
// plate and a gate, logic only (no window, no sound).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/engine.h"
#include "game/maze/level_assembly.h"
#include "game/maze/player.h"
#include "levelfile/level_file.h"

namespace {

constexpr const char* kBigTomb = R"(
+-+-+-+-+-+-+-+-+-+-+-+-+
|1 . . . . . . . . . . 2|
+ + + + + + + + + + + + +
|. . . .|. . . . . . . .|
+ + + + + + + +-+ + + + +
|. . . . . . . . . . . .|
+ + +-+ + + + + + + + + +
|. . . . . .|. . . . . .|
+ + + + + + + + + + + + +
|. . . . . . . . . . . .|
+ + + + + + + + + + + + +
|. . . . . . E K . . . .|
+ + + + + + +G+ + + + + +
|. . . . . . . . . . . .|
+ + + + + + + + + + + + +
|. .|. . . . . . . .|. .|
+ + + + + + + + + + + + +
|. . . . . . . . . . . .|
+ + + + + +-+ + + + + + +
|. . . . . . . . . . . .|
+ + + + + + + + + + + + +
|. . . . . . . . .|. . .|
+ + + + + + + + + + + + +
|3 . . . . . . . . . . 4|
+-+-+-+-+-+-+-+-+-+-+-+X+
)";

// Steps onto the key plate and undoes in turn: the mummies keep walking and
// coming back, the gate keeps opening and closing, and the level never ends.
void BM_LevelFrames(benchmark::State& state) {
  const sandtomb::LevelLoad load = sandtomb::parseLevel(kBigTomb, "bench.level");
  if (!load) {
    state.SkipWithError(load.error.c_str());
    return;
  }
  const sandtomb::LevelDesc level = *load.level;
  engine::Engine e;
  e.registerScene(3, "Level 1-1", [&](engine::Engine& en) { sandtomb::assembleBoard(en, level); });
  e.loadSceneNow(3);
  e.frame();
  auto* player = e.findObjectOfExactType<sandtomb::Player_Script>();
  engine::Object* step = e.find("ButtonLeft");
  engine::Object* undo = e.find("ButtonUndo");
  engine::Object* held = nullptr;
  bool stepNext = true;
  for (auto _ : state) {
    if (held) {
      e.releaseControl(*held);
      held = nullptr;
    } else if (player->PlayerTurn && !player->imMoving) {
      held = stepNext ? step : undo;
      stepNext = !stepNext;
      e.pressControl(*held);
    }
    e.frame();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelFrames);

// The same level with nothing pressed: the per-frame cost of standing still.
void BM_IdleFrames(benchmark::State& state) {
  const sandtomb::LevelLoad load = sandtomb::parseLevel(kBigTomb, "bench.level");
  if (!load) {
    state.SkipWithError(load.error.c_str());
    return;
  }
  const sandtomb::LevelDesc level = *load.level;
  engine::Engine e;
  e.registerScene(3, "Level 1-1", [&](engine::Engine& en) { sandtomb::assembleBoard(en, level); });
  e.loadSceneNow(3);
  for (auto _ : state) e.frame();
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IdleFrames);

}  // namespace

BENCHMARK_MAIN();
