/*
 * Plays a string of inputs on one level and writes the game's state as one JSON object per line.
 * simCommand checks the arguments, loads the level, attaches a settings store if one is named and
 * hands over to Runner. Runner loads the scene, finds the pieces to watch, then plays by settled
 * turns or frame by frame. Frames go through TurnDriver, whose callback engineFrame enforces the
 * frame limit and writes the frame trace. The level and the store must outlive the engine, since
 * the scene builder and the settings pointer refer to them.
 */
#include "maze/sim_runner.h"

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

#include "common/json_text.h"
#include "content/level_file.h"
#include "engine/settings.h"
#include "level/level_flow.h"
#include "maze/board.h"
#include "maze/controls.h"
#include "maze/mummy.h"
#include "maze/player.h"
#include "maze/turn_driver.h"
#include "maze/undo.h"
#include "progress/progress_keys.h"
#include "scenes/game_scenes.h"

namespace sandtomb {

// Blanks and tabs are dropped and small letters raised: with raw set, "u d." gives "UD."; without
// it the '.' fails. On failure problem names the character as typed, and out keeps what came
// before it, here "UD".
bool normalizeMoves(std::string_view text, bool raw, std::string& out, std::string& problem) {
  out.clear();
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    const char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    const bool ok = u == 'U' || u == 'D' || u == 'L' || u == 'R' || u == 'W' || u == 'Z' || (raw && u == '.');
    if (!ok) {
      problem = std::string("'") + c + "' is not an input (use U D L R W Z" + (raw ? " or '.')" : ")");
      return false;
    }
    out.push_back(u);
  }
  return true;
}

namespace {

std::string sceneNameOf(int buildIndex) {
  if (buildIndex >= 3 && buildIndex <= 162) {
    // Levels start at index 3, sixteen to a pyramid: 20 gives 17 / 16 + 1 = 2 and 17 % 16 + 1 = 2,
    // so "Level 2-2".
    const int pyramid = (buildIndex - 3) / 16 + 1;
    const int place = (buildIndex - 3) % 16 + 1;
    return "Level " + std::to_string(pyramid) + "-" + std::to_string(place);
  }
  return "Level";
}

// ---- JSON, byte for byte the same on every run ---------------------------------

struct Json {
  std::string s;
  // True just after an opening brace, when the next key takes no comma.
  bool first = true;
  void key(std::string_view k) {
    if (!first) s += ", ";
    first = false;
    putJsonString(s, k);
    s += ": ";
  }
  void open() {
    s += '{';
    first = true;
  }
  void close() {
    s += '}';
    // The closed object was itself a value in the one around it, so the next key there needs a
    // comma.
    first = false;
  }
  void b(std::string_view k, bool v) { key(k), s += v ? "true" : "false"; }
  void i(std::string_view k, long long v) { key(k), s += std::to_string(v); }
  void f(std::string_view k, float v) { key(k), putJsonFloat(s, v); }
  void str(std::string_view k, std::string_view v) { key(k), putJsonString(s, v); }
  void null(std::string_view k) { key(k), s += "null"; }
};

int yawOf(const engine::Object& o) {
  // Rounds first, then folds into 0 to 359: -90 becomes 270, and 359.6 rounds to 360 and becomes
  // 0.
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
    undo = e.findObjectOfType<ButtonUndo>();
    if (level.gate) {
      auto cell = [&](GridPos p) -> Block_Script* {
        // Cells are found by object name, column before row, such as "Block_3_5"; if either is
        // missing, gateOpen reports closed.
        engine::Object* o = e.find("Block_" + std::to_string(p.col) + "_" + std::to_string(p.row));
        return o ? o->getComponent<Block_Script>() : nullptr;
      };
      gateLower = cell(level.gate->lower);
      gateHigher = cell(stepFrom(level.gate->lower, level.gate->side));
      gateSide = level.gate->side;
    } else {
      // Drops whatever the base lookup may have found, so a level described without a gate reports
      // null for it.
      gate = nullptr;
    }
  }

  // Open only when both cells have dropped the wall they share. A side other than Up is read as
  // Right: the lower cell's right wall against the higher cell's left.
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
    const std::string name = sceneNameOf(opt_.buildIndex);
    const LevelDesc& level = level_;
    registerLevelTemplates(e_);
    // The builder keeps a reference to the level, so the description must stay alive as long as
    // the engine may load this scene again.
    e_.registerScene(opt_.buildIndex, name, [&level](engine::Engine& e) { buildLevelScene(e, level); });
    e_.loadSceneNow(opt_.buildIndex);
    watch_.find(e_, level_);
    // One frame runs before the first line, which therefore shows the scene after that frame. With
    // frame tracing, engineFrame has already written it.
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
    // Tested before the frame and against the engine's own count: with a limit of 100, a count of
    // 100 ends the run and the next frame is not played.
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

  engine::Object* control(char letter) {
    const char* name = moveControlName(letter);
    return name ? e_.find(name) : nullptr;
  }

  void playTurns() {
    for (char letter : opt_.moves) {
      const char in[2] = {letter, 0};
      const int moveBefore = watch_.player ? watch_.player->Move : 0;
      switch (driver_.playMove(e_, letter, control(letter))) {
        case TurnDriver::Result::Stalled: {
          summary_.stalled = true;
          const bool refused = false;
          // Written in both trace modes, so a stalled run ends with a line that says so; the
          // remaining moves are not played.
          line(in, &refused, true);
          return;
        }
        case TurnDriver::Result::Stopped:
          return stop(in);
        case TurnDriver::Result::Settled:
          break;
      }
      // Acceptance is read from the player's Move count: 4 before and 5 after is accepted, 4 and 4
      // refused. Any difference counts, a drop included.
      const bool accepted = watch_.player && watch_.player->Move != moveBefore;
      if (!opt_.traceFrames) line(in, &accepted);
    }
  }

  // Each character lasts one frame, its control held until the next character begins. "RR."
  // presses R, releases and presses it again, then releases it for an idle frame. A letter whose
  // control is not in the scene still uses up its frame.
  void playFrames() {
    engine::Object* held = nullptr;
    for (char letter : opt_.moves) {
      if (held) e_.releaseControl(*held);
      held = letter == '.' ? nullptr : control(letter);
      if (held) e_.pressControl(*held);
      if (!frame(letter == '.' ? 0 : letter)) return stop(nullptr);
      if (!opt_.traceFrames) {
        const char in[2] = {letter, 0};
        line(letter == '.' ? nullptr : in, nullptr);
      }
    }
    // The last control is let go before the closing frames, so the final line is not taken with a
    // press still held.
    if (held) e_.releaseControl(*held);
    if (!frame()) return stop(nullptr);
    if (driver_.settle(1) == TurnDriver::Result::Stopped) return stop(nullptr);
    if (!opt_.traceFrames) line(nullptr, nullptr);
  }

  // The frame limit ended the run in the middle of an input.
  void stop(const char* input) {
    // With frame tracing the last frame played already has its line, so a second one would repeat
    // it.
    if (!opt_.traceFrames) line(input, nullptr);
  }

  // Builds the whole object in memory and writes it with its newline in one go. A null input or
  // accepted is written as null; accepted is null wherever no settled turn has been judged, as in
  // raw play and the opening line.
  void line(const char* input, const bool* accepted, bool stalled = false) {
    Json j;
    j.open();
    j.i("frame", static_cast<long long>(e_.frameCount()));
    if (input)
      j.str("input", input);
    else
      j.null("input");
    if (accepted)
      j.b("accepted", *accepted);
    else
      j.null("accepted");
    j.b("stalled", stalled);

    j.key("player");
    if (const Player_Script* p = watch_.player) {
      const engine::Object& o = p->object();
      const engine::Vec3 pos = o.position();
      j.open();
      j.f("x", pos.x), j.f("y", pos.y), j.f("z", pos.z);
      j.i("yaw", yawOf(o));
      j.i("col", p->PlayerPosX), j.i("row", p->PlayerPosZ);
      if (p->OnBlock.empty())
        j.null("cell");
      else
        j.str("cell", p->OnBlock);
      j.i("Move", p->Move);
      j.b("PlayerTurn", p->PlayerTurn), j.b("PlayerTurn1", p->PlayerTurn1), j.b("imMoving", p->imMoving);
      j.b("isWin", p->isWin), j.b("isDeath", p->isDeath);
      // A scene without an undo control reports false here, not null.
      j.b("canUndo", watch_.undo && watch_.undo->canUndo);
      j.close();
    } else {
      j.s += "null";
    }

    j.key("mummies");
    j.s += '[';
    bool firstMummy = true;
    for (const Mummy* m : watch_.mummies) {
      if (!firstMummy) j.s += ", ";
      firstMummy = false;
      const engine::Object& o = m->object();
      const engine::Vec3 pos = o.position();
      j.open();
      j.str("name", o.name());
      j.i("kind", m->kind().number);
      j.f("x", pos.x), j.f("y", pos.y), j.f("z", pos.z);
      j.i("yaw", yawOf(o));
      j.i("col", m->EnemyPosX), j.i("row", m->EnemyPosZ);
      if (m->OnBlock.empty())
        j.null("cell");
      else
        j.str("cell", m->OnBlock);
      j.i("Move", m->Move), j.i("MoveNo", m->MoveNo);
      j.i("StepCount", std::lround(m->StepCount));
      j.b("imMoving", m->imMoving), j.b("EnemyTurn", m->EnemyTurn);
      j.close();
    }
    j.s += ']';
    j.first = false;

    j.key("gate");
    if (watch_.gate) {
      j.open();
      j.f("y", watch_.gate->position().y);
      j.b("open", watch_.gateOpen());
      j.close();
    } else {
      j.s += "null";
    }

    j.key("outcome");
    j.open();
    j.i("won", watch_.player ? watch_.player->winsReported() : 0);
    j.i("lost", watch_.player ? watch_.player->lossesReported() : 0);
    j.close();

    j.key("store");
    j.open();
    for (const auto& [k, v] : e_.settings().values()) {
      // A stored value that is not an int must be a float: std::get throws on any other type.
      if (const int* iv = std::get_if<int>(&v))
        j.i(k, *iv);
      else
        j.f(k, std::get<float>(v));
    }
    j.close();
    // The extra text goes in as it stands, so it must be bare fields such as "a": 1, without outer
    // braces or a leading comma. Empty text is skipped, as it would leave a stray comma.
    if (opt_.extraFields) {
      const std::string more = opt_.extraFields(e_);
      if (!more.empty()) j.s += ", " + more;
    }
    j.close();
    j.s += '\n';
    out_ << j.s;
  }

  engine::Engine& e_;
  const LevelDesc& level_;
  const SimOptions& opt_;
  std::ostream& out_;
  Watch watch_;
  // Members are built in the order they are declared, so watch_ has to stand above the driver that
  // is built from it.
  TurnDriver driver_{watch_, [this](char input) { return engineFrame(input); }};
  SimSummary summary_;
};

}  // namespace

SimSummary runSimulation(engine::Engine& e, const LevelDesc& level, const SimOptions& options, std::ostream& out) {
  return Runner(e, level, options, out).run();
}

namespace {

constexpr int kExitOk = 0;
constexpr int kExitBadLevel = 1;
constexpr int kExitUsage = 2;
// The simulation ran and its trace was written; only saving to the store failed.
constexpr int kExitNotSaved = 3;

constexpr const char* kUsage =
    "usage: sandtomb-cli sim LEVEL [--moves MOVES] [--raw] [--trace turns|frames] [--max-frames N] "
    "[--store FILE] [--build-index B]\n";

// Takes the text only if it is a number to its very end and within lo to hi. Null, "", "12x" and a
// value too large for long long all fail and leave out untouched.
bool parseWhole(const char* text, long long lo, long long hi, long long& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  // strtoll signals overflow through errno and does not clear it on success, so an older error
  // would reject a good number.
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno || !end || *end || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

int simCommand(int argc, char** argv, std::ostream& out, std::ostream& err,
               std::function<std::string(const engine::Engine&)> extraFields) {
  auto usageError = [&](const std::string& why) {
    err << "sandtomb-cli sim: " << why << "\n" << kUsage;
    return kExitUsage;
  };
  std::string levelPath, moves, store;
  bool haveMoves = false;
  SimOptions opt;
  opt.extraFields = std::move(extraFields);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument whatever it looks like and steps past it, so "--moves --raw" makes
    // "--raw" the moves text. Gives null when the option stands last.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--help" || a == "-h") {
      out << kUsage;
      return kExitOk;
    } else if (a == "--moves") {
      const char* v = value();
      if (!v) return usageError("--moves needs a value");
      moves = v;
      haveMoves = true;
    } else if (a == "--raw") {
      opt.raw = true;
    } else if (a == "--trace") {
      const char* v = value();
      if (!v) return usageError("--trace needs a value");
      const std::string t = v;
      if (t == "turns")
        opt.traceFrames = false;
      else if (t == "frames")
        opt.traceFrames = true;
      else
        return usageError("--trace takes 'turns' or 'frames', not '" + t + "'");
    } else if (a == "--max-frames") {
      long long n;
      if (!parseWhole(value(), 1, 1'000'000'000'000LL, n))
        return usageError("--max-frames needs a whole number of at least 1");
      opt.maxFrames = n;
    } else if (a == "--store") {
      const char* v = value();
      if (!v || !*v) return usageError("--store needs a file name");
      store = v;
    } else if (a == "--build-index") {
      long long b;
      if (!parseWhole(value(), 0, 1'000'000, b)) return usageError("--build-index needs a whole number from 0 to 1000000");
      opt.buildIndex = static_cast<int>(b);
    } else if (!a.empty() && a[0] == '-') {
      return usageError("unknown option '" + a + "'");
    } else if (levelPath.empty()) {
      levelPath = a;
    } else {
      return usageError("more than one level given ('" + levelPath + "' and '" + a + "')");
    }
  }
  if (levelPath.empty()) return usageError("no level file given");
  // Checked only after the whole command line is read, since --raw may follow --moves and decides
  // whether '.' is allowed.
  if (haveMoves) {
    std::string problem;
    if (!normalizeMoves(moves, opt.raw, opt.moves, problem)) return usageError("--moves: " + problem);
  }

  const LevelLoad load = loadLevelFile(levelPath);
  if (!load) {
    err << load.error << "\n";
    return kExitBadLevel;
  }

  std::unique_ptr<engine::FileSettingsStore> file;
  if (!store.empty()) {
    engine::FileStoreOptions options = progress::settingsFileOptions();
    options.report = [&err](const std::string& problem) { err << "sandtomb-cli sim: " << problem << "\n"; };
    file = std::make_unique<engine::FileSettingsStore>(store, std::move(options));
    // Put on disk at once; a store that cannot be read fails here already.
    struct stat st;
    // A readable store that already exists is not rewritten here. lstat looks at the name itself,
    // so a link counts as existing even if its target is gone.
    if (file->readOnly() || ::lstat(store.c_str(), &st) != 0) file->save();
  }
  {
    // The inner block destroys the engine before the store it points to, and the check for a
    // failed save below then also covers anything saved while the engine shuts down.
    engine::Engine e;
    if (file) e.setSettings(file.get());
    runSimulation(e, *load.level, opt, out);
  }
  if (file && file->saveFailed()) {
    err << "sandtomb-cli sim: progress could not be saved: " << file->saveError() << " (" << file->lastError()
        << ")\n";
    return kExitNotSaved;
  }
  return kExitOk;
}

}  // namespace sandtomb
