// How things move on screen: the setting that stills every animation, and
// the curves they share. Every animation of the board and the panels is
// presentation: it runs on the game clock and changes no rule.
#pragma once

#include <algorithm>

#include "engine/engine.h"

namespace sandtomb {

// 1: every animation ends where it starts (the events show their last
// picture at once). Without it stored, the platform's own preference holds.
inline constexpr const char* kReducedMotionKey = "reducedMotion";
bool reducedMotion(engine::Engine& e);

// Curves from 0 to 1 over t from 0 to 1 (clamped).
inline float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
inline float easeOut(float t) {
  const float u = 1 - clamp01(t);
  return 1 - u * u * u;
}
inline float easeIn(float t) {
  const float c = clamp01(t);
  return c * c * c;
}
inline float easeInOut(float t) {
  const float c = clamp01(t);
  return c < 0.5f ? 4 * c * c * c : 1 - (2 - 2 * c) * (2 - 2 * c) * (2 - 2 * c) / 2;
}
// Up and back down: 0 at both ends, 1 at `peak`.
inline float bump(float t, float peak = 0.5f) {
  const float c = clamp01(t);
  return c < peak ? easeOut(c / peak) : 1 - easeInOut((c - peak) / (1 - peak));
}

}  // namespace sandtomb
