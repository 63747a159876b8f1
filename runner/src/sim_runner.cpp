/*
 * Plays a string of moves in one level scene and writes the state as JSON, one object to a line.
 * The scene is registered, loaded and searched for its pieces, and then the moves are played
 * either turn by turn or, in raw mode, one letter to a frame. Frames asked for through the turn
 * driver come back to a callback here that enforces the frame limit. With frame tracing on, that
 * callback writes the lines, and the ones otherwise written per move are held back, except for a
 * stall.
 */
#include "runner/sim_runner.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <cmath>
#include <ostream>
#include <utility>
#include <variant>
#include <vector>

#include "engine/settings.h"
#include "game/common/build_index.h"
#include "game/level/level_flow.h"
#include "game/maze/board.h"
#include "game/maze/controls.h"
#include "game/maze/mummy.h"
#include "game/maze/player.h"
#include "game/maze/undo.h"
#include "game/scenes/game_scenes.h"
#include "levelfile/level_file.h"
#include "runner/json.h"
#include "runner/state_fields.h"
#include "runner/turn_driver.h"

namespace sandtomb {

namespace {

int yawOf(const engine::Object& o) {
  long y = std::lround(o.eulerAngles().y);
  y %= 360;
  if (y < 0) y += 360;
  return static_cast<int>(y);
}

// What the runner watches: the pieces and the gate, with the gate's two cells.
struct Watch : PiecesInPlay {
  ButtonUndo* undo = nullptr;
  Block_Script* gateLower = nullptr;
  Block_Script* gateHigher = nullptr;
  Dir gateSide = Dir::Up;

  void find(engine::Engine& e, const LevelDesc& level) {
    PiecesInPlay::find(e);
    undo = e.findObjectOfExactType<ButtonUndo>();
    if (level.gate) {
      // Cells are looked up by object name, column first: column 2, row 5 is "Block_2_5". A
      // missing object or component gives null, which gateOpen() reads as closed.
      auto cell = [&](GridPos p) -> Block_Script* {
        engine::Object* o = e.find("Block_" + std::to_string(p.col) + "_" + std::to_string(p.row));
        return o ? o->getComponent<Block_Script>() : nullptr;
      };
      gateLower = cell(level.gate->lower);
      gateHigher = cell(stepFrom(level.gate->lower, level.gate->side));
      gateSide = level.gate->side;
    } else {
      // A level without a gate must leave this null, since line() decides by it whether to write a
      // gate object or null.
      gate = nullptr;
    }
  }

  // The gate lies between two cells and each has its own wall flag for the shared edge, so both
  // must be down. Any side other than Up is read as the lower cell's right edge.
  bool gateOpen() const {
    if (!gateLower || !gateHigher) return false;
    if (gateSide == Dir::Up) return !gateLower->WallUp && !gateHigher->WallDown;
    return !gateLower->WallRight && !gateHigher->WallLeft;
  }
};

class Runner {
 public:
  Runner(engine::Engine& e, const LevelDesc& level, const SimOptions& o, std::ostream& out)
      : e_(e), level_(level), opt_(o), out_(out) {}

  SimSummary run() {
    const std::string name = levelSceneName(opt_.buildIndex);
    const LevelDesc& level = level_;
    registerLevelTemplates(e_);
    // The builder refers to the caller's LevelDesc and holds no copy, so that object must live as
    // long as the engine may build this scene.
    e_.registerScene(opt_.buildIndex, name, [&level](engine::Engine& e) { buildLevelScene(e, level); });
    e_.loadSceneNow(opt_.buildIndex);
    // Has to follow the load, because the pieces exist only once the scene is built.
    watch_.find(e_, level_);
    if (!frame()) return finish();
    if (!opt_.traceFrames) line(nullptr, nullptr);
    if (opt_.raw)
      playFrames();
    else
      playTurns();
    return finish();
  }

 private:
  SimSummary finish() {
    summary_.frames = static_cast<long long>(e_.frameCount());
    return summary_;
  }

  // One frame; false when the frame limit stops the run.
  bool engineFrame(char input) {
    // Tested before the frame runs, so a count already at maxFrames runs nothing more and marks
    // the summary.
    if (static_cast<long long>(e_.frameCount()) >= opt_.maxFrames) {
      summary_.hitFrameLimit = true;
      return false;
    }
    e_.frame();
    if (opt_.traceFrames) {
      const char in[2] = {input, 0};
      line(input ? in : nullptr, nullptr);
    }
    return true;
  }
  bool frame(char input = 0) { return driver_.frame(input); }

  // Null when the letter has no control name or the scene has no such object.
  engine::Object* control(char letter) {
    const char* name = moveControlName(letter);
    return name ? e_.find(name) : nullptr;
  }

  void playTurns() {
    for (char letter : opt_.moves) {
      const char in[2] = {letter, 0};
      // The player's Move counter is the evidence of acceptance: 3 before and 3 after means the
      // move was refused, 3 and then 4 that it was taken.
      const int moveBefore = watch_.player ? watch_.player->Move : 0;
      switch (driver_.playMove(e_, letter, control(letter))) {
        case TurnDriver::Result::Stalled: {
          summary_.stalled = true;
          const bool refused = false;
          // Written even when frames are traced, as no frame line carries the stalled mark. The
          // remaining moves are dropped.
          line(in, &refused, true);
          return;
        }
        case TurnDriver::Result::Stopped:
          return stop(in);
        case TurnDriver::Result::Settled:
          break;
      }
      const bool accepted = watch_.player && watch_.player->Move != moveBefore;
      if (!opt_.traceFrames) line(in, &accepted);
    }
  }

  void playFrames() {
    engine::Object* held = nullptr;
    for (char letter : opt_.moves) {
      // The old control is released before the next is pressed, so "LL" is two separate presses
      // and "L." is a press followed by a frame with nothing held.
      if (held) e_.releaseControl(*held);
      held = letter == '.' ? nullptr : control(letter);
      if (held) e_.pressControl(*held);
      if (!frame(letter == '.' ? 0 : letter)) return stop(nullptr);
      if (!opt_.traceFrames) {
        const char in[2] = {letter, 0};
        line(letter == '.' ? nullptr : in, nullptr);
      }
    }
    // The last control is still held after the loop. It is let go and given a frame, then the
    // driver settles, so the closing line shows the state after the final input.
    if (held) e_.releaseControl(*held);
    if (!frame()) return stop(nullptr);
    if (driver_.settle(1) == TurnDriver::Result::Stopped) return stop(nullptr);
    if (!opt_.traceFrames) line(nullptr, nullptr);
  }

  // The frame limit ended the run in the middle of an input.
  void stop(const char* input) {
    if (!opt_.traceFrames) line(input, nullptr);
  }

  // A null `accepted` means no verdict, as for the opening line, raw frames or a run cut short,
  // and is written as JSON null, distinct from false.
  void line(const char* input, const bool* accepted, bool stalled = false) {
    JsonWriter j;
    j.beginObject();
    j.field("frame", e_.frameCount());
    if (input)
      j.field("input", input);
    else
      j.nullField("input");
    if (accepted)
      j.field("accepted", *accepted);
    else
      j.nullField("accepted");
    j.field("stalled", stalled);

    j.key("player");
    if (const Player_Script* p = watch_.player) {
      const engine::Object& o = p->object();
      const engine::Vec3 pos = o.position();
      j.beginObject();
      j.field("x", pos.x).field("y", pos.y).field("z", pos.z).field("yaw", yawOf(o));
      j.field("col", p->PlayerPosX).field("row", p->PlayerPosZ);
      if (p->OnBlock.empty())
        j.nullField("cell");
      else
        j.field("cell", p->OnBlock);
      j.field("Move", p->Move);
      j.field("PlayerTurn", p->PlayerTurn).field("PlayerTurn1", p->PlayerTurn1).field("imMoving", p->imMoving);
      j.field("isWin", p->isWin).field("isDeath", p->isDeath);
      j.field("canUndo", watch_.undo && watch_.undo->canUndo);
      j.endObject();
    } else {
      j.null();
    }

    j.key("mummies").beginArray();
    for (const Mummy* m : watch_.mummies) {
      const engine::Object& o = m->object();
      const engine::Vec3 pos = o.position();
      j.beginObject();
      j.field("name", o.name()).field("kind", m->kind().number);
      j.field("x", pos.x).field("y", pos.y).field("z", pos.z).field("yaw", yawOf(o));
      j.field("col", m->EnemyPosX).field("row", m->EnemyPosZ);
      if (m->OnBlock.empty())
        j.nullField("cell");
      else
        j.field("cell", m->OnBlock);
      j.field("Move", m->Move).field("MoveNo", m->MoveNo);
      j.field("StepCount", static_cast<long long>(std::lround(m->StepCount)));
      j.field("imMoving", m->imMoving).field("EnemyTurn", m->EnemyTurn);
      j.endObject();
    }
    j.endArray();

    j.key("gate");
    if (watch_.gate)
      j.beginObject().field("y", watch_.gate->position().y).field("open", watch_.gateOpen()).endObject();
    else
      j.null();

    j.key("outcome").beginObject();
    j.field("won", watch_.player ? watch_.player->winsReported() : 0);
    j.field("lost", watch_.player ? watch_.player->lossesReported() : 0);
    j.endObject();

    writeStoreField(j, e_.settings());
    writeAdvertsField(j, e_);
    writeCameraField(j, e_);
    // Runs before the object is closed, so whatever the caller's hook writes becomes further
    // fields of the same line.
    if (opt_.extraFields) opt_.extraFields(j, e_);
    j.endObject();
    out_ << j.text() << '\n';
  }

  engine::Engine& e_;
  const LevelDesc& level_;
  const SimOptions& opt_;
  std::ostream& out_;
  Watch watch_;
  // Built from watch_, so it must stay declared after it. The callback captures `this`, so a
  // Runner must not be copied or moved.
  TurnDriver driver_{watch_, [this](char input) { return engineFrame(input); }};
  SimSummary summary_;
};

}  // namespace

SimSummary runSimulation(engine::Engine& e, const LevelDesc& level, const SimOptions& options, std::ostream& out) {
  return Runner(e, level, options, out).run();
}

}  // namespace sandtomb
