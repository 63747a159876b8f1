// One path for every input method. The platform shells and the headless
// runner turn pointer, touch, key and gamepad events into calls here; the
// router decides which control they press. It knows the panel on top (what
// the pointer would hit), the focused control and a press held for the
// explorer's turn. A key or button presses a control only if the pointer
// could have pressed it: the same hit test, the same topmost panel.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "game/input/key_map.h"

namespace sandtomb {

// A control that acts only in the explorer's turn (the direction and stand
// controls). A press that comes while it is not ready is held, one deep, and
// pressed once it is; the control itself still refuses early presses.
class TurnControl {
 public:
  virtual bool readyForPress() const = 0;

 protected:
  ~TurnControl() = default;
};

// A control whose press only makes a choice (a level on the world map). A
// confirmed press carries the choice out as well: the key that presses the
// focused control (Enter, Space, the gamepad's A), or the pointer's second
// press on it soon after its first (a double click, a double tap).
class ChoiceControl {
 public:
  // Set by the router just before it hands the control a confirmed press;
  // the press handler reads and clears it.
  bool confirmed = false;

 protected:
  ~ChoiceControl() = default;
};

// A control that presses another in its place (redo presses the control of
// the next move undone): the press goes to the control it names at the
// moment it is pressed, a press held for the explorer's turn once that turn
// has come; nowhere when it names none.
class StandInControl {
 public:
  virtual engine::Object* pressInstead() const = 0;

 protected:
  ~StandInControl() = default;
};

// A control held to look ahead (the mummies' next steps): while it is held,
// a key that would press a control of the explorer's turn names the move to
// look at instead, until the key comes up.
class LookAheadControl {
 public:
  virtual bool lookingAhead() const = 0;
  // The control of the move to look at, or null when its key is let go.
  virtual void lookTowards(const engine::Object* turnControl) = 0;

 protected:
  ~LookAheadControl() = default;
};

// The control that "back" (Escape, the gamepad's B or Start) presses on its
// screen or panel.
class BackControl : public engine::Component {};

// What an input did.
enum class InputEffect { None, Pressed, Held, Focused, Adjusted, Quit, ToggleFullscreen };

class InputRouter {
 public:
  // A held press is dropped when the turn takes longer than this to come back.
  static constexpr double kHoldSeconds = 0.6;
  // One key press moves a focused slider by this share of its range.
  static constexpr float kSliderStep = 0.1f;
  // Two presses of the pointer on one control this close are a double press.
  static constexpr double kDoublePressSeconds = 0.5;

  explicit InputRouter(engine::Engine& e) : e_(e) {}

  // Before every frame: releases that are due, and a held press whose turn
  // has come.
  void beforeFrame();

  // The pointer (mouse or touch) on the canvas, 1920 by 1080 units, origin
  // at the bottom left.
  InputEffect pointerDown(engine::Vec2 p);
  void pointerMove(engine::Vec2 p);
  void pointerUp(engine::Vec2 p);

  // Keys and gamepad buttons by their key-map names ("Up", "PadA", ...).
  InputEffect keyDown(std::string_view key);
  void keyUp(std::string_view key);
  // A swipe on a touch screen, from where it began to where it ended: the
  // arrow key towards that side of the screen, pressed for one frame. Too
  // short a stroke is no swipe.
  static constexpr float kSwipeLength = 60;
  InputEffect swipe(engine::Vec2 from, engine::Vec2 to);

  // The pointer pressed on the middle of `control` would press it.
  bool reachable(const engine::Object& control) const;
  // What keeps the pointer off `control`, for a message:
  // "'Main Menu' is covered by 'HowToPlay'".
  std::string coveredBy(const engine::Object& control) const;
  // The active control of that name that takes presses, or null.
  engine::Object* controlNamed(std::string_view name) const;
  // The control is drawn on a canvas, where a pointer can get at it.
  static bool onScreen(const engine::Object& control);
  static engine::Vec2 middleOf(const engine::Object& control);

  // The focused control, when the pointer could reach it; when it cannot (a
  // panel over it has gone, taking its own focus along), the one focused
  // before; null otherwise.
  engine::Object* focused() const;
  // A press is waiting for the explorer's turn (a front end that sleeps
  // while nothing moves wakes up for it).
  bool holding() const { return hold_.id != 0; }
  // The control the pointer holds down, or null.
  engine::Object* pointerHeld() const { return pointerHeld_ ? e_.objectById(pointerHeld_) : nullptr; }

  // Hands a press or release to `control` for the next frame.
  void deliver(engine::Object& control, bool press);
  // A press the game makes itself (a move of a level watched), as a key's:
  // to the control it stands in for, let go on the next frame.
  InputEffect tap(engine::Object& control);
  // Told of every press and release handed to a control.
  std::function<void(const engine::Object& control, bool press)> onDeliver;
  // Seconds by which a double press is timed: the engine's real time unless
  // set. A front end whose frames stop at rest gives its wall clock.
  std::function<double()> clock;
  // The quit key; the application quits at once when it is not set.
  std::function<void()> onQuit;

 private:
  struct Hold {
    std::uint32_t id = 0;
    double since = 0;
  };
  struct PointerPress {
    std::uint32_t id = 0;
    double at = 0;
  };

  // `pressed`, when given, is set to the control that took the press.
  InputEffect pressOrHold(engine::Object& control, engine::Object** pressed = nullptr);
  engine::Object* pressTarget(engine::Object& control) const;
  LookAheadControl* lookingAhead() const;
  void confirm(engine::Object& control);
  double now() const { return clock ? clock() : e_.realtimeSinceStartup(); }
  InputEffect navigate(KeyNav nav, std::string_view key);
  InputEffect moveFocus(KeyNav nav);
  InputEffect focusFirst();
  engine::Object* backControl() const;
  engine::Object* firstControl() const;
  std::vector<engine::Object*> focusable() const;
  void dragTo(engine::Vec2 p);
  void setFocus(engine::Object* o) { e_.ui().setSelected(o); }
  void noteFocus();

  engine::Engine& e_;
  Hold hold_;
  std::vector<std::uint32_t> releaseNext_;            // pressed for one frame
  std::map<std::string, std::uint32_t, std::less<>> keysDown_;  // key -> the control it holds
  std::string lookKey_;  // the key that names the move looked at
  std::uint32_t pointerHeld_ = 0;
  PointerPress lastPointerPress_;
  bool dragging_ = false;
  float grabOffset_ = 0;                 // from the pointer to the knob it grabbed
  std::vector<std::uint32_t> focusTrail_;  // controls focused before, the latest last
};

}  // namespace sandtomb
