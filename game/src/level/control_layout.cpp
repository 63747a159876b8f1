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

constexpr float kMargin = 20;     // between the window's edges and the controls
constexpr float kGap = 14;        // between the controls of a group
constexpr float kClearance = 18;  // between the board and the controls
constexpr float kEdge = 0.012f;   // between the board and the window's edges, of its short side
constexpr float kWallTop = 6;     // the walls' caps stand this high
constexpr float kPieceTop = 11;   // and the tallest mummy's crown this high
// Larger controls are worth a board at most this much smaller.
constexpr float kKeepBoard = 0.92f;
constexpr float kZooms[] = {1.3f, 1.15f, 1.0f, 0.85f, 0.7f};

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
  // A control's size at this zoom, grown where needed to the touch target.
  Vec2 of(const char* name) const {
    const ControlPlace* p = controlPlace(name);
    const bool sign = std::string_view(name) == "LevelNumber";
    const float k = p->scale * zoom;
    if (sign) {
      // Its title stays legible on a small screen: a quarter of a touch target high.
      const float grow = legibleSign ? std::max(1.0f, minTarget / 4 / (kSignTitleText * k)) : 1.0f;
      return kSignBlock * (k * grow);
    }
    const Vec2 s = p->size * k;
    return s * std::max(1.0f, minTarget / std::min(s.x, s.y));
  }
};

// Items laid one after another, across (a row) or down (a column), aligned
// to the side of the group nearest its corner.
Group line(Vec2 anchor, bool across, const std::vector<std::pair<const char*, Vec2>>& parts) {
  Group g;
  g.anchor = anchor;
  for (auto& [name, size] : parts) {
    if (across) {
      g.w += (g.items.empty() ? 0 : kGap) + size.x;
      g.h = std::max(g.h, size.y);
    } else {
      g.h += (g.items.empty() ? 0 : kGap) + size.y;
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
      at += it.rect.w + kGap;
    } else {
      at -= it.rect.h;
      it.rect.y = at;
      it.rect.x = anchor.x > 0 ? g.w - it.rect.w : 0;
      at -= kGap;
    }
  }
  return g;
}

// A cross whose every control stands on the side of it that its step goes
// towards on the screen.
Group directionPad(const Sizes& s) {
  const float a = s.of("ButtonUp").x, step = a + kGap;
  Group g;
  g.anchor = {0, 0};
  g.w = g.h = 3 * a + 2 * kGap;
  for (const Direction& d : kDirections) {
    const float x = d.screen == 'L' ? 0 : d.screen == 'R' ? 2 * step : step;
    const float y = d.screen == 'D' ? 0 : d.screen == 'U' ? 2 * step : step;
    g.items.push_back({d.control, {x, y, a, a}});
  }
  return g;
}

// The four groups, each as a row or a column as `shape`'s bits say.
std::array<Group, 4> groups(const Sizes& s, unsigned shape, bool withPause) {
  std::vector<std::pair<const char*, Vec2>> menu;
  if (withPause) menu.push_back({"Pause", s.of("Pause")});
  menu.push_back({"Reset Maze", s.of("Reset Maze")});
  menu.push_back({"Main Menu", s.of("Main Menu")});
  const bool actionsAcross = shape & 1, menuAcross = shape & 2, signAcross = shape & 4;
  std::vector<std::pair<const char*, Vec2>> sign{{"LevelNumber", s.of("LevelNumber")},
                                                 {"ButtonCamera", s.of("ButtonCamera")},
                                                 {"ButtonHint", s.of("ButtonHint")},
                                                 {"ButtonThreat", s.of("ButtonThreat")}};
  // Along a row the sign keeps to the corner.
  if (signAcross) std::reverse(sign.begin(), sign.end());
  return {directionPad(s),
          line({1, 0}, actionsAcross,
               {{"ButtonUndo", s.of("ButtonUndo")}, {"ButtonRedo", s.of("ButtonRedo")}, {"ButtonStand", s.of("ButtonStand")}}),
          line({0, 1}, menuAcross, menu), line({1, 1}, signAcross, sign)};
}

Rect placeInWindow(const Group& g, const Rect& window) {
  const float x = g.anchor.x > 0 ? window.right() - kMargin - g.w : window.x + kMargin;
  const float y = g.anchor.y > 0 ? window.top() - kMargin - g.h : window.y + kMargin;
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
    return p1 <= r0 || r1 <= p0;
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
Choice bestFit(const Outline& outline, const Rect& window, const std::array<Group, 4>& gs) {
  const Rect& picture = outline.picture;
  std::array<Rect, 4> placed;
  for (std::size_t i = 0; i < gs.size(); ++i) placed[i] = placeInWindow(gs[i], window);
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
  for (std::size_t i = 0; i < placed.size(); ++i)
    for (std::size_t j = i + 1; j < placed.size(); ++j) best.clash = best.clash || placed[i].overlaps(placed[j]);
  for (float l : lefts)
    for (float r : rights)
      for (float b : bottoms)
        for (float t : tops) {
          const float edgeGap = kEdge * std::min(window.w, window.h);
          auto inset = [&](float edge, float windowEdge) { return edge == windowEdge ? edgeGap : kClearance; };
          const Rect free{l + inset(l, window.x), b + inset(b, window.y), 0, 0};
          Rect v{free.x, free.y, r - inset(r, window.right()) - free.x, t - inset(t, window.top()) - free.y};
          if (v.w <= 0 || v.h <= 0) continue;
          const Rect fitted = engine::fitPicture(picture, v);
          const float scale = fitted.w / picture.w;
          if (scale <= best.scale) continue;
          // The board may reach past a group's edge where its outline leaves
          // the corner empty (a tilted view's far corners), never under it.
          std::vector<Vec2> hull;
          for (Vec2 c : outline.corners)
            hull.push_back({fitted.x + (c.x - picture.x) * scale, fitted.y + (c.y - picture.y) * scale});
          hull = convexHull(std::move(hull));
          if (std::any_of(placed.begin(), placed.end(), [&](const Rect& p) {
                return meets(hull, {p.x - kClearance, p.y - kClearance, p.w + 2 * kClearance, p.h + 2 * kClearance});
              }))
            continue;
          if (scale > best.scale) {
            best.scale = scale;
            best.viewport = v;
            best.board = fitted;
          }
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
  v.boxMin = {kBig, 0, kBig};
  v.boxMax = {-kBig, kWallTop, -kBig};
  bool any = false;
  for (engine::Object* o : e.allActiveObjects()) {
    if (o->tag() != "block" && o->tag() != "blockwin") continue;
    const engine::Vec3 p = o->position();
    constexpr float half = 5;
    v.boxMin = {std::min(v.boxMin.x, p.x - half), 0, std::min(v.boxMin.z, p.z - half)};
    v.boxMax = {std::max(v.boxMax.x, p.x + half), kWallTop, std::max(v.boxMax.z, p.z + half)};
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
    for (int i = 0; i < 8; ++i) {
      const engine::Vec3 c = p.toCamera({i & 1 ? view.boxMax.x : view.boxMin.x, i & 2 ? kPieceTop : 0.0f,
                                         i & 4 ? view.boxMax.z : view.boxMin.z});
      if (c.z > view.nearPlane) outline.corners.push_back({c.x / c.z, c.y / c.z});
    }
  }
  std::vector<std::pair<float, Choice>> byZoom;
  float top = 0;
  // A sign grown to be read where everything still fits; else the sign as it is.
  for (const bool legibleSign : {true, false}) {
    byZoom.clear();
    for (float zoom : kZooms) {
      const Sizes sizes{zoom, screen.minTarget(), legibleSign};
      Choice best;
      for (unsigned shape = 0; shape < 8; ++shape) {
        Choice c = bestFit(outline, window, groups(sizes, shape, withPause));
        if (c.clash < best.clash || (c.clash == best.clash && c.scale > best.scale)) best = std::move(c);
      }
      if (!best.clash) top = std::max(top, best.scale);
      byZoom.emplace_back(zoom, std::move(best));
    }
    if (top > 0) break;
  }
  // The largest controls whose board is nearly as large as it can be; when
  // the groups clash at every size, the smallest.
  auto chosen = std::find_if(byZoom.begin(), byZoom.end(),
                             [&](const auto& z) { return !z.second.clash && z.second.scale >= kKeepBoard * top; });
  if (chosen == byZoom.end()) chosen = std::prev(byZoom.end());
  const Choice& c = chosen->second;
  LevelLayout out;
  out.zoom = chosen->first;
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
