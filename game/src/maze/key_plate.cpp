/*
 * Makes a pressed plate toggle the level's gate. Trigger events call TriggerDoor(), which flips
 * the wall flags of the cells beside the gate at once and raises opendoor or closedoor; update()
 * then slides the gate object until it arrives and the flag drops. Pieces are blocked or let
 * through by the flags, not by where the grate stands.
 */
#include "game/maze/key_plate.h"

#include "game/maze/mummy.h"
#include "game/maze/player.h"

namespace sandtomb {

namespace {
bool isPiece(const std::string& tag) {
  if (tag == "player") return true;
  for (const MummyKind& k : kMummyKinds)
    if (tag == k.tag) return true;
  return false;
}
}  // namespace

void Key_Script::start() { Player = engine().findObjectOfExactType<Player_Script>(); }

bool Key_Script::explorerHeight(float& y) const {
  if (!Player) return false;
  y = Player->object().position().y;
  return true;
}

void Key_Script::onTriggerEnter(engine::Object& other) {
  if (!isPiece(other.tag())) return;
  float y;
  // The exact height match ignores an explorer still above its rest, and the flags ignore a press
  // while this plate is moving the gate.
  if (!isRun && !opendoor && !closedoor && explorerHeight(y) && y == board::kExplorerRest) TriggerDoor();
}

void Key_Script::onTriggerExit(engine::Object& other) {
  if (!isPiece(other.tag())) return;
  float y;
  // The height read is the explorer's, whichever piece left: above its rest, an undo has lifted
  // it, and the press is toggled back.
  if (explorerHeight(y) && y > board::kExplorerRest) TriggerDoor();
}

void Key_Script::TriggerDoor() {
  if (blockWallUp) blockWallUp->WallUp = !blockWallUp->WallUp;
  // Only the Down or Right flag picks the slide: if raised, it is cleared and the gate opens; if
  // clear, it is raised and the gate closes.
  if (blockWallDown) {
    if (blockWallDown->WallDown) {
      blockWallDown->WallDown = false;
      opendoor = true;
    } else {
      blockWallDown->WallDown = true;
      closedoor = true;
    }
  }
  if (blockWallLeft) blockWallLeft->WallLeft = !blockWallLeft->WallLeft;
  if (blockWallRight) {
    if (blockWallRight->WallRight) {
      blockWallRight->WallRight = false;
      opendoor = true;
    } else {
      blockWallRight->WallRight = true;
      closedoor = true;
    }
  }
  // The explorer sees a gate move on its own cell as it happens.
  if (Player)
    for (const Block_Script* cell : {blockWallUp, blockWallDown, blockWallLeft, blockWallRight})
      if (cell) Player->wallsFlipped(*cell);
}

void Key_Script::update() {
  if (opendoor) OpenDoor();
  if (closedoor) CloseDoor();
}

void Key_Script::OpenDoor() {
  isRun = true;
  door = engine().find("LockDoor");
  if (!door) return;  // no gate object: the flags stay raised
  slideDoor(board::kGateOpen);
  if (door->position().y <= board::kGateOpen) {
    isRun = false;
    opendoor = false;
  }
}

void Key_Script::CloseDoor() {
  isRun = true;
  door = engine().find("LockDoor");
  if (!door) return;
  slideDoor(board::kGateClosed);
  if (door->position().y >= board::kGateClosed) {
    closedoor = false;
    isRun = false;
  }
}

void Key_Script::slideDoor(float targetHeight) {
  door->moveTowards(board::atHeight(door->position(), targetHeight), board::kGateStep);
}

}  // namespace sandtomb
