#include "game/level/outcome_presentation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/ui.h"
#include "game/level/level_hud.h"
#include "game/level/piece_looks.h"
#include "game/ui/ui_parts.h"

namespace sandtomb {

namespace {
using engine::Rect;
using engine::Vec2;

constexpr const char* kStrips[] = {"DimBelow", "DimAbove", "DimLeft", "DimRight"};
// Space kept between the panel's buttons and the clear place.
constexpr float kGap = 16;

Rect unite(const Rect& a, const Rect& b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.right(), b.right()) - x0, std::max(a.top(), b.top()) - y0};
}

// About how wide a line of text is, in ems: enough to tell where a label's
// letters end inside a box much wider than they are.
constexpr float kEmsALetter = 0.6f;

// About how wide a label's letters are on one line, in its own units.
float inkWidth(const engine::Text& label) {
  std::size_t letters = 0;
  for (unsigned char c : label.text) letters += (c & 0xC0) != 0x80;
  return static_cast<float>(letters) * label.fontSize * kEmsALetter;
}

// Where a label's letters lie in its box (on one line).
Rect inkOf(const engine::Text& label, const Rect& box, engine::Vec2 scale) {
  const float w = std::min(box.w, inkWidth(label) * scale.x);
  const float x = label.align == engine::Text::Align::Left    ? box.x
                  : label.align == engine::Text::Align::Right ? box.right() - w
                                                              : box.x + (box.w - w) / 2;
  return {x, box.y, w, box.h};
}

// What a panel shows, on the canvas: its buttons and its labels' letters,
// leaving out anything as large as the panel itself.
std::optional<Rect> shownBox(const engine::Object& panel) {
  const auto* prt = panel.getComponent<engine::RectTransform>();
  if (!prt) return std::nullopt;
  const Rect whole = prt->canvasRect();
  std::optional<Rect> box;
  std::vector<const engine::Object*> todo(panel.children().begin(), panel.children().end());
  while (!todo.empty()) {
    const engine::Object* o = todo.back();
    todo.pop_back();
    if (!o->live()) continue;
    if (const auto* rt = o->getComponent<engine::RectTransform>()) {
      Rect r = rt->canvasRect();
      const auto* label = o->getComponent<engine::Text>();
      if (label && !o->getComponent<engine::Button>() && !(o->parent() && o->parent()->getComponent<engine::Button>()))
        r = label->text.empty() ? Rect{} : inkOf(*label, r, rt->canvasScale());
      if (r.w > 0 && !r.containsRect(whole)) box = box ? unite(*box, r) : r;
    }
    // A button's own label lies within it.
    if (!o->getComponent<engine::Button>()) todo.insert(todo.end(), o->children().begin(), o->children().end());
  }
  return box;
}

float overlapArea(const Rect& a, const Rect& b) {
  const float w = std::min(a.right(), b.right()) - std::max(a.x, b.x);
  const float h = std::min(a.top(), b.top()) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

void setRect(engine::Object& o, const Rect& r, const Rect& window) {
  auto* rt = o.getComponent<engine::RectTransform>();
  if (!rt) return;
  rt->setAnchor({0, 0});
  rt->pivot = {0, 0};
  rt->anchoredPosition = {r.x - window.x, r.y - window.y};
  rt->sizeDelta = {std::max(0.0f, r.w), std::max(0.0f, r.h)};
}
}  // namespace

engine::Object& addOutcomeDim(engine::Engine& e, engine::Object& root) {
  // Clear itself, but it takes the presses that would reach the board.
  engine::Object& dim = ui::makePanel(e, "OutcomeDim", root, {0, 0, 0, 0});
  for (const char* name : kStrips) {
    engine::Object& strip = e.createObject(name, &dim);
    strip.addComponent<engine::RectTransform>();
    strip.addComponent<engine::Image>().sprite = "backdrop";  // square corners, edge to edge
  }
  dim.setActive(false);
  return dim;
}

void OutcomePresentation::awake() {
  anim_ = object().getComponent<engine::Animator>();
  // The panels' dimming moves to the strips round the outcome's place.
  for (engine::Object* panel : {winPanel, gameOverPanel}) {
    auto* backdrop = panel ? panel->getComponent<engine::Image>() : nullptr;
    if (!backdrop || backdrop->color.a == 0) continue;
    if (dim)
      for (const char* name : kStrips)
        if (engine::Object* strip = dim->findChild(name)) strip->getComponent<engine::Image>()->color = backdrop->color;
    backdrop->color.a = 0;
  }
}

void OutcomePresentation::start() { looks_ = engine().findObjectOfExactType<PieceLooks>(); }

void OutcomePresentation::update() {
  if (!anim_) return;
  const bool won = anim_->consumeTrigger("LevelPassed");
  const bool lost = anim_->consumeTrigger("GameOver");
  const bool winShown = winPanel && winPanel->activeSelf();
  const bool lossShown = gameOverPanel && gameOverPanel->activeSelf();
  // Placed again when the window or the layout changes under it.
  if (winShown || lossShown) {
    if (placedAt_ != engine().ui().layoutVersion()) placeAround(winShown ? *winPanel : *gameOverPanel);
    return;
  }
  if (!won && !lost) return;
  // The panel waits for the pieces to play the outcome out (a while at most).
  const double now = engine().time();
  if (waitingSince_ < 0) waitingSince_ = now;
  const bool playedOut = !looks_ || looks_->outcomePlayedOut() || now - waitingSince_ >= kLongestWait;
  if (!playedOut) return;
  if (won && winPanel) show(*winPanel);
  else if (lost && gameOverPanel) show(*gameOverPanel);
}

void OutcomePresentation::show(engine::Object& panel) {
  // What it says is written before it is first drawn; its labels are no
  // wider than their words (with an em to spare), so that the panel can
  // stand beside the place it leaves clear.
  std::vector<engine::Object*> todo{&panel};
  while (!todo.empty()) {
    engine::Object* o = todo.back();
    todo.pop_back();
    if (auto* counter = o->getComponent<TurnCounter>()) counter->refresh();
    auto* label = o->getComponent<engine::Text>();
    auto* rt = o->getComponent<engine::RectTransform>();
    const bool onButton = o->getComponent<engine::Button>() || (o->parent() && o->parent()->getComponent<engine::Button>());
    if (label && rt && !onButton && !label->text.empty())
      rt->sizeDelta.x = std::min(rt->sizeDelta.x, inkWidth(*label) + 2 * label->fontSize);
    todo.insert(todo.end(), o->children().begin(), o->children().end());
  }
  if (dim) dim->setActive(true);
  panel.setActive(true);
  if (&panel == winPanel && gameOverPanel) gameOverPanel->setActive(false);
  placeAround(panel);
}

// Dims all but the outcome's place and moves the panel's buttons off it,
// as little as they need.
void OutcomePresentation::placeAround(engine::Object& panel) {
  engine::Engine& e = engine();
  placedAt_ = e.ui().layoutVersion();
  const engine::Screen& screen = e.ui().screen();
  const Rect window = screen.canvasRect();
  clear_.reset();
  const engine::Camera* cam = engine::mainCamera(e);
  if (looks_ && looks_->outcomeAt() && cam) {
    const engine::CameraProjection proj = cam->projection(screen);
    const engine::Vec3 at = *looks_->outcomeAt();
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    bool seen = true;
    for (int i = 0; i < 4 && seen; ++i) {
      Vec2 c;
      seen = proj.toCanvas({at.x + (i & 1 ? kClearAround : -kClearAround), 0, at.z + (i & 2 ? kClearAround : -kClearAround)},
                           screen, c);
      x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    if (seen) {
      // On whole pixels, so that the strips meet without a seam.
      const engine::Vec2 a = screen.toPixels({x0, y0}), b = screen.toPixels({x1, y1});
      const engine::Vec2 p = screen.toCanvas({std::round(a.x), std::round(a.y)});
      const engine::Vec2 q = screen.toCanvas({std::round(b.x), std::round(b.y)});
      clear_ = Rect{std::min(p.x, q.x), std::min(p.y, q.y), std::fabs(q.x - p.x), std::fabs(q.y - p.y)};
    }
  }
  if (dim) {
    // The clear place as far as it lies in the window.
    Rect c = clear_.value_or(Rect{window.x, window.y, 0, 0});
    const float x0 = std::clamp(c.x, window.x, window.right()), x1 = std::clamp(c.right(), window.x, window.right());
    const float y0 = std::clamp(c.y, window.y, window.top()), y1 = std::clamp(c.top(), window.y, window.top());
    c = {x0, y0, x1 - x0, y1 - y0};
    const std::array<Rect, 4> strips{
        Rect{window.x, window.y, window.w, c.y - window.y},             // below
        Rect{window.x, c.top(), window.w, window.top() - c.top()},      // above
        Rect{window.x, c.y, c.x - window.x, c.h},                       // left
        Rect{c.right(), c.y, window.right() - c.right(), c.h},          // right
    };
    for (std::size_t i = 0; i < strips.size(); ++i)
      if (engine::Object* s = dim->findChild(kStrips[i])) setRect(*s, strips[i], window);
  }
  auto* fit = panel.getComponent<ui::FitToWindow>();
  auto* rt = panel.getComponent<engine::RectTransform>();
  if (!fit || !rt) return;
  fit->moveHome({0, 0});
  fit->placeNow();
  const auto box = shownBox(panel);
  placedAt_ = e.ui().layoutVersion();
  if (!clear_ || !box || overlapArea(*box, *clear_) == 0) return;
  // Beside the clear place, or above or below it: the nearest that keeps the
  // buttons in the window and off the place, as the panel's own fitting
  // leaves them (it keeps what it holds in the window).
  const Rect& c = *clear_;
  std::array<Vec2, 4> shifts{Vec2{c.right() + kGap - box->x, 0}, Vec2{c.x - kGap - box->right(), 0},
                             Vec2{0, c.top() + kGap - box->y}, Vec2{0, c.y - kGap - box->top()}};
  // Nearest first (four of them: put in order by hand).
  auto far = [](Vec2 v) { return std::abs(v.x) + std::abs(v.y); };
  for (std::size_t i = 1; i < shifts.size(); ++i)
    for (std::size_t j = i; j > 0 && far(shifts[j]) < far(shifts[j - 1]); --j) std::swap(shifts[j], shifts[j - 1]);
  const Vec2 scale = rt->canvasScale();
  const float own = panel.localScale().x, outer = own != 0 && scale.y != 0 ? scale.y / own : 1;
  std::optional<Vec2> best;
  float leastOver = overlapArea(*box, c);
  for (const Vec2& shift : shifts) {
    fit->moveHome({shift.x / outer, shift.y / outer});
    fit->placeNow();
    const auto moved = shownBox(panel);
    if (!moved) continue;
    const bool inside = moved->x >= window.x && moved->right() <= window.right() && moved->y >= window.y &&
                        moved->top() <= window.top();
    const float over = overlapArea(*moved, c);
    if (inside && over == 0) {
      best.reset();
      leastOver = 0;
      break;
    }
    if (inside && over < leastOver) leastOver = over, best = shift;
  }
  // None clears it: the one that covers it least.
  if (leastOver > 0) {
    const Vec2 home = best.value_or(Vec2{0, 0});
    fit->moveHome({home.x / outer, home.y / outer});
    fit->placeNow();
  }
  // Its own moves are no reason to place it again.
  placedAt_ = e.ui().layoutVersion();
}

}  // namespace sandtomb
