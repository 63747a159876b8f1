/*
 * Makes the basic interface objects and keeps groups of controls fitted to the window. A fit
 * scales a group up from its design size as far as the window allows, grows it further if its
 * smallest button is too small to touch, and then shifts it so that what it holds stays inside.
 * Contents are measured back to the group's scale 1, so the scale left by the last fit does not
 * feed into the next. A fit that changes something reports a layout change.
 */
#include "game/ui/ui_parts.h"

#include <algorithm>

#include "game/ui/palette.h"

namespace sandtomb::ui {

// Content of 1800 by 1080 in a window of 2700 by 1350 allows 1.5 across and 1.25 up, so 1.25 is
// used, if kMostGrowth permits. The result does not go below 1, and a content size of zero or less
// gives 1 instead of a division by zero.
float FitToWindow::growthFor(engine::Vec2 content, engine::Rect window) {
  if (content.x <= 0 || content.y <= 0) return 1;
  return std::clamp(std::min(window.w / content.x, window.h / content.y), 1.0f, kMostGrowth);
}

namespace {

// What a group holds, measured from its pivot at its own scale 1: the box of
// its live descendants (leaving out backdrops as large as the group, which
// are no buttons) and the height of its smallest button.
struct Holdings {
  // Holds nothing meaningful until `any` is true.
  engine::Rect box;
  // Zero stands for no button found yet.
  float smallestButton = 0;
  bool any = false;
};

// A canvas rectangle measured from `pivot`, undoing `scale`.
engine::Rect fromPivot(const engine::Rect& r, engine::Vec2 pivot, engine::Vec2 scale) {
  // Divides by both scales, so neither may be zero; place() checks this before it measures. With x
  // 500, pivot 400 and scale 2 the result is 50.
  return {(r.x - pivot.x) / scale.x, (r.y - pivot.y) / scale.y, r.w / scale.x, r.h / scale.y};
}

engine::Rect united(const engine::Rect& a, const engine::Rect& b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.right(), b.right()) - x0, std::max(a.top(), b.top()) - y0};
}

void gather(const engine::Object& o, const engine::Rect& group, engine::Vec2 pivot, engine::Vec2 scale, Holdings& h) {
  for (const engine::Object* c : o.children()) {
    // Leaves out the whole branch below an object that is not live.
    if (!c->live()) continue;
    if (const auto* rt = c->getComponent<engine::RectTransform>()) {
      const engine::Rect r = rt->canvasRect();
      const bool button = c->getComponent<engine::Button>() != nullptr;
      if (button || !r.containsRect(group)) {
        const engine::Rect local = fromPivot(r, pivot, scale);
        h.box = h.any ? united(h.box, local) : local;
        h.any = true;
        if (button && (h.smallestButton == 0 || local.h < h.smallestButton))
          h.smallestButton = local.h;
      }
    }
    // Goes on below a backdrop that was itself left out, since buttons may sit inside it.
    gather(*c, group, pivot, scale, h);
  }
}

}  // namespace

void FitToWindow::fit() {
  engine::UiSystem& ui = engine().ui();
  // A group that moves moves what it holds: groups inside it fit again.
  if (place()) ui.layoutChanged();
  // Read after the report above, so that it takes in this fit's own change.
  fittedAt_ = ui.layoutVersion();
}

// Returns whether the scale or position changed. Without a RectTransform there is nothing to
// measure or shift, so only the window scale is applied.
bool FitToWindow::place() {
  const engine::UiSystem& ui = engine().ui();
  engine::Object& group = object();
  const engine::Screen& screen = ui.screen();
  const engine::Rect window = screen.canvasRect();
  float s = growthFor(content, window);
  auto* rt = group.getComponent<engine::RectTransform>();
  if (!rt) {
    if (group.localScale().x == s) return false;
    group.setLocalScale({s, s, 1});
    return true;
  }
  // Kept from the first placing only. Every later shift starts from this position, so shifts do
  // not add up, and a position set from outside after that is overwritten.
  if (!home_) home_ = rt->anchoredPosition;
  const engine::Rect now = rt->canvasRect();
  const engine::Vec2 scale = rt->canvasScale();
  // The scale of what holds the group (its own scale is uniform).
  const float own = group.localScale().x, outer = own != 0 ? scale.y / own : 1;
  const engine::Vec2 pivot{now.x + rt->pivot.x * now.w, now.y + rt->pivot.y * now.h};
  // The pivot where the group would stand at home.
  const engine::Vec2 homePivot{pivot.x - (rt->anchoredPosition.x - home_->x) * outer,
                               pivot.y - (rt->anchoredPosition.y - home_->y) * outer};
  Holdings h;
  if (scale.x != 0 && scale.y != 0) {
    gather(group, now, pivot, scale, h);
    // A framed group (a window of its own) keeps its frame in the window too.
    if (const auto* frame = group.getComponent<engine::Image>(); frame && frame->color.a > 0 && h.any &&
                                                                  !now.containsRect(window))
      h.box = united(h.box, fromPivot(now, pivot, scale));
  }
  engine::Vec2 at = *home_;
  if (h.any && h.smallestButton > 0 && outer > 0) {
    constexpr float kEdge = 8;
    // The scale at which the smallest button is just tall enough: a target of 90, a button of 60
    // and an outer scale of 1 give 1.5.
    const float touch = screen.minTarget() / (h.smallestButton * outer);
    // The scale at which the contents just fill the window less its margins.
    const float room = std::min((window.w - 2 * kEdge) / (h.box.w * outer), (window.h - 2 * kEdge) / (h.box.h * outer));
    // This can only raise the scale. From 1, with touch 1.5 and room 1.3, it becomes 1.3 if
    // kMostGrowth allows; a room smaller than the present scale leaves it alone.
    if (touch > s) s = std::max(s, std::min({touch, room, kMostGrowth}));
    // Keep what it holds inside the window, moving the group as little as it can.
    auto inside = [&](float from, float size, float lo, float hi) {
      // Contents too large for the range are centred in it. Otherwise, in a range of 8 to 100, a
      // size of 50 starting at 70 ends at 120 and moves by -20.
      if (size > hi - lo) return (lo + hi) / 2 - (from + size / 2);
      return from < lo ? lo - from : from + size > hi ? hi - (from + size) : 0.0f;
    };
    // The box was measured at scale 1, so this factor turns it into canvas units at the new scale.
    const float k = s * outer;
    const float dx = inside(homePivot.x + h.box.x * k, h.box.w * k, window.x + kEdge, window.right() - kEdge);
    const float dy = inside(homePivot.y + h.box.y * k, h.box.h * k, window.y + kEdge, window.top() - kEdge);
    // The shifts are in canvas units; dividing by the outer scale gives the units of
    // anchoredPosition.
    at = {home_->x + dx / outer, home_->y + dy / outer};
  }
  // Compared before the writes below, which would make both sides equal. When nothing moved, fit()
  // reports no change, so repeated fits come to rest.
  const bool moved = group.localScale().x != s || !(rt->anchoredPosition == at);
  if (group.localScale().x != s) group.setLocalScale({s, s, 1});
  if (!(rt->anchoredPosition == at)) rt->anchoredPosition = at;
  return moved;
}

void fitToWindow(engine::Object& group, engine::Vec2 content) { group.addComponent<FitToWindow>().content = content; }

// The size is both the element's own and the design size its growth is worked out from.
engine::Object& makeFittedContent(engine::Engine& e, engine::Object& canvas, engine::Vec2 size) {
  engine::Object& content = makeElement(e, "Content", canvas, {0.5f, 0.5f}, {0, 0}, size);
  fitToWindow(content, size);
  return content;
}

engine::Object& makeCanvas(engine::Engine& e, std::string name, int sortingOrder, CanvasArea area,
                           engine::Object* parent) {
  engine::Object& obj = e.createObject(std::move(name), parent);
  obj.addComponent<engine::RectTransform>().stretchFull();
  auto& canvas = obj.addComponent<engine::Canvas>();
  canvas.sortingOrder = sortingOrder;
  canvas.fillsWindow = area == CanvasArea::Window;
  return obj;
}

engine::Object& makeElement(engine::Engine& e, std::string name, engine::Object& parent, engine::Vec2 anchor,
                            engine::Vec2 position, engine::Vec2 size) {
  engine::Object& obj = e.createObject(std::move(name), &parent);
  auto& rect = obj.addComponent<engine::RectTransform>();
  rect.setAnchor(anchor);
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return obj;
}

engine::Object& makePanel(engine::Engine& e, std::string name, engine::Object& parent, engine::Color color) {
  engine::Object& obj = e.createObject(std::move(name), &parent);
  obj.addComponent<engine::RectTransform>().stretchFull();
  obj.addComponent<engine::Image>().color = color;
  return obj;
}

engine::Text& inDisplayFace(engine::Text& title) {
  title.font = kDisplayFont;
  return title;
}

engine::Image& makeWindowFrame(engine::Object& frame) {
  // An image already on the frame is reused and restyled, so the call does not add a second one.
  auto* image = frame.getComponent<engine::Image>();
  if (!image) image = &frame.addComponent<engine::Image>();
  image->sprite = "window";
  image->color = palette::kPapyrus;
  return *image;
}

engine::Object& makeDimmingBackdrop(engine::Engine& e, std::string name, engine::Object& parent) {
  return makePanel(e, std::move(name), parent, palette::kDimming);
}

engine::Text& makeLabel(engine::Engine& e, std::string name, engine::Object& parent, engine::Vec2 anchor,
                        engine::Vec2 position, engine::Vec2 size, std::string text, float fontSize) {
  engine::Object& obj = makeElement(e, std::move(name), parent, anchor, position, size);
  auto& label = obj.addComponent<engine::Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.color = palette::kInk;
  return label;
}

engine::Button& makeButton(engine::Engine& e, std::string name, engine::Object& parent, const Placement& at,
                           std::string label, std::function<void()> onClick) {
  engine::Object& obj = makeElement(e, std::move(name), parent, at.anchor, at.position, at.size);
  obj.addComponent<engine::Image>();
  auto& button = obj.addComponent<engine::Button>();
  if (onClick) button.addListener(std::move(onClick));
  // An empty label makes no child at all. The name "Text" matters to code that looks the child up
  // by it, as LevelTileLook does on its own object.
  if (!label.empty()) {
    engine::Object& text = e.createObject("Text", &obj);
    text.addComponent<engine::RectTransform>().stretchFull();
    auto& t = text.addComponent<engine::Text>();
    t.text = std::move(label);
    t.fontSize = 36;
    t.color = palette::kInk;
  }
  return button;
}

}  // namespace sandtomb::ui
