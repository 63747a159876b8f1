#include "game/assist/level_watch.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>

#include "game/input/directions.h"
#include "game/input/input_router.h"
#include "game/level/level_replay.h"
#include "game/level/outcome_presentation.h"
#include "game/maze/player.h"
#include "game/menu/persistence.h"
#include "game/ui/palette.h"
#include "game/ui/ui_parts.h"

namespace sandtomb {

namespace {

// The level's controls of play, and the controls of the watch that stand in
// their places. The direction controls, the hint and the threat preview
// stand in nobody's place: their room is left empty.
constexpr std::array<const char*, 11> kPlayControls{"ButtonUp",   "ButtonDown", "ButtonLeft", "ButtonRight",
                                                    "ButtonStand", "ButtonUndo", "ButtonRedo", "ButtonHint",
                                                    "ButtonThreat", "Reset Maze", "Main Menu"};

engine::Text* labelOf(engine::Object* control) {
  engine::Object* text = control ? control->findChild("Text") : nullptr;
  return text ? text->getComponent<engine::Text>() : nullptr;
}

void setText(engine::Text* label, const std::string& text) {
  // Written only when it changes: an unchanged screen needs no new frame.
  if (label && label->text != text) label->text = text;
}

// Calls `op` on the scene's watch when pressed.
std::function<void()> onWatch(engine::Engine& e, void (LevelWatch::*op)()) {
  return [&e, op] {
    if (auto* w = e.findObjectOfExactType<LevelWatch>()) (w->*op)();
  };
}

}  // namespace

void LevelWatch::start() {
  started_ = true;
  player_ = engine().findObjectOfExactType<Player_Script>();
  pieces_.find(engine());
  pauseLabel_ = labelOf(engine().find("Watch Pause"));
  speedLabel_ = labelOf(engine().find("Watch Speed"));
  showState();
}

bool LevelWatch::over() const {
  if (!started_) return false;
  if (!player_ || player_->isWin || player_->isDeath) return true;
  return next_ >= watch.moves.size() && quiet_.settled(pieces_);
}

void LevelWatch::update() {
  quiet_.frame(pieces_);
  showState();
}

engine::Object* LevelWatch::dueMove() const {
  if (!started_ || !player_ || player_->isWin || player_->isDeath || next_ >= watch.moves.size()) return nullptr;
  if ((paused && steps_ == 0) || !quiet_.settled(pieces_) || quiet_.quiet() < kRestFrames) return nullptr;
  const char* name = moveControlName(watch.moves[next_]);
  return name ? engine().find(name) : nullptr;
}

void LevelWatch::movePressed() {
  ++next_;
  if (steps_ > 0) --steps_;
  // A wait with no mummy moves nothing: the rest still comes between turns.
  quiet_.reset();
}

void LevelWatch::togglePause() {
  if (over()) return;
  paused = !paused;
  steps_ = 0;
  showState();
}

void LevelWatch::step() {
  if (over()) return;
  paused = true;
  steps_ = 1;
  showState();
}

void LevelWatch::faster() {
  const auto* at = std::find(std::begin(kSpeeds), std::end(kSpeeds), speed);
  speed = at == std::end(kSpeeds) || std::next(at) == std::end(kSpeeds) ? kSpeeds[0] : *std::next(at);
  showState();
}

void LevelWatch::showState() {
  setText(pauseLabel_, paused ? "Play" : "Pause");
  setText(speedLabel_, "Speed " + std::to_string(speed) + "x");
  // Once it is over, only the way back (and the win panel's) is left.
  const bool going = !over();
  for (const char* name : {"Watch Pause", "Watch Step", "Watch Speed"})
    if (engine::Object* o = engine().find(name))
      if (auto* b = o->getComponent<engine::Button>(); b && b->interactable != going) b->interactable = going;
}

void StandsInSlot::follow() {
  auto* rt = object().getComponent<engine::RectTransform>();
  const auto* from = slot && slot->live() ? slot->getComponent<engine::RectTransform>() : nullptr;
  if (!rt || !from) return;
  rt->anchorMin = from->anchorMin;
  rt->anchorMax = from->anchorMax;
  rt->pivot = from->pivot;
  rt->sizeDelta = from->sizeDelta;
  rt->anchoredPosition = from->anchoredPosition;
  if (object().localScale() != slot->localScale()) object().setLocalScale(slot->localScale());
}

void assembleWatch(engine::Engine& e, const WatchRequest::Watch& watch) {
  if (auto* run = e.findObjectOfExactType<LevelRun>()) run->watching = true;
  engine::Object* canvas = e.find("LevelCanvas");
  if (!canvas) return;
  // Out of sight and out of reach, the pointer's and the keys', but there
  // for the watch to press.
  for (const char* name : kPlayControls)
    if (engine::Object* o = e.find(name)) {
      auto& hidden = o->addComponent<engine::CanvasGroup>();
      hidden.alpha = 0;
      hidden.blocksRaycasts = false;
      hidden.interactable = false;
    }

  const char* back = watch.fromLevel ? "Back to play" : "World map";
  struct Part {
    const char* name;
    const char* slot;
    std::string label;
    std::function<void()> action;
  };
  const Part parts[] = {
      {"Watch Pause", "ButtonStand", "Pause", onWatch(e, &LevelWatch::togglePause)},
      {"Watch Step", "ButtonRedo", "Step", onWatch(e, &LevelWatch::step)},
      {"Watch Speed", "ButtonUndo", "Speed 1x", onWatch(e, &LevelWatch::faster)},
      {"Watch Stop", "Main Menu", back, onWatch(e, &LevelWatch::leave)},
  };
  for (const Part& p : parts) {
    engine::Object& o = ui::makeButton(e, p.name, *canvas, {}, p.label, p.action).object();
    o.addComponent<StandsInSlot>().slot = e.find(p.slot);
    if (std::string_view(p.name) == "Watch Stop") o.addComponent<BackControl>();
    // "Speed 4x" in a control the size of the wait's.
    if (engine::Text* label = labelOf(&o)) label->smallestFontSize = 20;
  }
  const bool lastWin = watch.kind == WatchRequest::Kind::LastWin;
  engine::Text& caption =
      ui::makeLabel(e, "Watch Caption", *canvas, {}, {}, {}, lastWin ? "Your last win" : "A solution", 32);
  caption.smallestFontSize = 20;
  caption.color = palette::kBone;
  caption.object().addComponent<StandsInSlot>().slot = e.find("Reset Maze");

  // The win at its end offers the watch again and the way back; no next
  // level is played from a watch.
  const auto* shown = e.findObjectOfExactType<OutcomePresentation>();
  if (engine::Object* panel = shown ? shown->winPanel : nullptr) {
    if (engine::Object* next = panel->findChild("Next Level")) next->setActive(false);
    auto rewire = [panel](const char* name, const std::string& label, std::function<void()> action) {
      engine::Object* o = panel->findChild(name);
      auto* b = o ? o->getComponent<engine::Button>() : nullptr;
      if (!b) return o;
      b->onClick.clear();
      b->addListener(std::move(action));
      setText(labelOf(o), label);
      return o;
    };
    const int index = e.activeScene().buildIndex;
    engine::Object* again = rewire("Replay", "Watch again", [&e, index] { e.loadScene(index); });
    if (engine::Object* leave = rewire("Won World Map", back, onWatch(e, &LevelWatch::leave)))
      leave->addComponent<BackControl>();
    if (auto* menu = panel->getComponent<MenuObject>()) menu->firstSelectedObject = again;
  }

  engine::Object& host = e.createObject("LevelWatch");
  host.addComponent<LevelWatch>().watch = watch;
}

}  // namespace sandtomb
