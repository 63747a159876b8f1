// The move controls: four direction controls that walk the explorer one cell
// along the board axis they are named for, and the stand control. A press
// only latches `Pressed`; the control's per-frame step acts on it.
#pragma once

#include <tuple>

#include "engine/engine.h"
#include "game/input/input_router.h"
#include "game/maze/level_outcome.h"
#include "game/maze/player.h"
#include "game/maze/replayed_control.h"
#include "levelfile/level_desc.h"

namespace sandtomb {

// What tells one direction control from another.
struct DirectionTraits {
  Dir dir;
  bool alongX;                      // the axis the step runs along
  float sign;                       // +1 when the coordinate grows
  bool Player_Script::*wall;        // the explorer's wall flag that refuses it
  bool snapsAtEnd;                  // sideways steps snap to the cell centre
};

// The explorer may act and it stands still: a press is acted on.
inline bool explorerReady(const Player_Script* p) { return p && p->mayAct() && !p->imMoving; }
// The level is won or lost: no turn comes back.
inline bool levelOver(const Player_Script* p) { return p && (p->isWin || p->isDeath); }

template <class Self>
class DirectionControl : public engine::Component, public TurnControl, public ReplayedControl {
 public:
  static constexpr int executionOrder = 30;

  bool Pressed = false;
  float desPos = 0;
  Player_Script* Player = nullptr;

  void start() override;
  void update() override;
  void onPress() override;
  bool readyForPress() const override { return explorerReady(Player); }
  bool turnsOver() const override { return levelOver(Player); }

  void SetDesPos();

 protected:
  void SetOtherDesPos();

 private:
  void drop();
  float axisOf(engine::Vec3 p) const { return Self::kTraits.alongX ? p.x : p.z; }
  Self& self() { return static_cast<Self&>(*this); }

  // This control moved the explorer in the step under way; a second control
  // latched in the same turn finds the explorer moving and stands down.
  bool stepping_ = false;
  ControlSounds* sounds_ = nullptr;
};

class ButtonDown;
class ButtonLeft;
class ButtonRight;
class ButtonUp;

class ButtonUp final : public DirectionControl<ButtonUp> {
 public:
  ButtonDown* ButtonD = nullptr;
  ButtonLeft* ButtonL = nullptr;
  ButtonRight* ButtonR = nullptr;

  static constexpr DirectionTraits kTraits{Dir::Up, false, 1.0f, &Player_Script::isWallUp, false};
  static constexpr auto others() { return std::tuple{&ButtonUp::ButtonD, &ButtonUp::ButtonL, &ButtonUp::ButtonR}; }
};

class ButtonDown final : public DirectionControl<ButtonDown> {
 public:
  ButtonUp* ButtonU = nullptr;
  ButtonLeft* ButtonL = nullptr;
  ButtonRight* ButtonR = nullptr;

  static constexpr DirectionTraits kTraits{Dir::Down, false, -1.0f, &Player_Script::isWallDown, false};
  static constexpr auto others() { return std::tuple{&ButtonDown::ButtonU, &ButtonDown::ButtonL, &ButtonDown::ButtonR}; }
};

class ButtonLeft final : public DirectionControl<ButtonLeft> {
 public:
  ButtonUp* ButtonU = nullptr;
  ButtonDown* ButtonD = nullptr;
  ButtonRight* ButtonR = nullptr;

  static constexpr DirectionTraits kTraits{Dir::Left, true, -1.0f, &Player_Script::isWallLeft, true};
  static constexpr auto others() { return std::tuple{&ButtonLeft::ButtonU, &ButtonLeft::ButtonD, &ButtonLeft::ButtonR}; }
};

class ButtonRight final : public DirectionControl<ButtonRight> {
 public:
  ButtonUp* ButtonU = nullptr;
  ButtonDown* ButtonD = nullptr;
  ButtonLeft* ButtonL = nullptr;

  static constexpr DirectionTraits kTraits{Dir::Right, true, 1.0f, &Player_Script::isWallRight, true};
  static constexpr auto others() { return std::tuple{&ButtonRight::ButtonU, &ButtonRight::ButtonD, &ButtonRight::ButtonL}; }
};

extern template class DirectionControl<ButtonUp>;
extern template class DirectionControl<ButtonDown>;
extern template class DirectionControl<ButtonLeft>;
extern template class DirectionControl<ButtonRight>;

// Lets the explorer wait one turn.
class ButtonStand final : public engine::Component, public TurnControl, public ReplayedControl {
 public:
  static constexpr int executionOrder = 30;

  bool Pressed = false;
  Player_Script* Player = nullptr;

  void start() override;
  void update() override;
  void onPress() override;
  bool readyForPress() const override { return explorerReady(Player); }
  bool turnsOver() const override { return levelOver(Player); }

 private:
  ControlSounds* sounds_ = nullptr;
};

// The on-screen size the stand and undo controls give themselves.
inline constexpr engine::Vec2 kSmallControlSize{150, 100};

}  // namespace sandtomb
