// The win and game-over presentation: takes the triggers the game-over
// manager raises and shows the matching panel with its buttons. Once the
// level is won the win panel stays, even if a mummy arrives afterwards.
#pragma once

#include "engine/components.h"
#include "engine/engine.h"

namespace sandtomb {

class OutcomePresentation : public engine::Component {
 public:
  // After the game-over manager, so a trigger raised this frame shows now.
  static constexpr int executionOrder = 200;

  engine::Object* winPanel = nullptr;
  engine::Object* gameOverPanel = nullptr;

  void awake() override;
  void update() override;

 private:
  engine::Animator* anim_ = nullptr;
};

}  // namespace sandtomb
