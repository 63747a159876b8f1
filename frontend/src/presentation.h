// The win and game-over presentations. The game raises an animator trigger
// ("LevelPassed", "GameOver"); the panel to show is the child (or grandchild)
// of the animator's object with the trigger's name. We take the trigger, show
// the panel and fade and grow it in.
#pragma once

#include <map>

#include "engine/engine.h"

namespace sandtomb::desktop {

class Presentations {
 public:
  // Once a frame, after engine.frame().
  void update(engine::Engine& e, double now);
  // How far an element's reveal has come: 1 when none runs.
  float revealOf(const engine::Object& obj, double now) const;
  static constexpr double kRevealSeconds = 0.45;

 private:
  std::map<std::uint32_t, double> started_;  // object id -> reveal start
};

}  // namespace sandtomb::desktop
