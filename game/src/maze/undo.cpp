/*
 * Keeps the explorer's position for each turn and puts it back on undo. A press only sets Pressed;
 * update does the work, after saving any snapshot that is due. Snapshots are indexed by the
 * player's Move, and MoveNo is the index of the next one to save.
 */
#include "game/maze/undo.h"

#include "engine/ui.h"
#include "game/maze/board.h"
#include "game/maze/controls.h"
#include "game/maze/player.h"

namespace sandtomb {

void storeSnapshot(std::vector<engine::Vec3>& history, int index, engine::Vec3 p) {
  if (index < 0) return;
  const auto i = static_cast<std::size_t>(index);
  // An index past the end grows the history; one inside it overwrites the old entry.
  if (i >= history.size()) history.resize(i + 1);
  history[i] = p;
}

void ButtonUndo::start() {
  engine::Engine& e = engine();
  ButtonU = e.findObjectOfExactType<ButtonUp>();
  ButtonD = e.findObjectOfExactType<ButtonDown>();
  ButtonL = e.findObjectOfExactType<ButtonLeft>();
  ButtonR = e.findObjectOfExactType<ButtonRight>();
  Player = e.findObjectOfExactType<Player_Script>();
  SavePosition();
  if (auto* rect = object().getComponent<engine::RectTransform>()) rect->sizeDelta = kSmallControlSize;
}

void ButtonUndo::update() {
  if (!Player) return;
  if (MoveNo == Player->Move) SavePosition();
  if (Pressed) {
    UndoMove();
    Pressed = false;
  }
}

void ButtonUndo::onPress() {
  // Not while a two-step mummy is still in its part of the turn.
  if (canUndo && Player && Player->mayAct()) Pressed = true;
}

void ButtonUndo::onRelease() { Pressed = false; }

void ButtonUndo::SavePosition() {
  if (!Player) return;
  storeSnapshot(undoPlayerV, MoveNo, board::atHeight(Player->object().position(), board::kExplorerPutBack));
  ++MoveNo;
}

// With Move 1 and MoveNo 2, this puts back snapshot 0 and leaves Move 0 and MoveNo 1, so the next
// turn overwrites snapshot 1. At Move 0 there is nothing to take back.
void ButtonUndo::UndoMove() {
  if (!Player || Player->Move <= 0) return;
  Player->object().setPosition(undoPlayerV[static_cast<std::size_t>(Player->Move - 1)]);
  SetOtherDesPos();
  --Player->Move;
  --MoveNo;
}

void ButtonUndo::SetOtherDesPos() {
  if (ButtonU) ButtonU->SetDesPos();
  if (ButtonD) ButtonD->SetDesPos();
  if (ButtonL) ButtonL->SetDesPos();
  if (ButtonR) ButtonR->SetDesPos();
}

}  // namespace sandtomb
