// The game-over manager: keeps the in-level controls laid out around the
// board and, while the level is won or lost, raises the presentation's
// "LevelPassed" and "GameOver" triggers every frame.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/components.h"
#include "engine/engine.h"
#include "game/level/control_layout.h"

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

  // The layout in force (empty before the first).
  const LevelLayout& layout() const { return layout_; }

 private:
  void layOut();
  bool layoutStale() const;
  struct Key {
    engine::Screen screen;
    BoardView view;
    bool pause;
    friend bool operator==(const Key&, const Key&) = default;
  };
  std::optional<Key> laidOutFor_;
  LevelLayout layout_;
  // What the layout in place was put there for.
  std::uint64_t laidOutAt_ = 0;  // the interface's layout version
  std::uint32_t cameraId_ = 0, cameraVersion_ = 0;
};

}  // namespace sandtomb
