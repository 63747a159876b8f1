// A level played by the game for the player to watch: the moves of the
// player's last win, or the solver's solution, each pressed on the control
// of its move through the input router (the game host hands it there) as a
// player's press would be, once the board has rested a moment after the
// turn before, so every turn plays out in the frames a player's would. The run writes nothing (no progress, records, hints or
// level in play). The watch's own controls stand where the level's controls
// of play stand, which stay in the scene for it to press, out of sight and
// out of reach: pause, a step of one turn, a faster speed, and the way back
// to where the player came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "engine/ui.h"
#include "game/maze/pieces_in_play.h"
#include "game/menu/watch_request.h"

namespace sandtomb {

class Player_Script;

class LevelWatch : public engine::Component {
 public:
  // After the explorer's controls, undo and the assists: each turn is seen
  // played out on the frame it ends.
  static constexpr int executionOrder = 160;
  // Frames the board rests between one turn and the next, so that each can
  // be followed.
  static constexpr int kRestFrames = 12;
  // The speeds, as game frames played in each frame, in the order the speed
  // control steps through them.
  static constexpr int kSpeeds[] = {1, 2, 4};

  WatchRequest::Watch watch;
  bool paused = false;
  int speed = 1;
  bool leaveAsked = false;

  void start() override;
  void update() override;

  // The moves pressed so far, and whether the watch has nothing left to
  // show: the level won, or every move played and settled.
  std::size_t played() const { return next_; }
  bool over() const;
  // More is to be played without a press of the player's.
  bool playing() const { return !over() && (!paused || steps_ > 0); }
  // The board has come to rest since the last move pressed.
  bool resting() const { return quiet_.settled(pieces_); }

  // The control of the next move when its press is due, else null; the
  // game host presses it, and tells of the press.
  engine::Object* dueMove() const;
  void movePressed();

  void togglePause();
  // Pauses, and lets one more turn play.
  void step();
  // The next speed, back to the first after the last.
  void faster();
  // Back where the player came from (the game host takes the way back).
  void leave() { leaveAsked = true; }

 private:
  void showState();
  bool started_ = false;
  Player_Script* player_ = nullptr;
  PiecesInPlay pieces_;
  QuietCount quiet_;
  std::size_t next_ = 0;
  int steps_ = 0;  // turns to let through while paused
  engine::Text* pauseLabel_ = nullptr;
  engine::Text* speedLabel_ = nullptr;
};

// Keeps a control of the watch where a control of play stands, as the
// level's layout places that one for the window.
class StandsInSlot : public engine::Component {
 public:
  static constexpr int executionOrder = 160;
  engine::Object* slot = nullptr;
  void start() override { follow(); }
  void update() override { follow(); }

 private:
  void follow();
};

// Makes the level scene just built a watch of `watch`.
void assembleWatch(engine::Engine& e, const WatchRequest::Watch& watch);

}  // namespace sandtomb
