/*
 * Places interface rectangles on a design canvas that is scaled to the window, and decides which
 * object a pointer press belongs to. A rectangle is worked out on demand by walking up its
 * parents, so nothing is cached or needs refreshing after a change. The hit test uses those
 * rectangles from front to back, and buttons and sliders answer presses by updating the selection
 * and running their callbacks. Button presses are also reported to listeners held by the UI
 * system.
 */
#include "engine/ui.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

namespace {
// Null means that the rectangle is laid out against the whole canvas: the parent is missing, is
// the canvas itself or has no rectangle.
const RectTransform* parentRect(const Object& obj) {
  Object* p = obj.parent();
  if (!p || p->getComponent<Canvas>()) return nullptr;
  return p->getComponent<RectTransform>();
}

bool isPointerTarget(const Object& o) {
  if (o.getComponent<Button>() || o.getComponent<Slider>()) return true;
  if (auto* img = o.getComponent<Image>(); img && img->raycastTarget) return true;
  if (auto* t = o.getComponent<Text>(); t && t->raycastTarget) return true;
  return false;
}

// Despite the name's plain sense, false is the answer when a group on the object or above it has
// blocksRaycasts off, and the hit test then skips the object.
bool groupsLetPointerThrough(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (auto* g = p->getComponent<CanvasGroup>(); g && !g->blocksRaycasts) return false;
  return true;
}

// Lists a parent before its children and earlier siblings before later ones, so reading the list
// backwards goes from front to back. An object that is not live takes its whole subtree out.
void collect(Object* o, std::vector<Object*>& out) {
  if (!o->live()) return;
  out.push_back(o);
  for (Object* c : o->children()) collect(c, out);
}
}  // namespace

float Screen::scale() const {
  if (width <= 0 || height <= 0) return 1;
  // The smaller ratio keeps the whole design canvas visible: a window twice as wide and three
  // times as high as the canvas gets a scale of 2.
  return std::min(static_cast<float>(width) / kCanvasWidth, static_cast<float>(height) / kCanvasHeight);
}

// The window's area in canvas units, centred on the design canvas. In the case of ratios 2 and 3
// the area is 1.5 canvas heights high and starts a quarter of a height above the canvas, at a
// negative y.
Rect Screen::canvasRect() const {
  const float s = scale();
  const float w = static_cast<float>(std::max(width, 1)) / s, h = static_cast<float>(std::max(height, 1)) / s;
  return {(kCanvasWidth - w) / 2, (kCanvasHeight - h) / 2, w, h};
}

Vec2 Screen::toCanvas(Vec2 pixel) const {
  const Rect r = canvasRect();
  return {r.x + pixel.x / scale(), r.y + pixel.y / scale()};
}

Vec2 Screen::toPixels(Vec2 canvas) const {
  const Rect r = canvasRect();
  return {(canvas.x - r.x) * scale(), (canvas.y - r.y) * scale()};
}

// Multiplies the scales up the chain of parent rectangles, stopping where parentRect gives null,
// so a canvas object's own scale does not count.
Vec2 RectTransform::canvasScale() const {
  Vec3 s = object().localScale();
  Vec2 own{s.x, s.y};
  if (auto* p = parentRect(object())) {
    Vec2 ps = p->canvasScale();
    return {ps.x * own.x, ps.y * own.y};
  }
  return own;
}

Rect RectTransform::canvasRect() const {
  Rect pr{0, 0, kCanvasWidth, kCanvasHeight};
  // The nearest canvas, on the object or above it, decides between the design size and the
  // window's area. This matters for a top rectangle; a parent rectangle replaces it below.
  for (const Object* o = &object(); o; o = o->parent())
    if (auto* c = o->getComponent<Canvas>()) {
      if (c->fillsWindow) pr = engine().ui().screen().canvasRect();
      break;
    }
  Vec2 ps{1, 1};
  if (auto* p = parentRect(object())) {
    pr = p->canvasRect();
    ps = p->canvasScale();
  }
  // The parent's size before scaling, the unit in which sizeDelta is given. A scale of zero gives
  // zero instead of a division by zero.
  Vec2 parentLocal{ps.x != 0 ? pr.w / ps.x : 0, ps.y != 0 ? pr.h / ps.y : 0};
  Vec3 own = object().localScale();
  // With a parent 200 wide at scale 1, anchors 0 and 1 and a sizeDelta of -20, the width is 180. A
  // pivot of 0.5 then lies at 100, which puts the left edge at 10.
  Vec2 localSize{(anchorMax.x - anchorMin.x) * parentLocal.x + sizeDelta.x,
                 (anchorMax.y - anchorMin.y) * parentLocal.y + sizeDelta.y};
  Vec2 size{localSize.x * ps.x * own.x, localSize.y * ps.y * own.y};
  // Where the pivot sits inside the anchor rectangle.
  float ax = pr.x + (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x) * pr.w;
  float ay = pr.y + (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y) * pr.h;
  // The offset takes the parent's scale but not the object's own, so scaling an object makes it
  // grow around its pivot without moving it.
  float px = ax + anchoredPosition.x * ps.x, py = ay + anchoredPosition.y * ps.y;
  return {px - pivot.x * size.x, py - pivot.y * size.y, size.x, size.y};
}

void Button::click() {
  if (!quiet) engine().ui().pressHeard(object(), true);
  // Runs over a copy, so a callback may change onClick during the loop.
  for (auto& f : std::vector(onClick)) f();
}

void Button::onPress() {
  pressed_ = true;
  engine().ui().setSelected(&object());
}

// A click needs an earlier press on the same button. A press refused by the button or by a group
// above it is still reported, as not accepted, unless the button is quiet.
void Button::onRelease() {
  if (!pressed_) return;
  pressed_ = false;
  bool groupsAllow = true;
  for (const Object* p = &object(); p; p = p->parent())
    if (auto* g = p->getComponent<CanvasGroup>(); g && !g->interactable) groupsAllow = false;
  if (interactable && groupsAllow)
    click();
  else if (!quiet)
    engine().ui().pressHeard(object(), false);
}

// Compares after clamping: on a slider from 0 to 1 that stands at 1, setting 5 calls nobody.
void Slider::setValue(float v) {
  float old = value_;
  setValueWithoutNotify(v);
  if (value_ != old)
    for (auto& f : std::vector(onValueChanged)) f(value_);
}

float Slider::valueAt(float fraction) const {
  return minValue + std::clamp(fraction, 0.0f, 1.0f) * (maxValue - minValue);
}

float Slider::fraction() const {
  const float range = maxValue - minValue;
  // An empty range would divide by zero, so the knob counts as being at the start.
  return range != 0 ? std::clamp((value_ - minValue) / range, 0.0f, 1.0f) : 0.0f;
}

void Slider::onPress() { engine().ui().setSelected(&object()); }

void Slider::setValueWithoutNotify(float v) {
  if (v < minValue) v = minValue;
  if (v > maxValue) v = maxValue;
  value_ = v;
}

std::uint64_t UiSystem::subscribePresses(PressListener listener) {
  // Press and focus subscriptions draw on one counter, so a token is not shared between the two
  // lists.
  const std::uint64_t token = nextPressToken_++;
  pressListeners_.emplace_back(token, std::move(listener));
  return token;
}

void UiSystem::unsubscribePresses(std::uint64_t token) {
  std::erase_if(pressListeners_, [&](const auto& p) { return p.first == token; });
}

void UiSystem::pressHeard(const Object& button, bool accepted) {
  // A listener may come or go while it hears.
  for (auto& [token, listener] : std::vector(pressListeners_)) listener(button, accepted);
}

std::uint64_t UiSystem::subscribeFocusMoves(FocusListener listener) {
  const std::uint64_t token = nextPressToken_++;
  focusListeners_.emplace_back(token, std::move(listener));
  return token;
}

void UiSystem::unsubscribeFocusMoves(std::uint64_t token) {
  std::erase_if(focusListeners_, [&](const auto& p) { return p.first == token; });
}

void UiSystem::focusMoved(const Object& to) {
  // Iterates over a copy as well; a listener removed during the round is still called in it.
  for (auto& [token, listener] : std::vector(focusListeners_)) listener(to);
}

// The selection and the hover are plain pointers, so they have to be cleared before the object
// goes away.
void UiSystem::forget(const Object* obj) {
  if (selected_ == obj) selected_ = nullptr;
  if (hovered_ == obj) hovered_ = nullptr;
}

std::vector<Canvas*> UiSystem::canvases(const Engine& e) {
  auto all = e.findObjectsOfExactType<Canvas>();
  // A stable sort, so canvases of equal order keep the order in which they were found.
  std::stable_sort(all.begin(), all.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return all;
}

// The frontmost target under the point settles the result, even if that is null; targets behind it
// are not tried.
Object* UiSystem::hitTest(const Engine& e, Vec2 point) {
  auto cs = canvases(e);
  for (auto it = cs.rbegin(); it != cs.rend(); ++it) {
    std::vector<Object*> order;
    collect(&(*it)->object(), order);
    for (auto o = order.rbegin(); o != order.rend(); ++o) {
      Object* obj = *o;
      auto* rt = obj->getComponent<RectTransform>();
      if (!rt || !isPointerTarget(*obj) || !groupsLetPointerThrough(*obj)) continue;
      Rect r = rt->canvasRect();
      // A slider's knob stands out half its size beyond either end of the track.
      if (obj->getComponent<Slider>()) {
        // A track 100 wide and 20 high at x 50 is hit from 40 to 160.
        r.x -= r.h / 2;
        r.w += r.h;
      }
      if (!r.contains(point)) continue;
      // The event goes to the nearest object, this one or above, that handles it.
      for (Object* h = obj; h; h = h->parent())
        if (h->handlesPress()) return h;
      return nullptr;  // a panel that swallows the press
    }
  }
  return nullptr;
}

// Group alphas multiply up the chain: 0.5 inside 0.5 gives 0.25.
float UiSystem::effectiveAlpha(const Object& obj) {
  float a = 1;
  for (const Object* p = &obj; p; p = p->parent())
    if (auto* g = p->getComponent<CanvasGroup>()) a *= g->alpha;
  return a;
}

}  // namespace engine
