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
// loss panel), which a loss taken back does not replay. A run `watching` is
// the game's own, played for the player to watch: it writes nothing at all.
// A run whose player has watched the solver's solution is helped, as a run
// with a hint is.
class LevelRun : public engine::Component {
 public:
  bool replaying = false;
  bool watching = false;
  int hintsAsked = 0;
  bool solutionSeen = false;
};

// The scene's run is the game's own, played to be watched.
inline bool watchingRun(const engine::Engine& e) {
  const LevelRun* run = e.findObjectOfExactType<LevelRun>();
  return run && run->watching;
}

class LevelReplay {
 public:
  struct Input {
    std::uint64_t frame;  // of the level run, counted from 0
    std::string control;
    bool press;
    bool operator==(const Input&) const = default;
  };
  // Frames a replay runs at most, the waits it skips aside: more than any
  // level's turns take to play out.
  static constexpr std::uint64_t kMaxReplayedFrames = 1'000'000;

  // A new scene is in place; its first frame comes next.
  void sceneLoaded(const engine::Engine& e);
  // A press or release reaches `control` on the next frame.
  void delivered(const engine::Engine& e, const engine::Object& control, bool press);
  // After every frame the player sees: remembers the last moment the
  // explorer could act; true when the loss panel asked for its undo.
  bool afterFrame(engine::Engine& e);
  // Loads the level afresh and plays it up to the start of the losing turn.
  void takeBackLoss(engine::Engine& e);
  // Loads the level afresh and plays `inputs` up to frame `target`, the
  // last moment the explorer could act; false when that took more than
  // kMaxReplayedFrames.
  bool replay(engine::Engine& e, const std::vector<Input>& inputs, std::uint64_t target);

  // The presses and releases up to the last moment the explorer could act,
  // and that moment.
  std::vector<Input> inputsToReady() const {
    return {inputs_.begin(), inputs_.begin() + static_cast<std::ptrdiff_t>(readyInputs_)};
  }
  std::size_t readyInputs() const { return readyInputs_; }
  std::uint64_t readyFrame() const { return readyFrame_; }

 private:
  std::uint64_t frameOf(const engine::Engine& e) const { return e.frameCount() - base_ + skipped_; }

  std::vector<Input> inputs_;
  std::uint64_t base_ = 0;     // the engine's frame count when the scene came
  std::uint64_t skipped_ = 0;  // quiet frames a replay did not need to run
  std::uint64_t readyFrame_ = 0;
  std::size_t readyInputs_ = 0;
};

}  // namespace sandtomb
