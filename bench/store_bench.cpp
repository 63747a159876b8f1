// Saved data while a volume slider is dragged by the pointer, as the game
// saves it: one drag of 17 frames (0.28 s at 60 frames a second) through the
// input router, with the settings file on the disk of the folder the
// benchmark runs in, and with another program holding its lock all along.
// It reports the longest frame (and the longest while the knob moves, and
// the disk's flushes in the longest), and how many saves, flushes and lock
// tries a drag cost; the goal is that no frame waits more than 5 ms on the
// store. And the level in play, kept as each turn settles: the longest frame
// while a piece moves (the goal: no wait on the store there), the longest
// at all, and the saves a turn.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/components.h"
#include "engine/file_ops.h"
#include "engine/settings.h"
#include "game/maze/pieces_in_play.h"
#include "game/menu/how_to_play.h"
#include "game/progress/progress_keys.h"
#include "game/scenes/game_host.h"
#include "game/scenes/game_scenes.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The real file system, counting the calls that cost and timing the flushes.
class CountingOps : public engine::FileOps {
 public:
  long renames = 0, fsyncs = 0, flocks = 0;
  double flushMs = 0;
  int rename(const std::string& a, const std::string& b) override {
    ++renames;
    return FileOps::rename(a, b);
  }
  int fsync(int fd) override {
    ++fsyncs;
    const auto t = Clock::now();
    const int r = FileOps::fsync(fd);
    flushMs += msSince(t);
    return r;
  }
  int syncFolder(const std::string& path) override {
    ++fsyncs;
    const auto t = Clock::now();
    const int r = FileOps::syncFolder(path);
    flushMs += msSince(t);
    return r;
  }
  int flock(int fd, int operation) override {
    ++flocks;
    return FileOps::flock(fd, operation);
  }
};

engine::Vec2 middle(const engine::Object& o) { return o.getComponent<engine::RectTransform>()->canvasRect().center(); }

void BM_VolumeDrag(benchmark::State& state) {
  const bool lockHeld = state.range(0) != 0;
  char folder[] = "store-bench-XXXXXX";  // beside the benchmark: a real disk, not a memory one
  if (!::mkdtemp(folder)) {
    state.SkipWithError("no folder for the settings file");
    return;
  }
  const std::string file = std::string(folder) + "/settings.txt";
  CountingOps ops;
  engine::FileStoreOptions options = sandtomb::progress::settingsFileOptions();
  options.ops = &ops;
  engine::FileSettingsStore store(file, options);
  engine::Engine e;
  e.setSettings(&store);
  sandtomb::registerGameScenes(e, sandtomb::defaultLevelsDir());
  sandtomb::GameHost host(e);
  host.startAt(0);
  for (int i = 0; i < 40; ++i) host.frame();
  sandtomb::InputRouter& in = host.input();
  auto press = [&](const char* name) {
    const engine::Vec2 at = middle(*e.find(name));
    in.pointerDown(at);
    host.frame();
    in.pointerUp(at);
    host.frame();
  };
  press("Settings");
  const engine::Object& slider = *e.find("Music Volume");
  const engine::Rect track = slider.getComponent<engine::RectTransform>()->canvasRect();

  int holder = -1;
  if (lockHeld) {
    holder = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ::flock(holder, LOCK_EX);
  }
  double longest = 0, longestMoving = 0, flushes = 0;
  long drags = 0;
  const long renames0 = ops.renames, fsyncs0 = ops.fsyncs, flocks0 = ops.flocks;
  // Each frame as a front end runs it: the input of the frame, then the frame.
  bool moving = false;
  auto frame = [&](auto&& input) {
    const double flushed = ops.flushMs;
    const auto t = Clock::now();
    input();
    host.frame();
    const double ms = msSince(t);
    longest = std::max(longest, ms);
    if (moving) longestMoving = std::max(longestMoving, ms);
    flushes = std::max(flushes, ops.flushMs - flushed);
  };
  for (auto _ : state) {
    const float y = track.y + track.h / 2;
    const float from = track.x + track.w * slider.getComponent<engine::Slider>()->fraction();
    moving = true;
    frame([&] { in.pointerDown({from, y}); });
    for (int f = 1; f <= 17; ++f)
      frame([&] { in.pointerMove({track.x + track.w * (drags % 2 ? f : 18 - f) / 18.0f, y}); });
    moving = false;
    frame([&] { in.pointerUp({track.x + track.w * (drags % 2 ? 0.95f : 0.05f), y}); });
    ++drags;
  }
  if (holder >= 0) ::close(holder);
  state.counters["longest frame ms"] = longest;
  state.counters["while moving ms"] = longestMoving;
  state.counters["of it flushing ms"] = flushes;
  state.counters["saves a drag"] = static_cast<double>(ops.renames - renames0) / static_cast<double>(drags);
  state.counters["fsyncs a drag"] = static_cast<double>(ops.fsyncs - fsyncs0) / static_cast<double>(drags);
  state.counters["lock tries a drag"] = static_cast<double>(ops.flocks - flocks0) / static_cast<double>(drags);
  store.saveBeforeQuit(engine::SettingsStore::kQuitLockWait);
  fs::remove_all(folder);
}
BENCHMARK(BM_VolumeDrag)->ArgName("lockHeld")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

// Turns played back and forth beside a mummy walled into its corner, the
// level in play kept after each.
void BM_TurnsPlayed(benchmark::State& state) {
  char folder[] = "store-bench-XXXXXX";
  if (!::mkdtemp(folder)) {
    state.SkipWithError("no folder for the settings file");
    return;
  }
  const std::string levels = std::string(folder) + "/levels";
  fs::create_directories(levels + "/pyramid-01");
  {
    std::string board = "title: Back and forth\npar: 1\n+-+-+-+-+-+-+-+-+\n";
    for (int row = 0; row < 8; ++row) {
      board += row == 0 ? "|1|. . . . . . .|\n" : row == 4 ? "|. . . E . . . .|\n" : "|. . . . . . . .|\n";
      board += row == 0 ? "+-+ + + + + + + +\n" : row < 7 ? "+ + + + + + + + +\n" : "+-+-+-+X+-+-+-+-+\n";
    }
    std::ofstream(levels + "/pyramid-01/01.level") << board;
  }
  CountingOps ops;
  engine::FileStoreOptions options = sandtomb::progress::settingsFileOptions();
  options.ops = &ops;
  engine::FileSettingsStore store(std::string(folder) + "/settings.txt", options);
  store.setInt(sandtomb::kHowToPlaySeenKey, sandtomb::kAllTopics);
  engine::Engine e;
  e.setSettings(&store);
  sandtomb::registerGameScenes(e, levels);
  sandtomb::GameHost host(e);
  host.startAt(sandtomb::buildIndexOf(1, 1));
  sandtomb::PiecesInPlay pieces;
  pieces.find(e);
  double longest = 0, longestMoving = 0;
  long turns = 0;
  const long renames0 = ops.renames;
  auto frame = [&] {
    const bool moving = pieces.anyoneStepping();
    const auto t = Clock::now();
    host.frame();
    const double ms = msSince(t);
    longest = std::max(longest, ms);
    if (moving || pieces.anyoneStepping()) longestMoving = std::max(longestMoving, ms);
  };
  sandtomb::QuietCount quiet;
  for (auto _ : state) {
    for (int f = 0; f < 600 && !quiet.settled(pieces); ++f, quiet.frame(pieces)) frame();
    engine::Object& control = *e.find(turns % 2 ? "ButtonLeft" : "ButtonRight");
    host.input().deliver(control, true);
    frame();
    host.input().deliver(control, false);
    frame();
    quiet.reset();
    ++turns;
  }
  state.counters["longest frame ms"] = longest;
  state.counters["while moving ms"] = longestMoving;
  state.counters["saves a turn"] = static_cast<double>(ops.renames - renames0) / static_cast<double>(turns);
  fs::remove_all(folder);
}
BENCHMARK(BM_TurnsPlayed)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
