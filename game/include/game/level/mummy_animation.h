// Runs a mummy model's walk animation for the mummies' whole part of every
// turn, whether that mummy moves or not.
#pragma once

#include "engine/components.h"
#include "engine/engine.h"

namespace sandtomb {

class Player_Script;

class Mummy_Mon_Script : public engine::Component {
 public:
  engine::Animator* animator = nullptr;
  Player_Script* player = nullptr;

  void start() override;
  void update() override;
};

}  // namespace sandtomb
