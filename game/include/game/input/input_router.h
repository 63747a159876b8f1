// One path for every input method. The platform shells and the headless
// runner turn pointer, touch, key and gamepad events into calls here; the
// router decides which control they press. It knows the panel on top (what
// the pointer would hit), the focused control and the presses waiting for
// the explorer's turn. A key or button presses a control only if the pointer
// could have pressed it: the same hit test, the same topmost panel.
#pragma once

#include <cstddef>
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
// controls). A press that comes while it is not ready, or while earlier
// presses still wait, joins the router's queue and is pressed in its turn;
// the control itself still refuses early presses.
class TurnControl {
 public:
  virtual bool readyForPress() const = 0;
  // No turn will come back (the level is won or lost).
  virtual bool turnsOver() const { return false; }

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
  // Presses that wait for the explorer's turns, each played as its turn
  // comes back; one more is dropped. They wait as long as it takes, and are
  // all dropped by the end of the level, a panel over the controls, or a
  // press of any other control (undo, restart, the camera, the menus).
  static constexpr std::size_t kQueuedPresses = 4;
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
  // arrow key towards that side of the screen, pressed for one frame. A
  // stroke shorter than swipeLength() is no swipe, nor one nearer a diagonal
  // than 30 degrees from its axis.
  InputEffect swipe(engine::Vec2 from, engine::Vec2 to);
  static constexpr float kSwipeTolerance = 0.577f;  // tan 30 degrees
  // About 5 mm whatever the display: five ninths of the screen's touch
  // target (9 mm), in canvas units.
  float swipeLength() const;
  // The pointer may drift this far off the control it pressed (a quarter of
  // a touch target, in canvas units) before the press is cancelled.
  float slideOffMargin() const;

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
  // Presses are waiting for the explorer's turn (a front end that sleeps
  // while nothing moves wakes up for them).
  bool holding() const { return !queued_.empty(); }
  std::size_t queuedPresses() const { return queued_.size(); }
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
  struct Queued {
    std::uint32_t id = 0;
    std::uint64_t number = 0;  // in the order pressed
  };
  struct PointerPress {
    std::uint32_t id = 0;
    double at = 0;
  };

  // `pressed`, when given, is set to the control that took the press.
  InputEffect pressOrQueue(engine::Object& control, engine::Object** pressed = nullptr);
  void playQueue();
  void hand(engine::Object& control, bool press);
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
  std::vector<Queued> queued_;
  std::uint64_t pressesQueued_ = 0;
  std::uint64_t pointerQueued_ = 0;  // the number of the pointer's press waiting in the queue
  std::vector<std::uint32_t> releaseNext_;            // pressed for one frame
  std::map<std::string, std::uint32_t, std::less<>> keysDown_;  // key -> the control it holds
  std::string lookKey_;  // the key that names the move looked at
  std::uint32_t pointerHeld_ = 0;    // what the pointer's release goes to
  std::uint32_t pointerDownOn_ = 0;  // the control it went down on, which it may not slide off
  PointerPress lastPointerPress_;
  bool dragging_ = false;
  float grabOffset_ = 0;                 // from the pointer to the knob it grabbed
  std::vector<std::uint32_t> focusTrail_;  // controls focused before, the latest last
};

}  // namespace sandtomb
