// The win and game-over presentations. The panels are the children (and
// grandchildren) of an object with an animator. When one is shown, it fades
// and grows in. A panel named like one of the animator's triggers
// ("LevelPassed", "GameOver") is shown by us when the game raises it.
#pragma once

#include <map>

#include "engine/engine.h"

namespace sandtomb::frontend {

class Presentations {
 public:
  // Once a frame, after engine.frame().
  void update(engine::Engine& e, double now);
  // How far an element's reveal has come: 1 when none runs.
  float revealOf(const engine::Object& obj, double now) const;
  static constexpr double kRevealSeconds = 0.45;
  // Panels show at once rather than fading in.
  void setReducedMotion(bool on) { reduced_ = on; }

 private:
  std::map<std::uint32_t, double> started_;  // object id -> reveal start
  std::map<std::uint32_t, bool> wasActive_;  // panels' own active flags last frame
  bool reduced_ = false;
};

}  // namespace sandtomb::frontend
