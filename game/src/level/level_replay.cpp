/*
 * Logs presses and releases of replayable controls by frame, and marks the latest frame in which
 * the explorer could act. Taking back a loss reloads the scene and plays the logged inputs up to
 * that mark in zero-length frames, so the board is reached by playing, not restored from a saved
 * state.
 */
#include "game/level/level_replay.h"

#include <algorithm>

#include "game/maze/controls.h"
#include "game/maze/pieces_in_play.h"
#include "game/maze/player.h"
#include "game/maze/replayed_control.h"

namespace sandtomb {

void LevelReplay::sceneLoaded(const engine::Engine& e) {
  inputs_.clear();
  base_ = e.frameCount();
  skipped_ = 0;
  readyFrame_ = 0;
  readyInputs_ = 0;
}

void LevelReplay::delivered(const engine::Engine& e, const engine::Object& control, bool press) {
  if (control.getComponent<ReplayedControl>()) inputs_.push_back({frameOf(e), control.name(), press});
}

bool LevelReplay::afterFrame(engine::Engine& e) {
  const Player_Script* p = e.findObjectOfExactType<Player_Script>();
  // Once the explorer is dead or has won, the mark stays put, so it still points before the losing
  // turn.
  if (p && explorerReady(p) && !p->isDeath && !p->isWin) {
    readyFrame_ = frameOf(e);
    readyInputs_ = inputs_.size();
  }
  const LossUndo* undo = e.findObjectOfExactType<LossUndo>();
  return undo && undo->requested;
}

void LevelReplay::takeBackLoss(engine::Engine& e) { replay(e, inputsToReady(), readyFrame_); }

bool LevelReplay::replay(engine::Engine& e, const std::vector<Input>& inputs, std::uint64_t target) {
  const LevelRun* before = e.findObjectOfExactType<LevelRun>();
  // Copied before the reload replaces the scene; merged at the end so a replay never lowers the
  // hint count.
  const int hintsAsked = before ? before->hintsAsked : 0;
  const bool solutionSeen = before && before->solutionSeen;
  e.loadSceneNow(e.activeScene().buildIndex);  // writes the log afresh from here
  if (LevelRun* levelRun = e.findObjectOfExactType<LevelRun>()) levelRun->replaying = true;
  PiecesInPlay pieces;
  pieces.find(e);
  QuietCount quiet;
  std::size_t next = 0;
  std::uint64_t run = 0;
  while (frameOf(e) < target) {
    const std::uint64_t now = frameOf(e);
    bool pressed = false;
    for (; next < inputs.size() && inputs[next].frame <= now; ++next) {
      const Input& in = inputs[next];
      engine::Object* o = e.find(in.control);
      if (!o || !o->getComponent<ReplayedControl>()) continue;
      if (in.press)
        e.pressControl(*o);
      else
        e.releaseControl(*o);
      inputs_.push_back({now, in.control, in.press});
      pressed = true;
    }
    // A settled board stays as it is until the next press: the wait the
    // player took need not be played.
    if (!pressed && quiet.settled(pieces)) {
      // At frame 40, with the next input at 100 and the target at 90, this adds 50 and the loop
      // ends without playing them.
      skipped_ += (next < inputs.size() ? std::min(inputs[next].frame, target) : target) - now;
      continue;
    }
    // Skipped waits don't count here; passing the limit stops the replay short and makes it return
    // false.
    if (++run > kMaxReplayedFrames) break;
    // The clocks stand still: these frames are never seen or heard.
    e.frame(0.0);
    quiet.frame(pieces);
  }
  if (LevelRun* levelRun = e.findObjectOfExactType<LevelRun>()) {
    levelRun->replaying = false;
    levelRun->hintsAsked = std::max(levelRun->hintsAsked, hintsAsked);
    levelRun->solutionSeen = levelRun->solutionSeen || solutionSeen;
  }
  readyFrame_ = frameOf(e);
  readyInputs_ = inputs_.size();
  return run <= kMaxReplayedFrames;
}

}  // namespace sandtomb
