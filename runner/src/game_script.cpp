#include "runner/game_script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <ostream>

#include "game/input/key_map.h"
#include "game/maze/mummy.h"
#include "game/maze/player.h"
#include "game/menu/start_options.h"
#include "runner/json.h"
#include "runner/state_fields.h"
#include "runner/turn_driver.h"

namespace sandtomb {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The control a move letter presses (board directions, as `sim --moves`).
const char* moveControl(char letter) {
  return moveControlName(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
}

const char* jsonBool(bool b) { return b ? "true" : "false"; }

}  // namespace

bool parseGameScript(std::string_view script, std::vector<ScriptStep>& steps, std::string& error) {
  steps.clear();
  int number = 0;
  while (!script.empty()) {
    const std::size_t semi = script.find(';');
    std::string_view raw = trim(script.substr(0, semi));
    script = semi == std::string_view::npos ? std::string_view{} : script.substr(semi + 1);
    if (raw.empty()) continue;
    ++number;
    auto fail = [&](const std::string& why) {
      error = "step " + std::to_string(number) + " '" + std::string(raw) + "': " + why;
      return false;
    };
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
      if (step.kind == ScriptStep::Kind::Key && keyAction(step.name).kind == KeyAction::Kind::None)
        return fail("unknown key '" + step.name + "'");
    } else if (verb == "wait") {
      long long n = -1;
      auto r = std::from_chars(arg.data(), arg.data() + arg.size(), n);
      if (arg.empty() || r.ec != std::errc{} || r.ptr != arg.data() + arg.size() || n < 0)
        return fail("needs a number of frames (0 or more)");
      step.kind = ScriptStep::Kind::Wait;
      step.frames = n;
    } else if (verb == "slide") {
      // The name may hold spaces; the value is the last word.
      const std::size_t last = arg.find_last_of(" \t");
      if (last == std::string_view::npos) return fail("needs a slider name and a value");
      const std::string_view value = arg.substr(last + 1);
      float v = 0;
      auto r = std::from_chars(value.data(), value.data() + value.size(), v);
      if (r.ec != std::errc{} || r.ptr != value.data() + value.size() || !std::isfinite(v))
        return fail("'" + std::string(value) + "' is not a number");
      step.kind = ScriptStep::Kind::Slide;
      step.name = std::string(trim(arg.substr(0, last)));
      step.value = v;
    } else if (verb == "move") {
      std::string letters;
      for (char c : arg) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        if (!moveControl(c)) return fail(std::string("'") + c + "' is not a move (U D L R W Z)");
        letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
      if (letters.empty()) return fail("needs move letters");
      step.kind = ScriptStep::Kind::Move;
      step.name = letters;
    } else {
      return fail("unknown step (press, wait, until-scene, slide, move, key)");
    }
    steps.push_back(std::move(step));
  }
  return true;
}

GameRunner::GameRunner(engine::Engine& e, std::ostream& out, std::uint64_t maxFrames)
    : e_(e), out_(out), maxFrames_(maxFrames) {}

bool GameRunner::advance() {
  if (framesRun_ >= maxFrames_) return false;
  ++framesRun_;
  e_.frame();
  return true;
}

engine::Object* GameRunner::liveControl(std::string_view name) const {
  for (engine::Object* o : e_.allActiveObjects())
    if (o->name() == name && o->handlesPress()) return o;
  return nullptr;
}

GameRunner::Result GameRunner::pressAndRelease(engine::Object& control) {
  const std::uint32_t id = control.id();
  e_.pressControl(control);
  if (!advance()) return Result::OutOfFrames;
  // The press may have changed the scene; a release to a gone control is dropped.
  if (engine::Object* still = e_.objectById(id)) e_.releaseControl(*still);
  if (!advance()) return Result::OutOfFrames;
  return Result::Ok;
}

// Each letter waits for the explorer's turn, is pressed and released, and
// the turn settles, as `sim` plays it.
GameRunner::Result GameRunner::playMoves(const std::string& letters) {
  PiecesInPlay pieces;
  pieces.find(e_);
  if (!pieces.player) {
    error_ = "no level in play for the moves";
    return Result::Failed;
  }
  TurnDriver driver(pieces, [this](char) { return advance(); });
  for (char letter : letters) {
    engine::Object* control = liveControl(moveControl(letter));
    if (!control) {
      error_ = std::string("no active control '") + moveControl(letter) + "' for the move '" + letter + "'";
      return Result::Failed;
    }
    switch (driver.playMove(e_, letter, control)) {
      case TurnDriver::Result::Stalled:
        keyNote_ = std::string("stalled before the move '") + letter + "'";
        stalled_ = true;
        return Result::Ok;
      case TurnDriver::Result::Stopped:
        return Result::OutOfFrames;
      case TurnDriver::Result::Settled:
        break;
    }
  }
  return Result::Ok;
}

GameRunner::Result GameRunner::runStep(const ScriptStep& step) {
  using K = ScriptStep::Kind;
  keyNote_.clear();
  switch (step.kind) {
    case K::Press: {
      engine::Object* control = liveControl(step.name);
      if (!control) {
        error_ = "no active control named '" + step.name + "'";
        return Result::Failed;
      }
      return pressAndRelease(*control);
    }
    case K::Wait:
      for (long long i = 0; i < step.frames; ++i)
        if (!advance()) return Result::OutOfFrames;
      return Result::Ok;
    case K::UntilScene: {
      auto matches = [&] {
        const engine::SceneInfo& s = e_.activeScene();
        return s.name == step.name || std::to_string(s.buildIndex) == step.name;
      };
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
    case K::Key: {
      const KeyAction action = keyAction(step.name);
      switch (action.kind) {
        case KeyAction::Kind::PressControl:
          if (engine::Object* control = liveControl(action.target)) return pressAndRelease(*control);
          // The desktop front end presses nothing when the control is absent.
          keyNote_ = "no active control '" + action.target + "'";
          return advance() ? Result::Ok : Result::OutOfFrames;
        case KeyAction::Kind::EngineKey:
          e_.pressKey(action.target);
          return advance() ? Result::Ok : Result::OutOfFrames;
        case KeyAction::Kind::Quit:
          e_.app().quit();
          return Result::Ok;
        case KeyAction::Kind::ToggleFullscreen:
        case KeyAction::Kind::None:
          keyNote_ = "nothing to do headless";
          return advance() ? Result::Ok : Result::OutOfFrames;
      }
      return Result::Ok;
    }
  }
  return Result::Ok;
}

void GameRunner::writeStart() {
  if (framesRun_ == 0) advance();
  out_ << stateJson(nullptr) << '\n';
}

bool GameRunner::run(const std::vector<ScriptStep>& steps) {
  for (const ScriptStep& step : steps) {
    const Result r = runStep(step);
    std::string line = stateJson(&step);
    line.pop_back();  // reopen the object for the run's own notes
    if (!keyNote_.empty()) {
      line += ", \"note\": ";
      putJsonString(line, keyNote_);
    }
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
    if (r == Result::OutOfFrames || stalled_ || e_.quitRequested()) break;
  }
  out_.flush();
  return true;
}

std::string GameRunner::stateJson(const ScriptStep* step) const {
  std::string j = "{\"frame\": " + std::to_string(e_.frameCount()) + ", \"step\": ";
  if (step)
    putJsonString(j, step->text);
  else
    j += "null";

  const engine::SceneInfo& scene = e_.activeScene();
  j += ", \"scene\": {\"name\": ";
  putJsonString(j, scene.name);
  j += ", \"index\": " + std::to_string(scene.buildIndex) + "}";

  j += ", \"logs\": [";
  const auto& logs = e_.app().logs();
  for (std::size_t i = logsShown_; i < logs.size(); ++i) {
    if (i > logsShown_) j += ", ";
    putJsonString(j, logs[i]);
  }
  logsShown_ = logs.size();
  j += "]";

  j += ", \"store\": {";
  bool first = true;
  for (auto& [key, value] : e_.settings().values()) {
    if (!first) j += ", ";
    first = false;
    putJsonString(j, key);
    j += ": ";
    if (auto* i = std::get_if<int>(&value))
      j += std::to_string(*i);
    else
      putJsonFloat(j, std::get<float>(value));
  }
  j += "}";

  j += ", \"startOptions\": ";
  if (auto* so = e_.findObjectOfType<StartOptions>())
    j += "{\"sceneToStart\": " + std::to_string(so->sceneToStart) + ", \"inMainMenu\": " + jsonBool(so->inMainMenu) +
         ", \"inGameScene\": " + jsonBool(so->inGameScene) + "}";
  else
    j += "null";

  j += ", \"mixer\": {";
  first = true;
  for (auto& [name, value] : e_.mixer().parameters()) {
    if (!first) j += ", ";
    first = false;
    putJsonString(j, name);
    j += ": ";
    putJsonFloat(j, value);
  }
  j += "}";

  std::string music;
  for (auto* src : e_.findObjectsOfType<engine::AudioSource>())
    if (src->isActiveAndEnabled() && src->mixerGroup == "music" && src->mainPlaying()) {
      if (!music.empty()) music += ", ";
      putJsonString(music, src->clip->name);
    }
  j += ", \"music\": " + (music.empty() ? std::string("null") : "[" + music + "]");

  const engine::AdvertService& ads = e_.adverts();
  j += ", \"adverts\": {\"loads\": " + std::to_string(ads.loads()) + ", \"shows\": " + std::to_string(ads.shows()) +
       ", \"warnings\": " + std::to_string(ads.warnings()) + "}";

  std::string buttons, sliders;
  for (engine::Object* o : e_.allActiveObjects()) {
    if (auto* b = o->getComponent<engine::Button>()) {
      if (!buttons.empty()) buttons += ", ";
      buttons += "{\"name\": ";
      putJsonString(buttons, o->name());
      buttons += ", \"interactable\": ";
      buttons += jsonBool(b->interactable);
      buttons += "}";
    }
    if (auto* s = o->getComponent<engine::Slider>()) {
      if (!sliders.empty()) sliders += ", ";
      sliders += "{\"name\": ";
      putJsonString(sliders, o->name());
      sliders += ", \"value\": ";
      putJsonFloat(sliders, s->value());
      sliders += "}";
    }
  }
  j += ", \"buttons\": [" + buttons + "], \"sliders\": [" + sliders + "]";

  j += ", \"player\": ";
  if (auto* p = e_.findObjectOfType<Player_Script>()) {
    j += "{\"col\": " + std::to_string(p->PlayerPosX) + ", \"row\": " + std::to_string(p->PlayerPosZ) +
         ", \"cell\": ";
    if (p->OnBlock.empty())
      j += "null";
    else
      putJsonString(j, p->OnBlock);
    j += ", \"Move\": " + std::to_string(p->Move) + ", \"PlayerTurn\": " + jsonBool(p->PlayerTurn) +
         ", \"isWin\": " + jsonBool(p->isWin) + ", \"isDeath\": " + jsonBool(p->isDeath) + "}";
  } else {
    j += "null";
  }

  j += ", \"timeScale\": ";
  putJsonFloat(j, static_cast<float>(e_.timeScale()));
  j += ", \"urls\": [";
  const auto& urls = e_.app().openedUrls();
  for (std::size_t i = 0; i < urls.size(); ++i) {
    if (i) j += ", ";
    putJsonString(j, urls[i]);
  }
  j += "], \"quit\": ";
  j += jsonBool(e_.quitRequested());
  JsonWriter layout;
  layout.beginObject();
  writeLayoutField(layout, e_);
  layout.endObject();
  const std::string fields = layout.take();
  j += ", " + fields.substr(1, fields.size() - 2) + "}";
  return j;
}

}  // namespace sandtomb
