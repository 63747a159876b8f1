// The game's logic runs on a fixed clock of 60 frames a second, each frame
// 1/60 s as headless, whatever the display's rate: a refresh runs as many
// logic frames as the real time since the last one makes, and carries the
// rest over. A step takes the same time at 30, 60, 120 or 144 Hz.
#pragma once

#include <algorithm>

namespace sandtomb::frontend {

class LogicClock {
 public:
  static constexpr double kStep = 1.0 / 60;
  // At most this many logic frames a refresh: after a stall (a hidden tab, a
  // slow frame) play goes on from where it was rather than racing to catch up.
  static constexpr int kMaxFramesPerRefresh = 6;

  struct Refresh {
    int frames = 0;     // logic frames to run, each kStep
    double rested = 0;  // seconds that passed at rest, for the clocks alone
  };
  // `elapsed` real seconds since the last refresh. Up to `restFor` seconds of
  // it (the time to the next timed event, when the last refresh left the
  // game at rest) passed with nothing to run: they are handed back to move
  // the clocks on at once, so that game time keeps pace with real time
  // however long the game rested.
  Refresh advance(double elapsed, double restFor);
  // As advance, with at least one logic frame, ahead of its time when none
  // is due (an input to act on inside the browser's gesture): the next
  // refreshes run that much less. Never more than two frames ahead.
  Refresh atLeastOne(double elapsed, double restFor);
  // Real seconds until the next logic frame is due.
  double untilNextFrame() const { return std::max(0.0, kStep - carry_); }

 private:
  double carry_ = 0;
};

}  // namespace sandtomb::frontend
