// A key plate: a piece arriving on it (or, after an undo, leaving it) flips
// the gate's wall flags on the cells it names and slides the gate object.
#pragma once

#include "engine/engine.h"
#include "game/maze/board.h"

namespace sandtomb {

class Player_Script;

class Key_Script final : public engine::Component {
 public:
  static constexpr int executionOrder = 10;

  Block_Script* blockWallUp = nullptr;
  Block_Script* blockWallDown = nullptr;
  Block_Script* blockWallLeft = nullptr;
  Block_Script* blockWallRight = nullptr;
  Player_Script* Player = nullptr;
  engine::Object* door = nullptr;
  bool opendoor = false;
  bool closedoor = false;
  bool isRun = false;

  void start() override;
  void update() override;
  void onTriggerEnter(engine::Object& other) override;
  void onTriggerExit(engine::Object& other) override;

  void TriggerDoor();
  void OpenDoor();
  void CloseDoor();

 private:
  bool explorerHeight(float& y) const;
  void slideDoor(float targetHeight);
};

}  // namespace sandtomb
