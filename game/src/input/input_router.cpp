#include "game/input/input_router.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/ui.h"

namespace sandtomb {

namespace {

const engine::Canvas* canvasOf(const engine::Object& o) {
  for (const engine::Object* p = &o; p; p = p->parent())
    if (auto* c = p->getComponent<engine::Canvas>()) return c;
  return nullptr;
}

// Draw order of the canvas an object is on: higher is nearer the player.
int layerOf(const engine::Object& o, const std::vector<engine::Canvas*>& canvases) {
  const engine::Canvas* c = canvasOf(o);
  for (std::size_t i = 0; i < canvases.size(); ++i)
    if (canvases[i] == c) return static_cast<int>(i);
  return -1;
}

TurnControl* turnControlOf(const engine::Object& o) { return o.getComponent<TurnControl>(); }

bool isControl(const engine::Object& o) {
  return o.getComponent<engine::Button>() || o.getComponent<engine::Slider>();
}

}  // namespace

engine::Vec2 InputRouter::middleOf(const engine::Object& control) {
  auto* rt = control.getComponent<engine::RectTransform>();
  return rt ? rt->canvasRect().center() : engine::Vec2{};
}

bool InputRouter::onScreen(const engine::Object& control) {
  return control.getComponent<engine::RectTransform>() && canvasOf(control);
}

bool InputRouter::reachable(const engine::Object& control) const {
  return control.live() && onScreen(control) && engine::UiSystem::hitTest(e_, middleOf(control)) == &control;
}

std::string InputRouter::coveredBy(const engine::Object& control) const {
  const engine::Object* on = engine::UiSystem::hitTest(e_, middleOf(control));
  return "'" + control.name() + "' is covered by " + (on ? "'" + on->name() + "'" : std::string("a panel"));
}

engine::Object* InputRouter::controlNamed(std::string_view name) const {
  for (engine::Object* o : e_.allActiveObjects())
    if (o->name() == name && o->handlesPress()) return o;
  return nullptr;
}

engine::Object* InputRouter::focused() const {
  auto usable = [&](engine::Object* o) { return o && !turnControlOf(*o) && reachable(*o); };
  if (engine::Object* s = e_.ui().selected(); usable(s)) return s;
  for (auto it = focusTrail_.rbegin(); it != focusTrail_.rend(); ++it)
    if (engine::Object* o = e_.objectById(*it); o && !o->destroyed() && usable(o)) return o;
  return nullptr;
}

// Keeps the way back for the focus: closing a window gives it back to the
// control that opened it.
void InputRouter::noteFocus() {
  constexpr std::size_t kTrail = 16;
  engine::Object* f = focused();
  if (!f) return;
  if (f != e_.ui().selected()) setFocus(f);
  if (!focusTrail_.empty() && focusTrail_.back() == f->id()) return;
  std::erase(focusTrail_, f->id());
  focusTrail_.push_back(f->id());
  if (focusTrail_.size() > kTrail) focusTrail_.erase(focusTrail_.begin());
}

void InputRouter::deliver(engine::Object& control, bool press) {
  // The player has turned to something else: what waited for the turn is dropped.
  if (press && !turnControlOf(control)) queued_.clear();
  hand(control, press);
}

void InputRouter::hand(engine::Object& control, bool press) {
  if (press)
    e_.pressControl(control);
  else
    e_.releaseControl(control);
  if (onDeliver) onDeliver(control, press);
}

InputEffect InputRouter::tap(engine::Object& control) {
  engine::Object* pressed = nullptr;
  const InputEffect effect = pressOrQueue(control, &pressed);
  if (pressed) releaseNext_.push_back(pressed->id());
  return effect;
}

void InputRouter::confirm(engine::Object& control) {
  if (auto* choice = control.getComponent<ChoiceControl>()) choice->confirmed = true;
}

// The control a press of `control` goes to when it is pressed: itself, or
// the one it stands in for then, if the pointer could press that one too;
// null for none.
engine::Object* InputRouter::pressTarget(engine::Object& control) const {
  const auto* standIn = control.getComponent<StandInControl>();
  if (!standIn) return &control;
  engine::Object* target = standIn->pressInstead();
  return target && reachable(*target) ? target : nullptr;
}

LookAheadControl* InputRouter::lookingAhead() const {
  LookAheadControl* look = e_.findObjectImplementing<LookAheadControl>();
  return look && look->lookingAhead() ? look : nullptr;
}

InputEffect InputRouter::pressOrQueue(engine::Object& control, engine::Object** pressed) {
  if (TurnControl* t = turnControlOf(control)) {
    if (t->turnsOver()) return InputEffect::None;
    // Presses are played in the order given: one after others waits its turn.
    if (!queued_.empty() || !t->readyForPress()) {
      if (queued_.size() >= kQueuedPresses) return InputEffect::None;
      queued_.push_back({control.id(), ++pressesQueued_});
      return InputEffect::Held;
    }
  }
  engine::Object* target = pressTarget(control);
  if (!target) return InputEffect::None;
  deliver(*target, true);
  if (pressed) *pressed = target;
  return InputEffect::Pressed;
}

// The first waiting press, once its turn has come; the whole queue is
// dropped when a control of it has gone or is covered, or no turn will come.
void InputRouter::playQueue() {
  for (const Queued& q : queued_) {
    engine::Object* o = e_.objectById(q.id);
    const TurnControl* t = o && !o->destroyed() ? turnControlOf(*o) : nullptr;
    if (!t || t->turnsOver() || !reachable(*o)) {
      queued_.clear();
      return;
    }
  }
  if (queued_.empty()) return;
  engine::Object& o = *e_.objectById(queued_.front().id);
  if (!turnControlOf(o)->readyForPress()) return;
  queued_.erase(queued_.begin());
  // Redo stands in for whichever move comes next, as it is when played.
  if (engine::Object* target = pressTarget(o)) {
    hand(*target, true);
    releaseNext_.push_back(target->id());
  }
}

void InputRouter::beforeFrame() {
  for (std::uint32_t id : std::exchange(releaseNext_, {}))
    if (engine::Object* o = e_.objectById(id); o && !o->destroyed()) hand(*o, false);
  playQueue();
}

// ---- pointer --------------------------------------------------------------------

InputEffect InputRouter::pointerDown(engine::Vec2 p) {
  engine::Object* hit = engine::UiSystem::hitTest(e_, p);
  e_.ui().setHovered(hit);
  if (!hit) return InputEffect::None;
  dragging_ = hit->getComponent<engine::Slider>() != nullptr;
  if (dragging_) {
    pointerHeld_ = hit->id();
    deliver(*hit, true);
    // Grabbing the knob moves nothing yet; a press on the track puts it there.
    const auto* s = hit->getComponent<engine::Slider>();
    const engine::Rect r = hit->getComponent<engine::RectTransform>()->canvasRect();
    const float knob = r.x + r.w * s->fraction();
    grabOffset_ = std::fabs(p.x - knob) <= r.h / 2 ? knob - p.x : 0.0f;
    dragTo(p);
    return InputEffect::Adjusted;
  }
  // A second press soon after the first, on the same control, confirms it.
  const double at = now();
  const bool again = hit->id() == lastPointerPress_.id && at - lastPointerPress_.at <= kDoublePressSeconds;
  lastPointerPress_ = again ? PointerPress{} : PointerPress{hit->id(), at};
  if (again) confirm(*hit);
  engine::Object* pressed = nullptr;
  const InputEffect effect = pressOrQueue(*hit, &pressed);
  pointerHeld_ = pressed ? pressed->id() : effect == InputEffect::Held ? hit->id() : 0;
  pointerDownOn_ = pointerHeld_ ? hit->id() : 0;
  pointerQueued_ = effect == InputEffect::Held ? pressesQueued_ : 0;
  return effect;
}

void InputRouter::pointerMove(engine::Vec2 p) {
  if (dragging_) {
    dragTo(p);
    return;
  }
  e_.ui().setHovered(engine::UiSystem::hitTest(e_, p));
  // Slid off the control it pressed, as off a native button: the press is
  // cancelled (no click), or taken back from the queue if it still waits.
  engine::Object* held = pointerHeld();
  engine::Object* on = pointerDownOn_ ? e_.objectById(pointerDownOn_) : nullptr;
  if (!held || !on) return;
  const float m = slideOffMargin();
  engine::Rect r = on->getComponent<engine::RectTransform>()->canvasRect();
  r = {r.x - m, r.y - m, r.w + 2 * m, r.h + 2 * m};
  if (r.contains(p)) return;
  if (pointerQueued_) {
    std::erase_if(queued_, [&](const Queued& q) { return q.number == pointerQueued_; });
  } else if (!held->destroyed()) {
    e_.cancelControl(*held);
    if (onDeliver) onDeliver(*held, false);
  }
  pointerHeld_ = pointerDownOn_ = 0;
  pointerQueued_ = 0;
}

void InputRouter::pointerUp(engine::Vec2 p) {
  if (dragging_) {
    dragTo(p);
    // What the drag changed is saved now that it is complete.
    e_.settings().changesEnded();
  }
  // A press that waits in the queue is released when it is played.
  if (engine::Object* o = pointerHeld_ && !pointerQueued_ ? e_.objectById(pointerHeld_) : nullptr; o && !o->destroyed())
    hand(*o, false);
  pointerHeld_ = pointerDownOn_ = 0;
  pointerQueued_ = 0;
  dragging_ = false;
}

// The knob follows the pointer along the track, whichever part was grabbed.
void InputRouter::dragTo(engine::Vec2 p) {
  engine::Object* o = e_.objectById(pointerHeld_);
  if (!o || !o->live()) return;
  auto* s = o->getComponent<engine::Slider>();
  auto* rt = o->getComponent<engine::RectTransform>();
  if (!s || !rt || !s->interactable) return;
  const engine::Rect r = rt->canvasRect();
  if (r.w > 0) s->setValue(s->valueAt((p.x + grabOffset_ - r.x) / r.w));
}

// ---- keys -----------------------------------------------------------------------

InputEffect InputRouter::keyDown(std::string_view key) {
  noteFocus();
  const KeyAction a = keyAction(key);
  switch (a.kind) {
    case KeyAction::Kind::Quit:
      if (onQuit)
        onQuit();
      else
        e_.app().quit();
      return InputEffect::Quit;
    case KeyAction::Kind::ToggleFullscreen:
      return InputEffect::ToggleFullscreen;
    case KeyAction::Kind::None:
      return InputEffect::None;
    case KeyAction::Kind::PressControl:
      for (std::string_view name : a.targets) {
        if (name.empty()) break;
        engine::Object* o = e_.find(name);
        if (!o || !reachable(*o)) continue;
        // A move's own control names it; redo stands for whichever comes next.
        const bool move = turnControlOf(*o) && !o->getComponent<StandInControl>();
        if (LookAheadControl* look = move ? lookingAhead() : nullptr) {
          look->lookTowards(o);
          lookKey_ = std::string(key);
          return InputEffect::Adjusted;
        }
        engine::Object* pressed = nullptr;
        const InputEffect effect = pressOrQueue(*o, &pressed);
        if (pressed) keysDown_[std::string(key)] = pressed->id();
        return effect;
      }
      break;
    case KeyAction::Kind::Navigate:
      break;
  }
  return navigate(a.nav, key);
}

float InputRouter::swipeLength() const { return e_.ui().screen().minTarget() * (5.0f / 9.0f); }

float InputRouter::slideOffMargin() const { return e_.ui().screen().minTarget() / 4; }

InputEffect InputRouter::swipe(engine::Vec2 from, engine::Vec2 to) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float along = std::max(std::fabs(dx), std::fabs(dy)), across = std::min(std::fabs(dx), std::fabs(dy));
  if (std::hypot(dx, dy) < swipeLength() || across > kSwipeTolerance * along) return InputEffect::None;
  const char* key = std::fabs(dx) > std::fabs(dy) ? (dx > 0 ? "Right" : "Left") : (dy > 0 ? "Up" : "Down");
  const InputEffect effect = keyDown(key);
  if (auto it = keysDown_.find(key); it != keysDown_.end()) {
    releaseNext_.push_back(it->second);
    keysDown_.erase(it);
  }
  return effect;
}

void InputRouter::keyUp(std::string_view key) {
  if (!lookKey_.empty() && lookKey_ == key) {
    lookKey_.clear();
    if (LookAheadControl* look = lookingAhead()) look->lookTowards(nullptr);
  }
  // The key may have been pressed with a modifier that has been let go since.
  for (auto it = keysDown_.begin(); it != keysDown_.end();) {
    const std::string_view held = it->first;
    auto withModifier = [&](std::string_view mod) {
      return held.size() == mod.size() + key.size() && held.starts_with(mod) && held.ends_with(key);
    };
    const bool same = held == key || withModifier("Ctrl+") || withModifier("Alt+") || withModifier("Ctrl+Shift+");
    if (!same) {
      ++it;
      continue;
    }
    if (engine::Object* o = e_.objectById(it->second); o && !o->destroyed()) deliver(*o, false);
    it = keysDown_.erase(it);
  }
}

InputEffect InputRouter::navigate(KeyNav nav, std::string_view key) {
  engine::Object* target = nullptr;
  switch (nav) {
    case KeyNav::None:
      return InputEffect::None;
    case KeyNav::Back:
      target = backControl();
      break;
    case KeyNav::Press:
      target = focused();
      if (!target) return focusFirst();
      if (!target->getComponent<engine::Button>()) return InputEffect::None;
      break;
    default:
      return moveFocus(nav);
  }
  if (!target) return InputEffect::None;
  if (nav == KeyNav::Press) confirm(*target);
  deliver(*target, true);
  keysDown_[std::string(key)] = target->id();
  return InputEffect::Pressed;
}

InputEffect InputRouter::moveFocus(KeyNav nav) {
  engine::Object* from = focused();
  if (!from) return focusFirst();
  const bool sideways = nav == KeyNav::Left || nav == KeyNav::Right;
  if (auto* s = from->getComponent<engine::Slider>(); s && sideways) {
    if (!s->interactable) return InputEffect::None;
    const float step = (s->maxValue - s->minValue) * kSliderStep;
    s->setValue(s->value() + (nav == KeyNav::Right ? step : -step));
    return InputEffect::Adjusted;
  }
  // The nearest control that way in line with this one (sharing some of its
  // rows or columns); failing that, the nearest, counting a sideways offset
  // twice.
  const engine::Rect fr = from->getComponent<engine::RectTransform>()->canvasRect();
  const engine::Vec2 c = fr.center();
  engine::Object* best = nullptr;
  bool bestInLine = false;
  float bestScore = std::numeric_limits<float>::max();
  for (engine::Object* o : focusable()) {
    if (o == from) continue;
    const engine::Rect r = o->getComponent<engine::RectTransform>()->canvasRect();
    const engine::Vec2 m = r.center();
    const float dx = m.x - c.x, dy = m.y - c.y;
    const float ahead = nav == KeyNav::Up ? dy : nav == KeyNav::Down ? -dy : nav == KeyNav::Right ? dx : -dx;
    const float aside = std::fabs(sideways ? dy : dx);
    if (ahead < 1.0f) continue;
    const bool inLine = sideways ? r.y < fr.y + fr.h && fr.y < r.y + r.h : r.x < fr.x + fr.w && fr.x < r.x + r.w;
    const float score = inLine ? ahead + aside / 1000.0f : ahead + 2.0f * aside;
    if ((inLine && !bestInLine) || (inLine == bestInLine && score < bestScore)) {
      bestInLine = inLine;
      bestScore = score;
      best = o;
    }
  }
  if (!best) return InputEffect::None;
  setFocus(best);
  e_.ui().focusMoved(*best);
  return InputEffect::Focused;
}

// Every control a key may focus: buttons and sliders in reach of the pointer,
// locked ones included (they say why they are locked). The controls of the
// explorer's turn are worked by their own keys.
std::vector<engine::Object*> InputRouter::focusable() const {
  std::vector<engine::Object*> out;
  for (engine::Object* o : e_.allActiveObjects())
    if (isControl(*o) && !turnControlOf(*o) && reachable(*o)) out.push_back(o);
  return out;
}

// Nothing in view had the focus: it shows on the first control before a key
// presses anything. A focus out of view (under an advert warning, say) is
// kept for when the view clears.
InputEffect InputRouter::focusFirst() {
  engine::Object* first = firstControl();
  if (!first) return InputEffect::None;
  setFocus(first);
  e_.ui().focusMoved(*first);
  return InputEffect::Focused;
}

// The first control of the panel on top.
engine::Object* InputRouter::firstControl() const {
  const auto canvases = engine::UiSystem::canvases(e_);
  engine::Object* first = nullptr;
  int top = -1;
  for (engine::Object* o : focusable())
    if (const int layer = layerOf(*o, canvases); layer > top) {
      top = layer;
      first = o;
    }
  return first;
}

engine::Object* InputRouter::backControl() const {
  const auto canvases = engine::UiSystem::canvases(e_);
  engine::Object* back = nullptr;
  int top = -1;
  for (BackControl* b : e_.findObjectsOfExactType<BackControl>())
    if (reachable(b->object()))
      if (const int layer = layerOf(b->object(), canvases); layer > top) {
        top = layer;
        back = &b->object();
      }
  return back;
}

}  // namespace sandtomb
