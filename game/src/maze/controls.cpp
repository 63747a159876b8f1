/*
 * Turns a press on a control into one move of the explorer. A press only raises a flag; update()
 * then walks the explorer frame by frame until its coordinate reaches a target noted beforehand,
 * refreshes targets and walls, and passes the turn. The direction controls share the explorer's
 * imMoving flag, which lets one of them walk at a time, while the stand control passes the turn
 * without a step.
 */
#include "game/maze/controls.h"

#include "engine/ui.h"

namespace sandtomb {

template <class Self>
void DirectionControl<Self>::start() {
  engine::Engine& e = engine();
  Player = e.findObjectOfExactType<Player_Script>();
  // Each entry of others() is a pointer to member, and the type it points to tells the engine
  // which control to look for.
  std::apply(
      [&](auto... member) {
        ((self().*member = e.template findObjectOfExactType<
                           std::remove_pointer_t<std::remove_reference_t<decltype(self().*member)>>>()),
         ...);
      },
      Self::others());
  sounds_ = e.findObjectImplementing<ControlSounds>();
  SetDesPos();
}

template <class Self>
void DirectionControl<Self>::onPress() {
  if (Player && !Player->imMoving) Pressed = true;
}

template <class Self>
void DirectionControl<Self>::drop() {
  Pressed = false;
  stepping_ = false;
}

template <class Self>
void DirectionControl<Self>::update() {
  constexpr const DirectionTraits& t = Self::kTraits;
  if (!Pressed || !Player || !Player->mayAct() || Player->*t.wall) {
    // A fresh press into a wall or outside the turn is refused, and heard.
    if (Pressed && Player && !stepping_ && sounds_) sounds_->Refused();
    drop();
    return;
  }
  // Only the first control to act in a turn moves the explorer.
  if (!stepping_ && Player->imMoving) {
    drop();
    return;
  }
  engine::Object* explorer = engine().find("Player");
  if (!explorer) return;
  const engine::Vec3 p = explorer->position();
  const float c = axisOf(p);
  const bool goingOn = t.sign > 0 ? c < desPos : c > desPos;
  if (goingOn) {
    engine::Object& body = Player->object();
    engine::Vec3 e = body.localEulerAngles();
    body.setLocalEulerAngles({e.x, board::facingOf(t.dir), e.z});
    Player->imMoving = true;
    stepping_ = true;
    explorer->moveTowards(p + board::stepVector(t.dir), board::kExplorerWalkRate * engine().fixedDeltaTime());
    return;
  }
  drop();
  Player->imMoving = false;
  // Any snap has to come first, since the new targets are measured from the position it leaves.
  if constexpr (t.snapsAtEnd) Player->FixPosOverlap();
  SetDesPos();
  // The opposite control's target is stale after a step: following a walk from 5 to 14.5 it would
  // still be -4.5, twice the distance.
  SetOtherDesPos();
  Player->SeeWall();
  Player->PassPlayerTurn();
}

template <class Self>
void DirectionControl<Self>::SetDesPos() {
  engine::Object* explorer = engine().find("Player");
  if (!explorer) return;
  desPos = axisOf(explorer->position()) + Self::kTraits.sign * 9.5f;
}

template <class Self>
void DirectionControl<Self>::SetOtherDesPos() {
  std::apply(
      [&](auto... member) {
        (((self().*member) ? (self().*member)->SetDesPos() : void()), ...);
      },
      Self::others());
}

// The member definitions live in this .cpp, so each control needs its instantiation here to link.
template class DirectionControl<ButtonUp>;
template class DirectionControl<ButtonDown>;
template class DirectionControl<ButtonLeft>;
template class DirectionControl<ButtonRight>;

void ButtonStand::start() {
  Player = engine().findObjectOfExactType<Player_Script>();
  sounds_ = engine().findObjectImplementing<ControlSounds>();
  if (auto* rect = object().getComponent<engine::RectTransform>()) rect->sizeDelta = kSmallControlSize;
}

void ButtonStand::onPress() {
  if (Player && !Player->imMoving) Pressed = true;
}

void ButtonStand::update() {
  // A step started this turn by a direction control keeps the explorer moving.
  if (Pressed && Player && Player->mayAct() && !Player->imMoving) {
    Pressed = false;
    Player->imMoving = false;
    Player->PassPlayerTurn();
  } else {
    // Only a press outside the explorer's turn is heard as refused; one dropped because a step is
    // under way stays silent.
    if (Pressed && Player && !Player->mayAct() && sounds_) sounds_->Refused();
    Pressed = false;
  }
}

}  // namespace sandtomb
