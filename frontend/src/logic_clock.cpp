#include "logic_clock.h"

#include <algorithm>
#include <cmath>

namespace sandtomb::frontend {

LogicClock::Refresh LogicClock::advance(double elapsed, double restFor) {
  Refresh r;
  elapsed = std::max(0.0, elapsed);
  // A frame's worth is left to run: the rest ends with a frame.
  r.rested = std::clamp(elapsed - kStep, 0.0, std::max(0.0, restFor));
  carry_ += elapsed - r.rested;
  // A hair's tolerance: a refresh of exactly 1/60 s is one frame.
  const int due = std::max(0, static_cast<int>(std::floor(carry_ / kStep + 1e-6)));
  r.frames = std::min(due, kMaxFramesPerRefresh);
  carry_ = r.frames < due ? 0 : carry_ - r.frames * kStep;
  return r;
}

LogicClock::Refresh LogicClock::atLeastOne(double elapsed, double restFor) {
  Refresh r = advance(elapsed, restFor);
  if (r.frames == 0 && carry_ > -1.5 * kStep) {
    carry_ -= kStep;
    r.frames = 1;
  }
  return r;
}

}  // namespace sandtomb::frontend
