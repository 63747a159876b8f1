// What the pieces show beyond the rules: a ring on the floor round the
// explorer while the game takes its moves, and mummies that share a cell
// stood side by side so that both are seen. It changes no rule: only the
// ring's scale and the mummies' models (never the pieces themselves) move.
#pragma once

#include "engine/engine.h"

namespace sandtomb {

class Player_Script;

class PieceLooks : public engine::Component {
 public:
  // After every piece has moved this frame.
  static constexpr int executionOrder = 150;

  void start() override;
  void update() override;

  // The explorer may be moved now: its turn, standing still at rest, the
  // level neither won nor lost, the game not paused.
  static bool takesMoves(const engine::Engine& e, const Player_Script& player);

 private:
  void showTurn();
  void spreadSharedCells();

  Player_Script* player_ = nullptr;
  float ringGrowth_ = 0;
};

}  // namespace sandtomb
