#include "game/level/control_layout.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "engine/ui.h"
#include "game/input/directions.h"

namespace sandtomb {

namespace {

using engine::Rect;
using engine::Vec2;

// Spaces, in canvas units of a 1920 by 1080 window. On the screen they grow
// with the window's long side alone: a window that grows either way leaves
// the board as much room or more.
struct Spacing {
  float margin = 15;     // between the window's edges and the controls
  float gap = 12;        // between the controls of a group
  float clearance = 12;  // between the board and the controls
  static Spacing of(const engine::Screen& screen) {
    const float k = static_cast<float>(std::max(screen.width, screen.height)) / 1920 / screen.scale();
    const Spacing base;
    return {base.margin * k, base.gap * k, base.clearance * k};
  }
};
constexpr float kEdge = 0.012f;   // between the board and the window's edges, of its short side
constexpr float kWallTop = 6;     // the walls' caps stand this high
constexpr float kPieceTop = 11;   // and the tallest mummy's crown this high,
constexpr float kCrownInset = 3;  // 3 in from its cell's edge
// Larger controls are worth a board at most this much smaller.
constexpr float kKeepBoard = 0.999f;
constexpr float kZooms[] = {1.3f, 1.15f, 1.0f, 0.85f, 0.7f};
// A board whose pieces would reach a group may be made this much smaller in its room.
constexpr float kLeastShrink = 0.7f;

// A group of controls kept together in one corner of the window.
struct Item {
  const char* name;
  Rect rect;  // from the group's bottom-left corner
};
struct Group {
  float w = 0, h = 0;
  Vec2 anchor;  // the window corner, (0 or 1, 0 or 1)
  std::vector<Item> items;
};

struct Sizes {
  float zoom, minTarget;
  bool legibleSign;
  Spacing space;
  float signTarget;  // the comfortable touch target, by which the sign's title is read
  // A control's size at this zoom, grown where needed to the touch target.
  Vec2 of(const char* name) const {
    const ControlPlace* p = controlPlace(name);
    const bool sign = std::string_view(name) == "LevelNumber";
    const float k = p->scale * zoom;
    if (sign) {
      // Its title stays legible on a small screen: a quarter of a touch target high.
      const float grow = legibleSign ? std::max(1.0f, signTarget / 4 / (kSignTitleText * k)) : 1.0f;
      return kSignBlock * (k * grow);
    }
    const Vec2 s = p->size * k;
    return s * std::max(1.0f, minTarget / std::min(s.x, s.y));
  }
};

// Items laid one after another, across (a row) or down (a column), aligned
// to the side of the group nearest its corner.
Group line(Vec2 anchor, bool across, const std::vector<std::pair<const char*, Vec2>>& parts, float gap) {
  Group g;
  g.anchor = anchor;
  for (auto& [name, size] : parts) {
    if (across) {
      g.w += (g.items.empty() ? 0 : gap) + size.x;
      g.h = std::max(g.h, size.y);
    } else {
      g.h += (g.items.empty() ? 0 : gap) + size.y;
      g.w = std::max(g.w, size.x);
    }
    g.items.push_back({name, {0, 0, size.x, size.y}});
  }
  // Rows run from the left, columns from the top.
  float at = across ? 0 : g.h;
  for (Item& it : g.items) {
    if (across) {
      it.rect.x = at;
      it.rect.y = anchor.y > 0 ? g.h - it.rect.h : 0;
      at += it.rect.w + gap;
    } else {
      at -= it.rect.h;
      it.rect.y = at;
      it.rect.x = anchor.x > 0 ? g.w - it.rect.w : 0;
      at -= gap;
    }
  }
  return g;
}

// The direction controls, each on the side of the group that its step goes
// towards on the screen: a cross, or (where height is short, upright) the
// arrow keys' block, the screen's Up over the other three.
Group directionPad(const Sizes& s, bool flat) {
  const float gap = s.space.gap;
  const float a = s.of("ButtonUp").x, step = a + gap;
  Group g;
  g.anchor = {0, 0};
  g.w = 3 * a + 2 * gap;
  g.h = flat ? 2 * a + gap : g.w;
  for (const Direction& d : kDirections) {
    const float x = d.screen == 'L' ? 0 : d.screen == 'R' ? 2 * step : step;
    const float y = flat ? (d.screen == 'U' ? step : 0) : d.screen == 'D' ? 0 : d.screen == 'U' ? 2 * step : step;
    g.items.push_back({d.control, {x, y, a, a}});
  }
  return g;
}

// Two groups side by side in one corner, aligned to its edge.
Group beside(const Group& left, const Group& right, float gap) {
  Group g;
  g.anchor = right.anchor;
  g.w = left.w + gap + right.w;
  g.h = std::max(left.h, right.h);
  for (const Group* part : {&left, &right})
    for (Item it : part->items) {
      it.rect.x += part == &right ? left.w + gap : 0;
      it.rect.y += g.anchor.y > 0 ? g.h - part->h : 0;
      g.items.push_back(it);
    }
  return g;
}

// The four corner groups, as `shape`'s bits say: the actions, the menu and
// the sign each as a row or a column; the direction controls as a cross or
// a block of two rows; the menu in its top corner, or beside the actions at
// the bottom (the pause control alone on top), which leaves an upright
// window's top to the sign alone; and the sign in the top right corner, or
// in the top left over the direction controls (a window on its side whose
// width is short for the board: the widest groups share a side); and, with
// the menu at the bottom, the view's and the assists' controls in a block
// of two rows with the pause control in the top left, the sign alone in the
// top right (an upright window's top holds them all in two rows).
constexpr unsigned kShapes = 128, kSignLeft = 32, kBlockOnTop = 64;
// The shapes that make sense: the block on top goes with the menu at the
// bottom and the sign in its usual corner.
bool usable(unsigned shape) { return !(shape & kBlockOnTop) || ((shape & 16) && !(shape & kSignLeft)); }
// The sign leaves its usual corner for a board larger by this much.
constexpr float kWorthMoving = 1.01f;
std::array<Group, 4> groups(const Sizes& s, unsigned shape, bool withPause) {
  const bool actionsAcross = shape & 1, menuAcross = shape & 2, signAcross = shape & 4, flatPad = shape & 8,
             menuLow = shape & 16, signLeft = shape & kSignLeft;
  std::vector<std::pair<const char*, Vec2>> menu, pause;
  if (withPause) (menuLow ? pause : menu).push_back({"Pause", s.of("Pause")});
  menu.push_back({"Reset Maze", s.of("Reset Maze")});
  menu.push_back({"Main Menu", s.of("Main Menu")});
  const float gap = s.space.gap;
  Group actions = line({1, 0}, actionsAcross,
                       {{"ButtonUndo", s.of("ButtonUndo")}, {"ButtonRedo", s.of("ButtonRedo")},
                        {"ButtonStand", s.of("ButtonStand")}},
                       gap);
  const Vec2 signCorner{signLeft ? 0.0f : 1.0f, 1}, menuCorner{signLeft ? 1.0f : 0.0f, 1};
  // The sign keeps to its corner, the view's and the assists' controls
  // inwards of it (or under it).
  std::vector<std::pair<const char*, Vec2>> sign{{"LevelNumber", s.of("LevelNumber")},
                                                 {"ButtonCamera", s.of("ButtonCamera")},
                                                 {"ButtonHint", s.of("ButtonHint")},
                                                 {"ButtonThreat", s.of("ButtonThreat")}};
  if (signAcross && !signLeft) std::reverse(sign.begin(), sign.end());
  Group top[2] = {line(menuCorner, menuAcross, menuLow ? pause : menu, gap), line(signCorner, signAcross, sign, gap)};
  if (shape & kBlockOnTop) {
    auto column = [&](std::vector<std::pair<const char*, Vec2>> parts) { return line({0, 1}, false, parts, gap); };
    std::vector<std::pair<const char*, Vec2>> first{{"ButtonHint", s.of("ButtonHint")}};
    if (withPause) first.insert(first.begin(), {"Pause", s.of("Pause")});
    top[0] = beside(column(first), column({{"ButtonCamera", s.of("ButtonCamera")}, {"ButtonThreat", s.of("ButtonThreat")}}), gap);
    top[1] = line(signCorner, false, {{"LevelNumber", s.of("LevelNumber")}}, gap);
  }
  if (signLeft) std::swap(top[0], top[1]);
  return {directionPad(s, flatPad), menuLow ? beside(line({1, 0}, menuAcross, menu, gap), actions, gap) : actions,
          top[0], top[1]};
}

// A group in its corner; one with nothing in it takes no room, not even the margin.
Rect placeInWindow(const Group& g, const Rect& window, float windowMargin) {
  const float margin = g.items.empty() ? 0 : windowMargin;
  const float x = g.anchor.x > 0 ? window.right() - margin - g.w : window.x + margin;
  const float y = g.anchor.y > 0 ? window.top() - margin - g.h : window.y + margin;
  return {x, y, g.w, g.h};
}

// The board's outline as the camera sees it: the corners of its box, up to
// the height of a mummy's head, in tangent units, and their convex hull once
// the picture is fitted.
struct Outline {
  Rect picture;                  // the box to the walls' tops, which the camera frames
  std::vector<Vec2> corners;     // the taller box's corners
};

float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

std::vector<Vec2> convexHull(std::vector<Vec2> p) {
  std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<Vec2> h(2 * p.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  h.resize(k > 1 ? k - 1 : k);
  return h;
}

// A convex polygon and a rectangle meet unless an axis of either parts them.
bool meets(const std::vector<Vec2>& poly, const Rect& r) {
  auto apart = [&](Vec2 axis) {
    float p0 = 1e30f, p1 = -1e30f, r0 = 1e30f, r1 = -1e30f;
    for (Vec2 v : poly) {
      const float d = v.x * axis.x + v.y * axis.y;
      p0 = std::min(p0, d);
      p1 = std::max(p1, d);
    }
    for (Vec2 v : {Vec2{r.x, r.y}, Vec2{r.right(), r.y}, Vec2{r.x, r.top()}, Vec2{r.right(), r.top()}}) {
      const float d = v.x * axis.x + v.y * axis.y;
      r0 = std::min(r0, d);
      r1 = std::max(r1, d);
    }
    // Touching is not meeting, to a rounding error.
    constexpr float kTouch = 0.01f;
    return p1 <= r0 + kTouch || r1 <= p0 + kTouch;
  };
  if (apart({1, 0}) || apart({0, 1})) return false;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    if (apart({a.y - b.y, b.x - a.x})) return false;
  }
  return true;
}

struct Choice {
  bool clash = true;  // two groups overlap: only when nothing else fits
  float scale = -1;   // of the board's picture
  Rect viewport, board;
  std::array<Group, 4> groups;
  std::array<Rect, 4> placed;
};

// The largest free rectangle between the corner groups that the board's
// picture fills best: its sides lie on the window's edges or the groups'.
Choice bestFit(const Outline& outline, const Rect& window, const std::array<Group, 4>& gs, const Spacing& space) {
  const float clearance = space.clearance;
  const Rect& picture = outline.picture;
  std::array<Rect, 4> placed;
  for (std::size_t i = 0; i < gs.size(); ++i) placed[i] = placeInWindow(gs[i], window, space.margin);
  const Rect& bl = placed[0];
  const Rect& br = placed[1];
  const Rect& tl = placed[2];
  const Rect& tr = placed[3];
  const float lefts[] = {window.x, tl.right(), bl.right()};
  const float rights[] = {window.right(), tr.x, br.x};
  const float bottoms[] = {window.y, bl.top(), br.top()};
  const float tops[] = {window.top(), tl.y, tr.y};
  Choice best;
  best.clash = false;
  // Groups that overlap, or one that does not fit in the window, clash.
  for (std::size_t i = 0; i < placed.size(); ++i) {
    best.clash = best.clash || !window.containsRect(placed[i]);
    for (std::size_t j = i + 1; j < placed.size(); ++j) best.clash = best.clash || placed[i].overlaps(placed[j]);
  }
  // The board may reach past a group's edge where its outline leaves the
  // corner empty (a tilted view's far corners), never under it.
  auto clear = [&](const Rect& fitted, float scale) {
    std::vector<Vec2> hull;
    for (Vec2 c : outline.corners)
      hull.push_back({fitted.x + (c.x - picture.x) * scale, fitted.y + (c.y - picture.y) * scale});
    hull = convexHull(std::move(hull));
    for (std::size_t i = 0; i < gs.size(); ++i) {
      const Rect& p = placed[i];
      if (!gs[i].items.empty() &&
          meets(hull, {p.x - clearance, p.y - clearance, p.w + 2 * clearance, p.h + 2 * clearance}))
        return false;
    }
    return true;
  };
  for (float l : lefts)
    for (float r : rights)
      for (float b : bottoms)
        for (float t : tops) {
          const float edgeGap = kEdge * std::min(window.w, window.h);
          auto inset = [&](float edge, float windowEdge) { return edge == windowEdge ? edgeGap : clearance; };
          const Rect free{l + inset(l, window.x), b + inset(b, window.y), 0, 0};
          const Rect room{free.x, free.y, r - inset(r, window.right()) - free.x, t - inset(t, window.top()) - free.y};
          if (room.w <= 0 || room.h <= 0) continue;
          // The picture as large as the room allows; where the pieces'
          // outline would reach a group, as much smaller as it must be, in
          // the middle of the room.
          const Vec2 mid = room.center();
          auto shrunk = [&](float k) { return Rect{mid.x - room.w * k / 2, mid.y - room.h * k / 2, room.w * k, room.h * k}; };
          auto scaleIn = [&](const Rect& v) { return engine::fitPicture(picture, v).w / picture.w; };
          float k = 1;
          if (scaleIn(room) <= best.scale) continue;
          if (!clear(engine::fitPicture(picture, room), scaleIn(room))) {
            float lo = kLeastShrink, hi = 1;
            if (!clear(engine::fitPicture(picture, shrunk(lo)), scaleIn(shrunk(lo)))) continue;
            for (int i = 0; i < 14; ++i) {
              const float m = (lo + hi) / 2;
              (clear(engine::fitPicture(picture, shrunk(m)), scaleIn(shrunk(m))) ? lo : hi) = m;
            }
            k = lo;
          }
          const Rect v = shrunk(k);
          const float scale = scaleIn(v);
          if (scale <= best.scale) continue;
          best.scale = scale;
          best.viewport = best.board = engine::fitPicture(picture, v);
          // As near the window's middle as the room lets it be.
          const Vec2 c = window.center();
          const float w = best.board.w, h = best.board.h;
          const Rect centred{std::clamp(c.x, room.x + w / 2, room.right() - w / 2) - w / 2,
                             std::clamp(c.y, room.y + h / 2, room.top() - h / 2) - h / 2, w, h};
          if (clear(centred, scale)) best.viewport = best.board = centred;
        }
  best.groups = gs;
  best.placed = placed;
  return best;
}

}  // namespace

const ControlPlace* controlPlace(std::string_view name) {
  for (const ControlPlace& c : kControlLayout)
    if (c.name == name) return &c;
  return nullptr;
}

const PlacedControl* LevelLayout::find(std::string_view name) const {
  for (const PlacedControl& c : controls)
    if (c.name == name) return &c;
  return nullptr;
}

std::optional<BoardView> boardViewOf(const engine::Engine& e) {
  const engine::Camera* cam = engine::mainCamera(e);
  if (!cam) return std::nullopt;
  BoardView v;
  constexpr float kBig = std::numeric_limits<float>::max();
  v.boxMin = v.cellsMin = {kBig, 0, kBig};
  v.boxMax = v.cellsMax = {-kBig, kWallTop, -kBig};
  bool any = false;
  auto take = [](engine::Vec3& lo, engine::Vec3& hi, engine::Vec3 p) {
    constexpr float half = 5;
    lo = {std::min(lo.x, p.x - half), 0, std::min(lo.z, p.z - half)};
    hi = {std::max(hi.x, p.x + half), kWallTop, std::max(hi.z, p.z + half)};
  };
  for (engine::Object* o : e.allActiveObjects()) {
    if (o->tag() != "block" && o->tag() != "blockwin") continue;
    take(v.boxMin, v.boxMax, o->position());
    if (o->tag() == "block") take(v.cellsMin, v.cellsMax, o->position());
    any = true;
  }
  if (!any) return std::nullopt;
  // The outer walls' caps stand a little beyond the cells.
  constexpr float kWallOverhang = 1;
  v.boxMin = v.boxMin - engine::Vec3{kWallOverhang, 0, kWallOverhang};
  v.boxMax = v.boxMax + engine::Vec3{kWallOverhang, 0, kWallOverhang};
  v.rotation = cam->object().worldRotation();
  v.eye = cam->eye();
  v.nearPlane = cam->nearFromEye();
  return v;
}

LevelLayout layOutLevel(const engine::Screen& screen, const BoardView& view, bool withPause) {
  const Rect window = screen.canvasRect();
  Outline outline;
  outline.picture =
      engine::pictureBounds(view.rotation, view.eye, view.boxMin, view.boxMax, view.nearPlane).value_or(Rect{0, 0, 1, 1});
  const Rect& picture = outline.picture;
  {
    engine::CameraProjection p;
    p.rotation = view.rotation;
    p.eye = view.eye;
    // The box's floor and the walls' caps at its edges; the pieces' tops
    // stand over the cells (the exit's slot is reached only by a win), a
    // piece's half width from their middles.
    for (int i = 0; i < 12; ++i) {
      const bool crown = i >= 8;
      const engine::Vec3 lo = crown ? view.cellsMin + engine::Vec3{kCrownInset, 0, kCrownInset} : view.boxMin;
      const engine::Vec3 hi = crown ? view.cellsMax - engine::Vec3{kCrownInset, 0, kCrownInset} : view.boxMax;
      const float height = i < 4 ? 0.0f : crown ? kPieceTop : kWallTop;
      const engine::Vec3 c = p.toCamera({i & 1 ? hi.x : lo.x, height, i & 2 ? hi.z : lo.z});
      if (c.z > view.nearPlane) outline.corners.push_back({c.x / c.z, c.y / c.z});
    }
  }
  // The controls' sizes for a touch target: the largest whose board is
  // nearly as large as it can be; when the groups clash at every size, the
  // smallest.
  auto arrange = [&](float target, bool signMayMove) {
    std::vector<std::pair<float, Choice>> byZoom;
    float top = 0;
    // A sign grown to be read where everything still fits; else the sign as it is.
    for (const bool legibleSign : {true, false}) {
      byZoom.clear();
      for (float zoom : kZooms) {
        const Sizes sizes{zoom, target, legibleSign, Spacing::of(screen), screen.minTarget()};
        Choice best;
        for (unsigned shape = 0; shape < kShapes; ++shape) {
          if (!usable(shape) || ((shape & kSignLeft) && !signMayMove)) continue;
          Choice c = bestFit(outline, window, groups(sizes, shape, withPause), sizes.space);
          if (c.clash < best.clash || (c.clash == best.clash && c.scale > best.scale)) best = std::move(c);
        }
        if (!best.clash) top = std::max(top, best.scale);
        byZoom.emplace_back(zoom, std::move(best));
      }
      if (top > 0) break;
    }
    auto chosen = std::find_if(byZoom.begin(), byZoom.end(),
                               [&](const auto& z) { return !z.second.clash && z.second.scale >= kKeepBoard * top; });
    return std::pair{chosen == byZoom.end() ? byZoom.back() : *chosen, top};
  };
  // The sign leaves its usual corner only where that makes the board clearly larger.
  const float target = screen.minTarget() * kLeastTargetShare;
  auto [chosen, top] = arrange(target, false);
  if (auto [moved, movedTop] = arrange(target, true); movedTop > top * kWorthMoving || (top == 0 && movedTop > 0))
    chosen = std::move(moved);
  const Choice& c = chosen.second;
  LevelLayout out;
  out.zoom = chosen.first;
  out.viewport = c.scale > 0 ? c.viewport : window;
  out.board = c.scale > 0 ? c.board : engine::fitPicture(picture, window);
  for (std::size_t i = 0; i < c.groups.size(); ++i)
    for (const Item& it : c.groups[i].items)
      out.controls.push_back(
          {it.name, {c.placed[i].x + it.rect.x, c.placed[i].y + it.rect.y, it.rect.w, it.rect.h}, c.groups[i].anchor});
  return out;
}

void applyLevelLayout(engine::Engine& e, const LevelLayout& layout, const BoardView& view, engine::Object* pause) {
  const Rect window = e.ui().screen().canvasRect();
  for (const PlacedControl& c : layout.controls) {
    engine::Object* o = c.name == std::string_view("Pause") ? pause : e.find(c.name);
    auto* rt = o ? o->getComponent<engine::RectTransform>() : nullptr;
    const ControlPlace* place = controlPlace(c.name);
    if (!rt || !place) continue;
    const bool sign = c.name == "LevelNumber";
    // The sign's own line is the top of its block; its title and turns hang under it.
    const Vec2 base = place->size;
    const float k = c.rect.w / base.x;
    Rect r = c.rect;
    if (sign) r = {r.x, r.top() - base.y * k, r.w, base.y * k};
    o->setLocalScale({k, k, k});
    rt->setAnchor(c.anchor);
    rt->pivot = c.anchor;
    rt->sizeDelta = base;
    rt->anchoredPosition = {r.x + c.anchor.x * r.w - (window.x + c.anchor.x * window.w),
                            r.y + c.anchor.y * r.h - (window.y + c.anchor.y * window.h)};
  }
  if (engine::Camera* cam = engine::mainCamera(e)) cam->framing = engine::Camera::Framing{view.boxMin, view.boxMax, layout.viewport};
}

SignTitle signTitle(const engine::FontFace& face, std::string_view title) {
  const engine::Vec2 name = controlPlace("LevelNumber")->size;
  return {engine::fitText(face, title, kSignTitleBox.x, kSignTitleBox.y, kSignTitleText, kSignTitleSmallest),
          engine::fitText(face, title, name.x, name.y, kSignNameText, kSignTitleSmallest)};
}

std::vector<CellPicture> cellPictures(const engine::Engine& e) {
  std::vector<CellPicture> out;
  const engine::Camera* cam = engine::mainCamera(e);
  if (!cam) return out;
  const engine::Screen& screen = e.ui().screen();
  const engine::CameraProjection proj = cam->projection(screen);
  for (engine::Object* o : e.allActiveObjects()) {
    if (o->tag() != "block" && o->tag() != "blockwin") continue;
    const engine::Vec3 p = o->position();
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    bool seen = true;
    for (int i = 0; i < 4; ++i) {
      Vec2 c;
      seen = seen && proj.toCanvas({p.x + (i & 1 ? 5.0f : -5.0f), 0, p.z + (i & 2 ? 5.0f : -5.0f)}, screen, c);
      x0 = std::min(x0, c.x);
      x1 = std::max(x1, c.x);
      y0 = std::min(y0, c.y);
      y1 = std::max(y1, c.y);
    }
    if (seen) out.push_back({o->name(), {x0, y0, x1 - x0, y1 - y0}});
  }
  return out;
}

}  // namespace sandtomb
