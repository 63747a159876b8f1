// The game-over manager: lays out the in-level controls at start and, while
// the level is won or lost, raises the presentation's "LevelPassed" and
// "GameOver" triggers every frame.
#pragma once

#include "engine/components.h"
#include "engine/engine.h"

namespace sandtomb {

class Player_Script;

class GameManager : public engine::Component {
 public:
  Player_Script* player = nullptr;
  engine::Animator* anim = nullptr;
  // Kept as declared; nothing restarts a lost level by itself.
  float restartDelay = 5.0f;
  float restartTimer = 0.0f;

  void awake() override;
  void start() override;
  void update() override;
};

}  // namespace sandtomb
