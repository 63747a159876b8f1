// Taking back a lost level's last turn. Every press and release of the
// level's own controls is written down with the frame of the level run it
// reaches them on. After a loss the level is loaded afresh and the presses
// before the losing turn are played again through the engine, undrawn, so
// the explorer stands where that turn began with every earlier turn in its
// undo history. The loss itself stays one-way: it goes with the old scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace sandtomb {

// The loss panel's "Undo last move" asks here; the game host carries it out
// between frames, before the next frame is drawn.
class LossUndo : public engine::Component {
 public:
  bool requested = false;
  void Request() { requested = true; }
};

// A level run as its replays see it. While `replaying`, the frames under
// way play the run again: presses made before come again, and what they
// wrote beyond the run (a count in the store) is not written again. The
// hints asked in the run stay asked, those after its last turn too (on the
// loss panel), which a loss taken back does not replay.
class LevelRun : public engine::Component {
 public:
  bool replaying = false;
  int hintsAsked = 0;
};

class LevelReplay {
 public:
  // A new scene is in place; its first frame comes next.
  void sceneLoaded(const engine::Engine& e);
  // A press or release reaches `control` on the next frame.
  void delivered(const engine::Engine& e, const engine::Object& control, bool press);
  // After every frame the player sees: remembers the last moment the
  // explorer could act; true when the loss panel asked for its undo.
  bool afterFrame(engine::Engine& e);
  // Loads the level afresh and plays it up to the start of the losing turn.
  void takeBackLoss(engine::Engine& e);

 private:
  struct Input {
    std::uint64_t frame;  // of the level run, counted from 0
    std::string control;
    bool press;
  };
  std::uint64_t frameOf(const engine::Engine& e) const { return e.frameCount() - base_ + skipped_; }

  std::vector<Input> inputs_;
  std::uint64_t base_ = 0;     // the engine's frame count when the scene came
  std::uint64_t skipped_ = 0;  // quiet frames a replay did not need to run
  std::uint64_t readyFrame_ = 0;
  std::size_t readyInputs_ = 0;
};

}  // namespace sandtomb
