// The headless game runner behind `sandtomb-cli run`: a script of presses on
// named controls, pointer presses and drags, keys, frames, scene waits and
// moves, with one JSON line of the game's state after each step. Presses,
// keys and the pointer go through the game host's input router, as the
// desktop's and the browser's do.
#pragma once

#include <cstdint>
#include <optional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "game/progress/progress_code.h"
#include "game/scenes/game_host.h"
#include "runner/turn_driver.h"

namespace sandtomb {

struct ScriptStep {
  enum class Kind {
    Press, Wait, UntilScene, Slide, Move, Key, Point, Drag,
    Hint, Redo, Threat, ExportProgress, ImportProgress, Watch
  } kind = Kind::Wait;
  // control, scene, slider, move letters, key, the move a threat looks at, a
  // code, or what a watch step does
  std::string name;
  long long frames = 0;  // wait: frames; redo: presses
  float value = 0;          // slide: the value; drag: the fraction of the track
  engine::Vec2 point{};     // point: canvas units, origin at the bottom left
  std::string text;  // the step as written
};

// Steps are separated by ';' or line breaks; a step that starts with '#' is
// a comment. On a malformed step returns false with `error` saying which
// step (and line, in a script of several lines) and what is wrong.
bool parseGameScript(std::string_view script, std::vector<ScriptStep>& steps, std::string& error);

// The most frames one `wait` step may ask for (as many as a run may have).
inline constexpr long long kMaxWaitFrames = 1'000'000'000'000LL;

// Frames a `until-scene` step waits at most.
inline constexpr int kSceneWaitFrames = 600;

class GameRunner {
 public:
  GameRunner(engine::Engine& e, std::ostream& out, std::uint64_t maxFrames);

  // Starts in a scene as the game does (see GameHost::startAt).
  void startAt(int buildIndex);
  // Writes the state line that opens a run (after the first frame).
  void writeStart();
  // Runs the steps, one state line after each; false when a step could not
  // be carried out (`error()` says why).
  bool run(const std::vector<ScriptStep>& steps);
  const std::string& error() const { return error_; }

  // One frame, unless the frame budget is spent.
  bool advance();
  // The state line (without a trailing newline).
  std::string stateJson(const ScriptStep* step) const;
  GameHost& host() { return host_; }

 private:
  enum class Result { Ok, Failed, OutOfFrames };
  Result runStep(const ScriptStep& step);
  Result pressAndRelease(engine::Object& control);
  Result pointAt(engine::Vec2 p);
  Result dragSlider(const ScriptStep& step);
  Result pressKey(const std::string& key);
  Result playMoves(const std::string& letters);
  Result redo(long long times);
  Result turnCut(TurnDriver::Result played, const std::string& what);
  engine::Object* controlInReach(std::string_view name);
  Result holdThreat(const std::string& letter);
  Result watchStep(const std::string& what);
  void releaseThreat();
  bool stalled_ = false;
  // The threat control and the key held with it, until the next step.
  bool threatHeld_ = false;
  engine::Vec2 threatAt_{};
  std::string threatKey_;
  std::string progressCode_;  // written by the last step, when it exported one
  std::optional<progress::CodeImport> imported_;
  std::string keyNote_;

  engine::Engine& e_;
  GameHost host_;
  std::ostream& out_;
  std::uint64_t maxFrames_;
  std::uint64_t framesRun_ = 0;
  bool sceneUnplayed_ = true;  // the start scene has had no frame yet
  mutable std::size_t logsShown_ = 0;
  std::string error_;
};

}  // namespace sandtomb
