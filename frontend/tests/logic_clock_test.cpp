// The fixed logic clock: 60 frames a second at any display rate, a stall
// that does not race afterwards, and a rest made up to the clocks at once.
#include <gtest/gtest.h>

#include "logic_clock.h"

namespace sandtomb::frontend {
namespace {

TEST(LogicClock, SixtyFramesASecondAtEveryDisplayRate) {
  for (int hz : {30, 60, 120, 144, 50}) {
    SCOPED_TRACE(hz);
    LogicClock clock;
    int frames = 0, most = 0;
    for (int i = 0; i < hz * 10; ++i) {
      const LogicClock::Refresh r = clock.advance(1.0 / hz, 0);
      frames += r.frames;
      most = std::max(most, r.frames);
      EXPECT_EQ(r.rested, 0);
    }
    EXPECT_NEAR(frames, 600, 1) << "ten seconds";
    EXPECT_EQ(most, (60 + hz - 1) / hz) << "spread evenly";
  }
}

TEST(LogicClock, AStallIsNotRacedAfterwards) {
  LogicClock clock;
  clock.advance(1.0 / 60, 0);
  EXPECT_EQ(clock.advance(5.0, 0).frames, LogicClock::kMaxFramesPerRefresh);
  EXPECT_EQ(clock.advance(1.0 / 60, 0).frames, 1) << "back to one a refresh";
}

TEST(LogicClock, TimeAtRestIsHandedToTheClocksUpToTheNextEvent) {
  LogicClock clock;
  // Rested 2.5 s with the next event 3 s away: the clocks take it all, and a frame runs.
  LogicClock::Refresh r = clock.advance(2.5, 3.0);
  EXPECT_NEAR(r.rested + r.frames * LogicClock::kStep, 2.5, 1e-9);
  EXPECT_EQ(r.frames, 1);
  // The event due 1 s into a rest of 2.5 s: the clocks reach it, and play
  // goes on from there at its own pace.
  r = clock.advance(2.5, 1.0);
  EXPECT_DOUBLE_EQ(r.rested, 1.0);
  EXPECT_EQ(r.frames, LogicClock::kMaxFramesPerRefresh);
}

TEST(LogicClock, AFrameAtOnceIsTakenFromTheNextRefreshes) {
  LogicClock clock;
  clock.advance(1.0 / 60, 0);
  EXPECT_EQ(clock.atLeastOne(0.002, 0).frames, 1);
  EXPECT_EQ(clock.advance(1.0 / 60, 0).frames, 0) << "it was run ahead";
  EXPECT_EQ(clock.advance(1.0 / 60, 0).frames, 1);
}

}  // namespace
}  // namespace sandtomb::frontend
