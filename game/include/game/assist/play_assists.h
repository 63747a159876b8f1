// What the game can tell a player beyond the rules, worked out from the
// level's turn model and never from the pieces on the board: the position
// (the level's start and the turns the explorer played, less those undone),
// a hint (the first move of a fewest-turn win, or how many undos lead back
// to a position that still wins), whether any win is left ("No way out"),
// where the mummies would go (the threat preview), redo, and the records a
// win leaves. Each is asked for and then kept until the position changes:
// at rest the game works nothing out.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "game/input/input_router.h"
#include "game/maze/replayed_control.h"
#include "levelfile/level_desc.h"
#include "solver/position.h"

namespace sandtomb {

class Player_Script;
class LevelRun;

class PlayAssists : public engine::Component {
 public:
  // After the explorer's controls (30) and undo (100), which move its
  // counter, so that every turn is seen on the frame it passes.
  static constexpr int executionOrder = 150;

  // The level as its file gives it, before the scene starts.
  void setLevel(const LevelDesc& level);

  void start() override;
  void update() override;

  // The position, while the model follows the game; null for a level the
  // model cannot take (too many mummies) or after a disagreement.
  const solver::Position* position() const { return model_ ? &model_->position : nullptr; }
  const solver::Board* board() const { return model_ ? &model_->board : nullptr; }
  // Counts the position's changes: what was worked out for one is kept
  // until the next.
  int revision() const { return revision_; }

  // The hint control's press: the hint for the position, shown until it
  // changes, and counted (in the run, and in the level's record).
  void askHint();
  // The hint shown, while its position lasts.
  const std::optional<solver::Hint>& shownHint() const { return hint_; }
  // Hints asked in this run of the level (a loss taken back keeps them).
  int hintsThisRun() const;

  // When no win is possible from the position: the fewest undos back to a
  // position that has one, or no number when none back to the start has.
  // Null while a win is left, when the player turned it off, or when the
  // search could not tell.
  struct NoWayOut {
    std::optional<int> undos;
  };
  std::optional<NoWayOut> noWayOut();

  // Where each mummy would go for each move from the position, while the
  // explorer may still move (null otherwise).
  const solver::Threat* threat();

  // The control of the next undone move to play again, or null.
  engine::Object* redoControl() const;

  // The moves of a fewest-turn win from the level's start, worked out when
  // asked; none when the level has no win (or the search gave up).
  std::optional<std::string> solution() const;

 private:
  struct Model {
    explicit Model(const solver::Board& b) : board(b), position(board), advisor(board) {}
    solver::Board board;
    solver::Position position;
    solver::Advisor advisor;
  };
  void turnPlayed();
  void changed();
  void lostTrack(const char* why);
  void recordWin();
  bool replaying() const;

  LevelDesc level_;
  std::unique_ptr<Model> model_;
  Player_Script* player_ = nullptr;
  LevelRun* run_ = nullptr;
  int revision_ = 0;
  std::optional<solver::Hint> hint_;
  int noWayOutAt_ = -1;  // the revision noWayOut_ was worked out for
  std::optional<NoWayOut> noWayOut_;
  int threatAt_ = -1;
  solver::Threat threat_;
};

// The hint control (the H key, the gamepad's Back). Its presses are the
// run's: a loss taken back asks them again, uncounted.
class HintControl final : public engine::Component, public ReplayedControl {
 public:
  void onPress() override;
};

// The redo control (Y, Ctrl+Y, Ctrl+Shift+Z, the gamepad's right bumper):
// presses the control of the next move undone, as the player would. A press
// while the explorer may not act waits for its turn, as a move's does, and
// then plays the move undone next.
class RedoControl final : public engine::Component, public StandInControl, public TurnControl {
 public:
  void start() override;
  engine::Object* pressInstead() const override;
  bool readyForPress() const override;

 private:
  PlayAssists* assists_ = nullptr;
  Player_Script* player_ = nullptr;
};

// The threat preview's control (Tab, the gamepad's left bumper), held: the
// mummies' next steps if the explorer waited, or moved the way a direction
// key held meanwhile names.
class ThreatControl final : public engine::Component, public LookAheadControl {
 public:
  bool held = false;
  // The move looked at: the board letter of a direction, 'W' for the wait.
  char looking = 'W';

  void onPress() override { held = true; }
  void onRelease() override {
    held = false;
    looking = 'W';
  }
  bool lookingAhead() const override { return held; }
  void lookTowards(const engine::Object* turnControl) override;
};

// Adds the position and the assists' controls to a level scene: the hint,
// redo and threat controls beside the others, and the loss panel's hint.
void assembleAssists(engine::Engine& e, const LevelDesc& level);

}  // namespace sandtomb
