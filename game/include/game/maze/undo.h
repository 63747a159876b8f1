// The undo control. It keeps the explorer's history; every mummy keeps its
// own. One press takes every piece back one turn.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "game/maze/replayed_control.h"

namespace sandtomb {

class Player_Script;
class ButtonUp;
class ButtonDown;
class ButtonLeft;
class ButtonRight;

// Histories start with this many zero entries and grow past it.
inline constexpr std::size_t kInitialHistory = 1000;

// Stores `p` at `index`, growing the history when it is full.
void storeSnapshot(std::vector<engine::Vec3>& history, int index, engine::Vec3 p);

class ButtonUndo final : public engine::Component, public ReplayedControl {
 public:
  // After every mummy, so that each of them sees a press before it is cleared.
  static constexpr int executionOrder = 100;

  ButtonUp* ButtonU = nullptr;
  ButtonDown* ButtonD = nullptr;
  ButtonLeft* ButtonL = nullptr;
  ButtonRight* ButtonR = nullptr;
  Player_Script* Player = nullptr;
  std::vector<engine::Vec3> undoPlayerV = std::vector<engine::Vec3>(kInitialHistory);
  bool Pressed = false;
  bool canUndo = false;
  int MoveNo = 0;

  void start() override;
  void update() override;
  void onPress() override;
  void onRelease() override;

  void SavePosition();
  void UndoMove();
  void SetOtherDesPos();
};

}  // namespace sandtomb
