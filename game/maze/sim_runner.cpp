#include "maze/sim_runner.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <ostream>
#include <variant>
#include <vector>

#include "content/level_file.h"
#include "level/level_flow.h"
#include "maze/board.h"
#include "maze/controls.h"
#include "maze/mummy.h"
#include "maze/player.h"
#include "maze/undo.h"
#include "scenes/game_scenes.h"

namespace sandtomb {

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

const char* controlNameOf(char letter) {
  switch (letter) {
    case 'U': return "ButtonUp";
    case 'D': return "ButtonDown";
    case 'L': return "ButtonLeft";
    case 'R': return "ButtonRight";
    case 'W': return "ButtonStand";
    case 'Z': return "ButtonUndo";
  }
  return nullptr;
}

std::string sceneNameOf(int buildIndex) {
  if (buildIndex >= 3 && buildIndex <= 162) {
    const int pyramid = (buildIndex - 3) / 16 + 1;
    const int place = (buildIndex - 3) % 16 + 1;
    return "Level " + std::to_string(pyramid) + "-" + std::to_string(place);
  }
  return "Level";
}

// ---- JSON, byte for byte the same on every run ---------------------------------

// Floats are written in their shortest round-trip form, always with a decimal
// point ("25.0", "2.4", "-10.0").
void putFloat(std::string& s, float v) {
  if (v == 0.0f) v = 0.0f;  // no "-0.0"
  if (!std::isfinite(v)) {
    s += "null";
    return;
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  s += text;
  if (text.find('.') == std::string_view::npos) s += ".0";
}

void putString(std::string& s, std::string_view v) {
  s += '"';
  for (char c : v) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      s += '\\';
      s += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      s += buf;
    } else {
      s += c;
    }
  }
  s += '"';
}

struct Json {
  std::string s;
  bool first = true;
  void key(std::string_view k) {
    if (!first) s += ", ";
    first = false;
    putString(s, k);
    s += ": ";
  }
  void open() {
    s += '{';
    first = true;
  }
  void close() {
    s += '}';
    first = false;
  }
  void b(std::string_view k, bool v) { key(k), s += v ? "true" : "false"; }
  void i(std::string_view k, long long v) { key(k), s += std::to_string(v); }
  void f(std::string_view k, float v) { key(k), putFloat(s, v); }
  void str(std::string_view k, std::string_view v) { key(k), putString(s, v); }
  void null(std::string_view k) { key(k), s += "null"; }
};

int yawOf(const engine::Object& o) {
  long y = std::lround(o.eulerAngles().y);
  y %= 360;
  if (y < 0) y += 360;
  return static_cast<int>(y);
}

// What the runner watches: the pieces, the gate and its two cells.
struct Watch {
  Player_Script* player = nullptr;
  ButtonUndo* undo = nullptr;
  std::vector<Mummy*> mummies;  // reading order
  engine::Object* gate = nullptr;
  Block_Script* gateLower = nullptr;
  Block_Script* gateHigher = nullptr;
  Dir gateSide = Dir::Up;

  void find(engine::Engine& e, const LevelDesc& level) {
    player = e.findObjectOfType<Player_Script>();
    undo = e.findObjectOfType<ButtonUndo>();
    mummies.clear();
    for (engine::Object* o : e.allObjects())
      if (Mummy* m = o->getComponent<Mummy>()) mummies.push_back(m);
    gate = level.gate ? e.find("LockDoor") : nullptr;
    if (level.gate) {
      auto cell = [&](GridPos p) -> Block_Script* {
        engine::Object* o = e.find("Block_" + std::to_string(p.col) + "_" + std::to_string(p.row));
        return o ? o->getComponent<Block_Script>() : nullptr;
      };
      gateLower = cell(level.gate->lower);
      gateHigher = cell(stepFrom(level.gate->lower, level.gate->side));
      gateSide = level.gate->side;
    }
  }

  bool gateOpen() const {
    if (!gateLower || !gateHigher) return false;
    if (gateSide == Dir::Up) return !gateLower->WallUp && !gateHigher->WallDown;
    return !gateLower->WallRight && !gateHigher->WallLeft;
  }

  bool acceptsInput() const { return player && player->PlayerTurn && !player->imMoving; }

  bool anyoneStepping() const {
    if (player && player->imMoving) return true;
    for (const Mummy* m : mummies)
      if (m->imMoving) return true;
    return false;
  }

  std::vector<float> positions() const {
    std::vector<float> v;
    auto add = [&](const engine::Object& o) {
      engine::Vec3 p = o.position();
      v.insert(v.end(), {p.x, p.y, p.z});
    };
    if (player) add(player->object());
    for (const Mummy* m : mummies) add(m->object());
    if (gate) add(*gate);
    return v;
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
    e_.registerScene(opt_.buildIndex, name, [&level](engine::Engine& e) { buildLevelScene(e, level); });
    e_.loadSceneNow(opt_.buildIndex);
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
  bool frame(char input = 0) {
    if (static_cast<long long>(e_.frameCount()) >= opt_.maxFrames) {
      summary_.hitFrameLimit = true;
      return false;
    }
    e_.frame();
    std::vector<float> now = watch_.positions();
    quiet_ = now == last_ ? quiet_ + 1 : 0;
    last_ = std::move(now);
    if (opt_.traceFrames) {
      const char in[2] = {input, 0};
      line(input ? in : nullptr, nullptr);
    }
    return true;
  }

  bool settled() const { return watch_.acceptsInput() && !watch_.anyoneStepping() && quiet_ >= kQuietFrames; }

  engine::Object* control(char letter) {
    const char* name = controlNameOf(letter);
    return name ? e_.find(name) : nullptr;
  }

  void playTurns() {
    for (char letter : opt_.moves) {
      const char in[2] = {letter, 0};
      for (int waited = 0; !watch_.acceptsInput(); ++waited) {
        if (waited >= kSettleLimit) {
          summary_.stalled = true;
          const bool refused = false;
          line(in, &refused, true);
          return;
        }
        if (!frame()) return stop(in);
      }
      const int moveBefore = watch_.player ? watch_.player->Move : 0;
      engine::Object* obj = control(letter);
      if (obj) e_.pressControl(*obj);
      quiet_ = 0;
      if (!frame(letter)) return stop(in);
      if (obj) e_.releaseControl(*obj);
      int spent = 1;
      if (!frame()) return stop(in);
      for (++spent; !settled() && spent < kSettleLimit; ++spent)
        if (!frame()) return stop(in);
      const bool accepted = watch_.player && watch_.player->Move != moveBefore;
      if (!opt_.traceFrames) line(in, &accepted);
    }
  }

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
    if (held) e_.releaseControl(*held);
    if (!frame()) return stop(nullptr);
    for (int spent = 1; !settled() && spent < kSettleLimit; ++spent)
      if (!frame()) return stop(nullptr);
    if (!opt_.traceFrames) line(nullptr, nullptr);
  }

  // The frame limit ended the run in the middle of an input.
  void stop(const char* input) {
    if (!opt_.traceFrames) line(input, nullptr);
  }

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
      if (const int* iv = std::get_if<int>(&v))
        j.i(k, *iv);
      else
        j.f(k, std::get<float>(v));
    }
    j.close();
    j.close();
    j.s += '\n';
    out_ << j.s;
  }

  engine::Engine& e_;
  const LevelDesc& level_;
  const SimOptions& opt_;
  std::ostream& out_;
  Watch watch_;
  SimSummary summary_;
  std::vector<float> last_;
  int quiet_ = 0;
};

}  // namespace

SimSummary runSimulation(engine::Engine& e, const LevelDesc& level, const SimOptions& options, std::ostream& out) {
  return Runner(e, level, options, out).run();
}

}  // namespace sandtomb
