/*
 * Parses a script into steps and plays them one by one on a hosted game, writing a JSON state line
 * after each. Parsing checks the whole script before a frame runs; names of controls and scenes
 * are looked up only when their step is played, as they depend on the scene then active. run()
 * hands each step to runStep(), which picks the method for its kind, and the frames those methods
 * need go through advance(), which keeps the frame budget. A method reports Ok, Failed with error_
 * set, or OutOfFrames, and may leave a note that run() adds to the line. A held threat control is
 * the one press that outlives its step, and it is let go before the next one.
 */
#include "runner/game_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <ostream>
#include <utility>

#include "engine/components.h"
#include "engine/float_text.h"
#include "game/assist/level_watch.h"
#include "game/input/key_map.h"
#include "game/level/level_hud.h"
#include "game/maze/mummy.h"
#include "game/maze/player.h"
#include "game/menu/start_options.h"
#include "runner/assist_fields.h"
#include "runner/json.h"
#include "runner/state_fields.h"
#include "runner/turn_driver.h"

namespace sandtomb {

namespace {

// The casts matter: std::isspace is undefined for negative char values, which bytes outside ASCII
// can be. The result is a view into the caller's text, not a copy.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Infinities and NaN are refused along with text that is no number, and v is left alone on
// failure.
bool parseNumber(std::string_view text, float& v) {
  const std::optional<float> n = engine::parseFloat(text);
  if (!n || !std::isfinite(*n)) return false;
  v = *n;
  return true;
}

// Board letters, as `sim --moves`; after "--screen", the screen's arrows.
bool moveLetters(std::string_view arg, std::string& letters, std::string& problem) {
  // Without a space the first word is the whole argument. "--screen U" leaves "U" to be read as
  // the screen's arrow, and the letters handed back are board letters either way, so the rest of
  // the runner deals with one naming.
  const std::string_view first = arg.substr(0, arg.find_first_of(" \t"));
  const bool screen = first == "--screen";
  if (screen) arg = trim(arg.substr(first.size()));
  return normalizeMoves(arg, false, screen ? MoveLetters::Screen : MoveLetters::Board, letters, problem);
}

}  // namespace

// After a failure `steps` still holds the steps read before the bad one, so the caller must go by
// the return value.
bool parseGameScript(std::string_view script, std::vector<ScriptStep>& steps, std::string& error) {
  steps.clear();
  // A script written over several lines names the line of a bad step.
  const bool lines = script.find('\n') != std::string_view::npos;
  int number = 0, line = 1;
  while (!script.empty()) {
    // Splitting comes before the comment test, so a ';' ends a comment too: "# a; wait 1" still
    // waits a frame.
    const std::size_t sep = script.find_first_of(";\n");
    std::string_view raw = trim(script.substr(0, sep));
    // Taken before the count goes up, because the line break that ends a step belongs to that
    // step's line.
    const int stepLine = line;
    if (sep != std::string_view::npos && script[sep] == '\n') ++line;
    // The last step has no separator after it. Without the npos case, sep + 1 would wrap to 0 and
    // the same text would be read forever.
    script = sep == std::string_view::npos ? std::string_view{} : script.substr(sep + 1);
    if (raw.empty() || raw.front() == '#') continue;  // blank, or a comment
    ++number;
    // Always returns false, so a branch can report and leave in one statement.
    auto fail = [&](const std::string& why) {
      error = (lines ? "line " + std::to_string(stepLine) + ", " : std::string()) + "step " + std::to_string(number) +
              " '" + std::string(raw) + "': " + why;
      return false;
    };
    // A verb alone gives npos here; substr then takes the whole step as the verb and the argument
    // is empty.
    const std::size_t sp = raw.find_first_of(" \t");
    const std::string_view verb = raw.substr(0, sp);
    const std::string_view arg = sp == std::string_view::npos ? std::string_view{} : trim(raw.substr(sp));
    ScriptStep step;
    step.text = std::string(raw);
    if (verb == "press" || verb == "until-scene" || verb == "key") {
      if (arg.empty()) return fail("needs a name");
      step.kind = verb == "press" ? ScriptStep::Kind::Press
                  : verb == "key" ? ScriptStep::Kind::Key
                                  : ScriptStep::Kind::UntilScene;
      step.name = std::string(arg);
      // Keys do not depend on the scene, so a misspelt one is caught here, before the run starts.
      if (step.kind == ScriptStep::Kind::Key && keyAction(step.name).kind == KeyAction::Kind::None)
        return fail("unknown key '" + step.name + "'");
    } else if (verb == "wait") {
      long long n = -1;
      const auto r = std::from_chars(arg.data(), arg.data() + arg.size(), n);
      // Tested first so that a number too large for long long gets the message about the limit
      // instead of the one about a missing number.
      if (r.ec == std::errc::result_out_of_range || (r.ec == std::errc{} && n > kMaxWaitFrames))
        return fail("'" + std::string(arg) + "' frames is too many; wait at most " + std::to_string(kMaxWaitFrames));
      // The end pointer must reach the end of the argument, which turns away text such as "10x".
      if (arg.empty() || r.ec != std::errc{} || r.ptr != arg.data() + arg.size() || n < 0)
        return fail("needs a number of frames (0 or more)");
      step.kind = ScriptStep::Kind::Wait;
      step.frames = n;
    } else if (verb == "slide" || verb == "drag") {
      // The name may hold spaces; the value is the last word.
      const std::size_t last = arg.find_last_of(" \t");
      // Splitting at the last blank lets "drag Big Slider 0.5" name "Big Slider" with the value
      // 0.5.
      if (last == std::string_view::npos) return fail("needs a slider name and a value");
      const std::string_view value = arg.substr(last + 1);
      float v = 0;
      if (!parseNumber(value, v)) return fail("'" + std::string(value) + "' is not a number");
      step.kind = verb == "slide" ? ScriptStep::Kind::Slide : ScriptStep::Kind::Drag;
      // Only a drag is held to 0 to 1, being a place along the track. A slide's number is in the
      // slider's own units and goes to it as given.
      if (step.kind == ScriptStep::Kind::Drag && (v < 0 || v > 1))
        return fail("the fraction of the track is from 0 to 1, not " + std::string(value));
      step.name = std::string(trim(arg.substr(0, last)));
      step.value = v;
    } else if (verb == "point") {
      const std::size_t sp2 = arg.find_first_of(" \t");
      float x = 0, y = 0;
      // The missing-blank test has to come first: substr with npos as its start would throw. The
      // second number is trimmed since several blanks may part the two.
      if (sp2 == std::string_view::npos || !parseNumber(arg.substr(0, sp2), x) ||
          !parseNumber(trim(arg.substr(sp2)), y))
        return fail("needs two numbers, X and Y on the 1920 by 1080 canvas");
      step.kind = ScriptStep::Kind::Point;
      step.point = {x, y};
    } else if (verb == "move") {
      std::string problem;
      if (!moveLetters(arg, step.name, problem)) return fail(problem);
      // Blanks are dropped from the letters, so an argument with nothing else in it ends up empty
      // here.
      if (step.name.empty()) return fail("needs move letters");
      step.kind = ScriptStep::Kind::Move;
    } else if (verb == "hint" || verb == "export-progress") {
      if (!arg.empty()) return fail("takes nothing after it");
      step.kind = verb == "hint" ? ScriptStep::Kind::Hint : ScriptStep::Kind::ExportProgress;
    } else if (verb == "import-progress") {
      if (arg.empty()) return fail("needs a progress code");
      step.kind = ScriptStep::Kind::ImportProgress;
      step.name = std::string(arg);
    } else if (verb == "redo") {
      step.kind = ScriptStep::Kind::Redo;
      // A bare "redo" means once. std::from_chars leaves the number alone when it finds none, so
      // the 1 set here stands, and the check below lets an empty argument through before looking
      // at the error code.
      step.frames = 1;
      const auto r = std::from_chars(arg.data(), arg.data() + arg.size(), step.frames);
      if (!arg.empty() && (r.ec != std::errc{} || r.ptr != arg.data() + arg.size() || step.frames < 1 ||
                           step.frames > kMaxWaitFrames))
        return fail("needs nothing, or how many times (1 or more)");
    } else if (verb == "threat") {
      // Nothing (the wait), or the move looked at, as `move` writes it.
      std::string problem;
      if (!moveLetters(arg, step.name, problem)) return fail(problem);
      // No letter is fine and stands for the wait. Z is accepted by the letter parser but is not
      // one of the moves a threat can look at.
      if (step.name.size() > 1 || step.name == "Z") return fail("looks at one move: U, D, L, R or W");
      step.kind = ScriptStep::Kind::Threat;
    } else if (verb == "watch") {
      static constexpr std::string_view kWatchSteps[] = {"last-win", "solution", "pause", "play",
                                                         "step",     "speed",    "stop",  "end"};
      // An empty argument is not in the list either, so "watch" alone is refused here.
      if (std::find(std::begin(kWatchSteps), std::end(kWatchSteps), arg) == std::end(kWatchSteps))
        return fail("needs last-win, solution, pause, play, step, speed, stop or end");
      step.kind = ScriptStep::Kind::Watch;
      step.name = std::string(arg);
    } else {
      return fail("unknown step (press, point, drag, key, wait, until-scene, slide, move, hint, redo, threat, "
                  "export-progress, import-progress, watch)");
    }
    steps.push_back(std::move(step));
  }
  return true;
}

// The engine and the stream are held by reference and must outlive the runner; the host works on
// that same engine.
GameRunner::GameRunner(engine::Engine& e, std::ostream& out, std::uint64_t maxFrames)
    : e_(e), host_(e), out_(out), maxFrames_(maxFrames) {}

void GameRunner::startAt(int buildIndex) {
  // Starting may run frames inside the host, past advance(), so they are counted by the change in
  // the engine's frame number and charged to the budget.
  const std::uint64_t before = e_.frameCount();
  host_.startAt(buildIndex);
  framesRun_ += e_.frameCount() - before;
  sceneUnplayed_ = true;
}

bool GameRunner::advance() {
  // The test is >= because the frames charged by startAt() may already have gone beyond the limit.
  // A budget of 0 runs no frame here.
  if (framesRun_ >= maxFrames_) return false;
  ++framesRun_;
  host_.frame();
  return true;
}

// A tap on the middle of the control, as the pointer would press it; a
// control that is drawn nowhere is handed the press directly.
GameRunner::Result GameRunner::pressAndRelease(engine::Object& control) {
  InputRouter& in = host_.input();
  if (InputRouter::onScreen(control)) {
    // A covered control fails the step before a frame is spent, with the router's account of what
    // covers it as the error.
    if (!in.reachable(control)) {
      error_ = host_.input().coveredBy(control);
      return Result::Failed;
    }
    return pointAt(InputRouter::middleOf(control));
  }
  // The id is taken before the press, as the reference may no longer be valid once a frame has
  // run.
  const std::uint32_t id = control.id();
  in.deliver(control, true);
  if (!advance()) return Result::OutOfFrames;
  // The press may have changed the scene; a release to a gone control is dropped.
  if (engine::Object* still = e_.objectById(id)) in.deliver(*still, false);
  if (!advance()) return Result::OutOfFrames;
  return Result::Ok;
}

GameRunner::Result GameRunner::pointAt(engine::Vec2 p) {
  InputRouter& in = host_.input();
  // Looked up before the press, since the press itself may change what lies at the point.
  const engine::Object* hit = engine::UiSystem::hitTest(e_, p);
  // Both cases are notes, not errors: the step goes on, spends its two frames, and the run
  // continues.
  if (in.pointerDown(p) == InputEffect::Held) keyNote_ = "held for the explorer's turn";
  else if (!hit) keyNote_ = "nothing to press there";
  if (!advance()) return Result::OutOfFrames;
  in.pointerUp(p);
  return advance() ? Result::Ok : Result::OutOfFrames;
}

// Grabs the knob where it stands, moves it to the fraction of the track and
// lets go, a frame for each.
GameRunner::Result GameRunner::dragSlider(const ScriptStep& step) {
  // Other objects may share the name, so only those with a slider count.
  engine::Object* obj = nullptr;
  for (engine::Object* o : e_.allActiveObjects())
    if (o->name() == step.name && o->getComponent<engine::Slider>()) obj = o;
  if (!obj || !InputRouter::onScreen(*obj)) {
    error_ = "no active slider named '" + step.name + "' on screen";
    return Result::Failed;
  }
  const auto* slider = obj->getComponent<engine::Slider>();
  const engine::Rect r = obj->getComponent<engine::RectTransform>()->canvasRect();
  const float y = r.y + r.h / 2;
  // The knob's place follows from the value: on a track at x 100, 400 wide, a fraction of 0.25
  // puts it at 200, and a drag to 0.75 ends at 400.
  const engine::Vec2 knob{r.x + r.w * slider->fraction(), y};
  // The slider itself must be the topmost thing at the knob, or the pointer would grab something
  // else.
  if (engine::UiSystem::hitTest(e_, knob) != obj) {
    error_ = host_.input().coveredBy(*obj);
    return Result::Failed;
  }
  InputRouter& in = host_.input();
  in.pointerDown(knob);
  if (!advance()) return Result::OutOfFrames;
  const engine::Vec2 to{r.x + r.w * step.value, y};
  in.pointerMove(to);
  if (!advance()) return Result::OutOfFrames;
  in.pointerUp(to);
  return advance() ? Result::Ok : Result::OutOfFrames;
}

// Down on one frame, up on the next, as the desktop's keys go.
GameRunner::Result GameRunner::pressKey(const std::string& key) {
  InputRouter& in = host_.input();
  // Quit leaves at once, with no frame and no key-up. The other effects all go on to the two
  // frames below, and some leave a note saying why nothing seemed to happen.
  switch (in.keyDown(key)) {
    case InputEffect::Quit:
      return Result::Ok;
    case InputEffect::ToggleFullscreen:
      keyNote_ = "nothing to do headless";
      break;
    case InputEffect::None:
      keyNote_ = "nothing to press";
      break;
    case InputEffect::Held:
      keyNote_ = "held for the explorer's turn";
      break;
    case InputEffect::Pressed:
    case InputEffect::Focused:
    case InputEffect::Adjusted:
      break;
  }
  if (!advance()) return Result::OutOfFrames;
  in.keyUp(key);
  return advance() ? Result::Ok : Result::OutOfFrames;
}

// Each letter waits for the explorer's turn, is pressed and released, and
// the turn settles, as `sim` plays it.
GameRunner::Result GameRunner::playMoves(const std::string& letters) {
  // The driver holds a reference to these pieces, so they are declared before it and live as long.
  // No player found means no level is in play.
  PiecesInPlay pieces;
  pieces.find(e_);
  if (!pieces.player) {
    error_ = "no level in play for the moves";
    return Result::Failed;
  }
  // The moves press the controls as the pointer would: not through a panel.
  // A move that cannot press its control fails the step, as a press does.
  std::string refused;
  TurnDriver driver(
      pieces, [this](char) { return advance(); },
      [this, &refused](engine::Object& control, bool press) {
        // Only the press is checked. The release always goes through, so a panel that opens during
        // the move cannot leave the control held down. Controls drawn nowhere skip the check, as
        // in pressAndRelease().
        if (press && InputRouter::onScreen(control) && !host_.input().reachable(control)) {
          // The driver cannot be told of a refusal from in here, so the first reason is kept for
          // the loop below to find.
          if (refused.empty()) refused = host_.input().coveredBy(control);
          return;
        }
        host_.input().deliver(control, press);
      });
  for (char letter : letters) {
    // Looked up again for each letter, because the move before may have changed which controls are
    // active.
    engine::Object* control = host_.input().controlNamed(moveControlName(letter));
    if (!control) {
      error_ = std::string("no active control '") + moveControlName(letter) + "' for the move '" + letter + "'";
      return Result::Failed;
    }
    const TurnDriver::Result played = driver.playMove(e_, letter, control);
    // Checked before the driver's result, so a covered control is reported as the error even when
    // the turn also stalled or the frames ran out.
    if (!refused.empty()) {
      error_ = std::string("the move '") + letter + "': " + refused;
      return Result::Failed;
    }
    if (played != TurnDriver::Result::Settled) return turnCut(played, std::string("the move '") + letter + "'");
  }
  return Result::Ok;
}

// For results other than Settled only. Running out of frames is passed on, while a stall returns
// Ok with stalled_ set: run() then marks the line and ends the run without calling it a failure.
GameRunner::Result GameRunner::turnCut(TurnDriver::Result played, const std::string& what) {
  if (played == TurnDriver::Result::Stopped) return Result::OutOfFrames;
  keyNote_ = "stalled before " + what;
  stalled_ = true;
  return Result::Ok;
}

// The pointer on the control, as `press` does.
engine::Object* GameRunner::controlInReach(std::string_view name) {
  // Returns null with error_ already set, so callers need only return Failed. A control that is
  // drawn nowhere counts as in reach.
  engine::Object* control = host_.input().controlNamed(name);
  if (!control) {
    error_ = "no active control named '" + std::string(name) + "'";
  } else if (InputRouter::onScreen(*control) && !host_.input().reachable(*control)) {
    error_ = host_.input().coveredBy(*control);
    control = nullptr;
  }
  return control;
}

// Each press of the redo control waits for the explorer's turn, as a move
// does, and the turn it plays settles.
GameRunner::Result GameRunner::redo(long long times) {
  engine::Object* control = controlInReach("ButtonRedo");
  if (!control) return Result::Failed;
  PiecesInPlay pieces;
  pieces.find(e_);
  // Press and release both use this one point, so the pointer comes up where it went down.
  const engine::Vec2 at = InputRouter::middleOf(*control);
  bool pressed = true;
  // The driver supplies the timing alone. The control it hands back is ignored and the pointer
  // does the pressing, which lets the router say whether the press had an effect.
  TurnDriver driver(
      pieces, [this](char) { return advance(); },
      [this, at, &pressed](engine::Object&, bool press) {
        if (!press)
          host_.input().pointerUp(at);
        else if (host_.input().pointerDown(at) == InputEffect::None)
          pressed = false;
      });
  for (long long i = 0; i < times; ++i) {
    const TurnDriver::Result played = driver.playMove(e_, 0, control);
    // Asked before the turn's result, since a press without effect starts no turn. With "redo 5"
    // and two presses that take effect, the third ends the loop with the note and the step is
    // still Ok.
    if (!pressed) {
      keyNote_ = "nothing to redo";
      break;
    }
    if (played != TurnDriver::Result::Settled) return turnCut(played, "a redo");
  }
  return Result::Ok;
}

// The threat control held by the pointer, then the key of the move looked
// at with it, a frame each; both come up before the next step.
GameRunner::Result GameRunner::holdThreat(const std::string& letter) {
  engine::Object* control = controlInReach("ButtonThreat");
  if (!control) return Result::Failed;
  InputRouter& in = host_.input();
  // Kept in a member because releaseThreat() must lift the pointer at the same point, a step
  // later.
  threatAt_ = InputRouter::middleOf(*control);
  in.pointerDown(threatAt_);
  // Set before the frame runs, so the hold is undone at the end even if the budget runs out here.
  // The step returns with the control still down, which is what lets its state line show the
  // threat.
  threatHeld_ = true;
  if (!advance()) return Result::OutOfFrames;
  if (!letter.empty()) {
    // The key that presses the move's control: the arrow towards its side of
    // the screen, or the wait's.
    static constexpr std::pair<char, const char*> kKeys[] = {{'U', "Up"}, {'D', "Down"}, {'L', "Left"}, {'R', "Right"}};
    // The wait's key stands unless the letter is one of the four directions below.
    threatKey_ = "Period";
    // The step holds a board letter but the arrow keys go by the screen, so it is turned round
    // first: the board's D is pressed with "Up".
    const char side = screenMoves(letter)[0];
    for (const auto& [s, key] : kKeys)
      if (s == side) threatKey_ = key;
    in.keyDown(threatKey_);
  }
  return advance() ? Result::Ok : Result::OutOfFrames;
}

// The watch's controls pressed as the pointer presses them. `step` lets its
// turn play out, and `end` runs until nothing is left to watch.
GameRunner::Result GameRunner::watchStep(const std::string& what) {
  auto press = [this](std::string_view name) {
    engine::Object* control = controlInReach(name);
    return control ? pressAndRelease(*control) : Result::Failed;
  };
  // A watch begun has had its first frame, its controls in their places.
  auto begin = [&](std::string_view name) {
    const Result r = press(name);
    return r != Result::Ok ? r : advance() ? Result::Ok : Result::OutOfFrames;
  };
  if (what == "last-win") return begin("Watch Last Win");
  if (what == "solution") {
    // From the pause panel, as a player asks for it.
    if (!host_.input().controlNamed("Watch Solution")) {
      if (const Result r = press("Pause"); r != Result::Ok) return r;
    }
    return begin("Watch Solution");
  }
  const LevelWatch* watch = e_.findObjectOfExactType<LevelWatch>();
  if (!watch) {
    error_ = "no level is being watched";
    return Result::Failed;
  }
  // One control switches between paused and playing, so pressing it when the wanted state already
  // holds would undo it. The step leaves a note instead.
  if ((what == "pause" && watch->paused) || (what == "play" && !watch->paused)) {
    keyNote_ = watch->paused ? "already paused" : "already playing";
    return Result::Ok;
  }
  if (what == "pause" || what == "play") return press("Watch Pause");
  if (what == "speed") return press("Watch Speed");
  // Once won, the win panel over the board holds the way back.
  if (what == "stop") {
    engine::Object* stop = host_.input().controlNamed("Watch Stop");
    // The stop control is used only if it is active and uncovered; otherwise the win panel's
    // button takes its place, and if that is missing too the step fails with its name.
    return press(stop && host_.input().reachable(*stop) ? "Watch Stop" : "Won World Map");
  }
  // Taken before the press, so the loop can tell when the stepped move has been counted.
  const std::size_t played = watch->played();
  if (what == "step")
    if (const Result r = press("Watch Step"); r != Result::Ok) return r;
  // Until the turn stepped to (or the last) has played out.
  for (long long i = 0; i < kMaxWaitFrames; ++i) {
    // Found again on each pass, as a frame may end the watch and take the component with it. The
    // test comes before the frame, so a watch already over costs none. A step needs its move
    // counted and the board at rest, while "end" waits for over() or for the watch to go.
    watch = e_.findObjectOfExactType<LevelWatch>();
    if (!watch || watch->over() || (what == "step" && watch->played() > played && watch->resting())) break;
    if (!advance()) return Result::OutOfFrames;
  }
  return Result::Ok;
}

void GameRunner::releaseThreat() {
  // Clears the flag as it reads it, so a second call does nothing. That lets both runStep() and
  // the end of run() call it without asking.
  if (!std::exchange(threatHeld_, false)) return;
  // The key comes up before the pointer, the reverse of how they went down. No frame runs here;
  // the next step's frames see both released.
  if (!threatKey_.empty()) host_.input().keyUp(std::exchange(threatKey_, {}));
  host_.input().pointerUp(threatAt_);
}

GameRunner::Result GameRunner::runStep(const ScriptStep& step) {
  using K = ScriptStep::Kind;
  // What the last step left for its line is cleared first, so a note or a code appears only with
  // the step that made it. The threat is let go before the new step presses anything.
  keyNote_.clear();
  progressCode_.clear();
  imported_.reset();
  releaseThreat();
  switch (step.kind) {
    case K::Press: {
      engine::Object* control = host_.input().controlNamed(step.name);
      if (!control) {
        error_ = "no active control named '" + step.name + "'";
        return Result::Failed;
      }
      return pressAndRelease(*control);
    }
    case K::Wait:
      // "wait 0" runs no frame and just gives another state line.
      for (long long i = 0; i < step.frames; ++i)
        if (!advance()) return Result::OutOfFrames;
      return Result::Ok;
    case K::UntilScene: {
      // A scene may be given by name or by its build index in digits, so "3" matches the scene at
      // index 3.
      auto matches = [&] {
        const engine::SceneInfo& s = e_.activeScene();
        return s.name == step.name || std::to_string(s.buildIndex) == step.name;
      };
      // The test precedes each frame: a scene already active costs nothing, and the step fails
      // only after the full kSceneWaitFrames frames have run without a match.
      for (int i = 0; !matches(); ++i) {
        if (i == kSceneWaitFrames) {
          error_ = "scene '" + step.name + "' not active after " + std::to_string(kSceneWaitFrames) + " frames";
          return Result::Failed;
        }
        if (!advance()) return Result::OutOfFrames;
      }
      return Result::Ok;
    }
    case K::Slide: {
      // The value is set on the component directly, with no pointer, so a panel over the slider
      // does not stop it. Use a drag to go through the input router.
      engine::Slider* slider = nullptr;
      for (engine::Object* o : e_.allActiveObjects())
        if (o->name() == step.name)
          if ((slider = o->getComponent<engine::Slider>())) break;
      if (!slider) {
        error_ = "no active slider named '" + step.name + "'";
        return Result::Failed;
      }
      slider->setValue(step.value);
      return advance() ? Result::Ok : Result::OutOfFrames;
    }
    case K::Move:
      return playMoves(step.name);
    case K::Key:
      return pressKey(step.name);
    case K::Point:
      return pointAt(step.point);
    case K::Drag:
      return dragSlider(step);
    case K::Hint: {
      // The level's hint control, or the loss panel's over it.
      engine::Object* control = host_.input().controlNamed("Lost Hint");
      // The loss panel's control is tried first without an error; only when it is absent or
      // covered does the level's own control have to be in reach.
      if (!control || !host_.input().reachable(*control)) control = controlInReach("ButtonHint");
      return control ? pressAndRelease(*control) : Result::Failed;
    }
    case K::Redo:
      return redo(step.frames);
    case K::Threat:
      return holdThreat(step.name);
    case K::ExportProgress:
      // Reads the settings and runs no frame, so the game stands where it was.
      progressCode_ = progress::progressCode(e_.settings());
      return Result::Ok;
    case K::Watch:
      return watchStep(step.name);
    case K::ImportProgress:
      // A refused code does not fail the step: the outcome goes into "progressImport" on the line,
      // and a frame runs either way.
      imported_ = progress::importProgressCode(e_.settings(), step.name);
      return advance() ? Result::Ok : Result::OutOfFrames;
  }
  return Result::Ok;
}

void GameRunner::writeStart() {
  // The flag makes sure the first frame runs once per start. Its result is ignored, so the opening
  // line is written even with no budget left.
  if (std::exchange(sceneUnplayed_, false)) advance();
  out_ << stateJson(nullptr) << '\n';
}

// Returns false only for a failed step. Running out of frames, a stall and a quit also end the run
// early, but count as carried out; the last line says which it was.
bool GameRunner::run(const std::vector<ScriptStep>& steps) {
  for (const ScriptStep& step : steps) {
    const Result r = runStep(step);
    // Written whatever the result, so a failed step's line also shows the state it stopped in.
    std::string line = stateJson(&step);
    // Relies on stateJson() ending in its closing brace, with no newline after it. The additions
    // below each start with a comma, and the brace is put back at the end.
    line.pop_back();  // reopen the object for the run's own notes
    if (!keyNote_.empty()) {
      line += ", \"note\": ";
      putJsonString(line, keyNote_);
    }
    if (!progressCode_.empty()) {
      line += ", \"progressCode\": ";
      putJsonString(line, progressCode_);
    }
    if (imported_) {
      JsonWriter j;
      j.beginObject().field("ok", imported_->ok).field("changed", imported_->keysChanged);
      if (imported_->ok)
        j.nullField("problem");
      else
        j.field("problem", imported_->problem);
      line += ", \"progressImport\": " + j.endObject().take();
    }
    // At most one of these endings is written, the first that holds: an error hides a quit asked
    // for in the same step.
    if (r == Result::Failed) {
      line += ", \"error\": ";
      putJsonString(line, error_);
    } else if (r == Result::OutOfFrames) {
      line += ", \"stopped\": \"max-frames\"";
    } else if (stalled_) {
      line += ", \"stalled\": true";
    } else if (e_.quitRequested()) {
      line += ", \"stopped\": \"quit\"";
    }
    line += '}';
    out_ << line << '\n';
    if (r == Result::Failed) return false;
    // The same conditions that mark the line above; a new way to end a run has to be added in both
    // places.
    if (r == Result::OutOfFrames || stalled_ || e_.quitRequested()) break;
  }
  releaseThreat();
  out_.flush();
  return true;
}

std::string GameRunner::stateJson(const ScriptStep* step) const {
  JsonWriter j;
  // Fields are written in a fixed order, which output compared between runs depends on.
  j.beginObject().field("frame", e_.frameCount());
  if (step)
    j.field("step", step->text);
  else
    j.nullField("step");

  const engine::SceneInfo& scene = e_.activeScene();
  j.key("scene").beginObject().field("name", scene.name).field("index", scene.buildIndex).endObject();

  j.key("logs").beginArray();
  const auto& logs = e_.app().logs();
  // Only entries since the last call are listed, and the mark then moves on although the method is
  // const. Each log entry thus shows on one line, and an extra call would take entries away from
  // the next.
  for (std::size_t i = logsShown_; i < logs.size(); ++i) j.value(logs[i]);
  logsShown_ = logs.size();
  j.endArray();

  writeStoreField(j, e_.settings());

  j.key("startOptions");
  if (auto* so = e_.findObjectOfExactType<StartOptions>())
    j.beginObject()
        .field("sceneToStart", so->sceneToStart)
        .field("inMainMenu", so->inMainMenu)
        .field("inGameScene", so->inGameScene)
        .endObject();
  else
    j.null();

  j.key("mixer").beginObject();
  for (auto& [name, value] : e_.mixer().parameters()) j.field(name, value);
  j.endObject();

  std::vector<std::string> music;
  // Counts a source only when it is enabled, in the "music" group and playing. Silence is written
  // as null, not as an empty array.
  for (auto* src : e_.findObjectsOfExactType<engine::AudioSource>())
    if (src->isActiveAndEnabled() && src->mixerGroup == "music" && src->mainPlaying()) music.push_back(src->clip->name);
  j.key("music");
  if (music.empty()) {
    j.null();
  } else {
    j.beginArray();
    for (const std::string& m : music) j.value(m);
    j.endArray();
  }

  writeAdvertsField(j, e_);

  j.key("buttons").beginArray();
  for (engine::Object* o : e_.allActiveObjects())
    if (auto* b = o->getComponent<engine::Button>())
      j.beginObject().field("name", o->name()).field("interactable", b->interactable).endObject();
  j.endArray();
  j.key("sliders").beginArray();
  for (engine::Object* o : e_.allActiveObjects())
    if (auto* sl = o->getComponent<engine::Slider>())
      j.beginObject().field("name", o->name()).field("value", sl->value()).endObject();
  j.endArray();

  j.key("player");
  if (auto* p = e_.findObjectOfExactType<Player_Script>()) {
    j.beginObject().field("col", p->PlayerPosX).field("row", p->PlayerPosZ);
    // An empty cell name is written as null, so readers need not treat "" as a cell.
    if (p->OnBlock.empty())
      j.nullField("cell");
    else
      j.field("cell", p->OnBlock);
    j.field("Move", p->Move).field("PlayerTurn", p->PlayerTurn).field("isWin", p->isWin).field("isDeath", p->isDeath);
    j.endObject();
  } else {
    j.null();
  }

  // What the player reads on screen: the turns against par, and the control
  // that keys and the gamepad would press.
  const auto* counter = e_.findObjectOfExactType<TurnCounter>();
  const engine::Object* focus = host_.input().focused();
  j.key("hud").beginObject();
  if (counter)
    j.field("turn", counter->turns());
  else
    j.nullField("turn");
  // A par of 0 or less stands for no par and gives null, the same as having no counter.
  if (counter && counter->par > 0)
    j.field("par", counter->par);
  else
    j.nullField("par");
  if (focus)
    j.field("focused", focus->name());
  else
    j.nullField("focused");
  j.endObject();

  // The engine is only read here, but the assists work out what they are
  // asked for once and keep it.
  writeAssistFields(j, const_cast<engine::Engine&>(e_));
  writeWatchField(j, e_);
  writeRecordsField(j, const_cast<engine::Engine&>(e_));
  writeCameraField(j, e_);
  // The writer takes floats and has no overload for double, hence the cast.
  j.field("timeScale", static_cast<float>(e_.timeScale()));
  j.key("urls").beginArray();
  for (const std::string& url : e_.app().openedUrls()) j.value(url);
  j.endArray();
  j.field("quit", e_.quitRequested());
  writeLayoutField(j, e_);
  j.endObject();
  // Moves the text out of the writer, which must not be used after this.
  return j.take();
}

}  // namespace sandtomb
