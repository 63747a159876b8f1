// The win and game-over presentation: takes the triggers the game-over
// manager raises and shows the matching panel with its buttons, once the
// pieces have played the outcome out (the catch, the trap, the way out).
// The window is dimmed round the place where it happened, and the panel's
// buttons stand clear of it. Once the level is won the win panel stays,
// even if a mummy arrives afterwards.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/components.h"
#include "engine/engine.h"

namespace sandtomb {

class PieceLooks;

class OutcomePresentation : public engine::Component {
 public:
  // After the game-over manager, so a trigger raised this frame shows now.
  static constexpr int executionOrder = 200;
  // The longest a panel waits for its outcome to be played out.
  static constexpr double kLongestWait = 1.5;
  // How much of the board round the outcome's place stays undimmed, in
  // world units either side of it.
  static constexpr float kClearAround = 11.0f;

  engine::Object* winPanel = nullptr;
  engine::Object* gameOverPanel = nullptr;
  // Shown under the panels: dims the window, swallows presses, and leaves
  // the outcome's place clear (its four children are the dimmed strips).
  // The panels' own backdrops hand it their colour and go clear.
  engine::Object* dim = nullptr;

  void awake() override;
  void start() override;
  void update() override;

  // The part of the window left clear round the outcome's place (canvas
  // units), while a panel shows.
  const std::optional<engine::Rect>& clearArea() const { return clear_; }

 private:
  void show(engine::Object& panel);
  void placeAround(engine::Object& panel);

  engine::Animator* anim_ = nullptr;
  const PieceLooks* looks_ = nullptr;
  double waitingSince_ = -1;
  std::uint64_t placedAt_ = 0;
  std::optional<engine::Rect> clear_;
};

// The builder's part: the dimmed backdrop of the panels under `root`, with
// its four strips (inactive until a panel shows); made before the panels,
// so that it lies under them.
engine::Object& addOutcomeDim(engine::Engine& e, engine::Object& root);

}  // namespace sandtomb
