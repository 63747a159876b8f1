#include "ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui.h"
#include "game/ui/palette.h"
#include "gl_util.h"
#include "meshes.h"
#include "panel_pictures.h"
#include "presentation.h"

namespace sandtomb::frontend {

namespace {
// The attribute offsets in init and the order in vertex must agree with this; it also turns list
// lengths into vertex counts.
constexpr int kFloats = 8;  // position, atlas position, colour
constexpr float kPi = std::numbers::pi_v<float>;

// Maps pixels to clip space: in a window 1000 wide, x = 250 becomes 0.25 * 2 - 1 = -0.5.
const char* kVertex = R"(#version 300 es
layout(location=0) in vec2 aPos;
layout(location=1) in vec2 aUv;
layout(location=2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes carry their own soft edges in their vertices' alpha, so they cost
// a software renderer next to nothing a pixel; only glyphs read the atlas.
const char* kShapeFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The atlas has one channel, so its red value is the glyph's coverage and scales the alpha.
const char* kTextFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r); }
)";

engine::Color withAlpha(engine::Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
using namespace palette;
engine::Color mix(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}
engine::Color scaled(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The weights add up to 1, so white gives 1; text compares the result with 0.5 to choose its halo.
float luminance(engine::Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// One non-interactable group on the object or an ancestor is enough to disable it.
bool groupsInteractable(const engine::Object& o) {
  for (const engine::Object* p = &o; p; p = p->parent())
    if (auto* g = p->getComponent<engine::CanvasGroup>(); g && !g->interactable) return false;
  return true;
}
}  // namespace

bool UiRenderer::init(TextAtlas* atlas) {
  atlas_ = atlas;
  shapeProgram_ = buildProgram(kVertex, kShapeFragment, "interface shapes");
  textProgram_ = buildProgram(kVertex, kTextFragment, "interface text");
  if (!shapeProgram_ || !textProgram_) return false;
  uShapeScreen_ = glGetUniformLocation(shapeProgram_, "uScreen");
  uTextScreen_ = glGetUniformLocation(textProgram_, "uScreen");
  uAtlas_ = glGetUniformLocation(textProgram_, "uAtlas");
  glGenVertexArrays(2, vao_);
  glGenBuffers(2, vbo_);
  for (int i = 0; i < 2; ++i) {
    glBindVertexArray(vao_[i]);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_[i]);
    const GLsizei stride = kFloats * sizeof(float);
    auto attr = [&](GLuint at, int n, int off) {
      glEnableVertexAttribArray(at);
      glVertexAttribPointer(at, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(static_cast<std::size_t>(off) * sizeof(float)));
    };
    attr(0, 2, 0);
    attr(1, 2, 2);
    attr(2, 4, 4);
  }
  glBindVertexArray(0);
  return true;
}

void UiRenderer::shutdown() {
  glDeleteBuffers(2, vbo_);
  glDeleteVertexArrays(2, vao_);
  glDeleteProgram(shapeProgram_);
  glDeleteProgram(textProgram_);
}

void UiRenderer::vertex(std::vector<float>& out, float x, float y, float u, float v, engine::Color c) {
  out.insert(out.end(), {x, y, u, v, c.r, c.g, c.b, c.a});
}

// Call this before appending the shape's vertices: closeBatch cuts at the current list lengths, so
// vertices added earlier would land under the text.
void UiRenderer::openShape(float x0, float y0, float x1, float y1) {
  const engine::Rect box{x0, y0, x1 - x0, y1 - y0};
  // A shape over text already in the batch must be drawn after that text.
  if (std::any_of(batchText_.begin(), batchText_.end(), [&](const engine::Rect& t) { return t.overlaps(box); }))
    closeBatch();
}

// Relies on batches_ holding at least one entry, which prepare seeds. An empty batch is kept open
// rather than closed.
void UiRenderer::closeBatch() {
  Batch& b = batches_.back();
  b.shapeCount = shapes_.size() / kFloats - b.shapeFirst;
  b.textCount = texts_.size() / kFloats - b.textFirst;
  if (b.shapeCount == 0 && b.textCount == 0) return;
  // The next batch starts where the lists now end. The push can move the vector's storage, so b
  // must not be used after it.
  batches_.push_back({shapes_.size() / kFloats, 0, texts_.size() / kFloats, 0});
  // Shapes from here on belong to a later batch and are drawn over this text anyway, so its boxes
  // no longer matter.
  batchText_.clear();
}

// Bands of a rounded box between distances from its edge (negative inside):
// rings of points at each distance with their own alpha, joined by strips,
// and the innermost filled when `fill`. The outermost and innermost rings sit
// half a pixel beyond the solid part at alpha 0, which smooths the edge.
void UiRenderer::bands(float x, float y, float w, float h, float radius, const float* dist, const float* alpha, int n,
                       bool fill, engine::Color c) {
  if (w <= 0 || h <= 0 || c.a <= 0) return;
  // Distances run from outermost to innermost, so the last one is the deepest.
  const float deepest = -dist[n - 1];
  // The radius is raised to the deepest band so that the inner corner arcs don't shrink below
  // zero, then held to half the shorter side so that corners don't cross. A radius of 4 with a
  // deepest band of 6.5 becomes 6.5 if the box has room.
  const float r = std::min(std::max(radius, deepest), std::min(w, h) / 2);
  // Bigger corners get more segments: radius 16 gives 4 * 1.2 = 4.8, so 4; radius 100 gives 12,
  // cut to 8.
  const int seg = std::clamp(static_cast<int>(std::sqrt(r) * 1.2f), 1, 8);
  // Corner centres go counter-clockwise from the top right, matching the angles in at.
  const float cx[4] = {x + w - r, x + r, x + r, x + w - r}, cy[4] = {y + h - r, y + h - r, y + r, y + r};
  const int points = 4 * (seg + 1);
  openShape(x - dist[0], y - dist[0], x + w + dist[0], y + h + dist[0]);
  auto at = [&](int ring, int i, float& px, float& py) {
    // A corner owns seg + 1 points, both ends included. With seg 4, i = 7 is corner 1, step 2, at
    // 90 * 1.5 = 135 degrees.
    const int corner = i / (seg + 1), k = i % (seg + 1);
    const float a = kPi / 2 * (static_cast<float>(corner) + static_cast<float>(k) / static_cast<float>(seg));
    const float rr = std::max(0.0f, r + dist[ring]);
    px = cx[corner] + rr * std::cos(a);
    py = cy[corner] + rr * std::sin(a);
  };
  for (int ring = 0; ring + 1 < n; ++ring) {
    const engine::Color outer = withAlpha(c, alpha[ring]), inner = withAlpha(c, alpha[ring + 1]);
    for (int i = 0; i < points; ++i) {
      // Wrapping closes the ring. The straight sides need no points of their own: they join one
      // corner's last point to the next corner's first.
      const int j = (i + 1) % points;
      float ox0, oy0, ox1, oy1, ix0, iy0, ix1, iy1;
      at(ring, i, ox0, oy0);
      at(ring, j, ox1, oy1);
      at(ring + 1, i, ix0, iy0);
      at(ring + 1, j, ix1, iy1);
      vertex(shapes_, ox0, oy0, 0, 0, outer);
      vertex(shapes_, ox1, oy1, 0, 0, outer);
      vertex(shapes_, ix1, iy1, 0, 0, inner);
      vertex(shapes_, ox0, oy0, 0, 0, outer);
      vertex(shapes_, ix1, iy1, 0, 0, inner);
      vertex(shapes_, ix0, iy0, 0, 0, inner);
    }
  }
  // The innermost ring is convex, so a fan from its point 0 fills it with points - 2 triangles.
  if (!fill) return;
  const engine::Color solid = withAlpha(c, alpha[n - 1]);
  float fx, fy;
  at(n - 1, 0, fx, fy);
  for (int i = 1; i + 1 < points; ++i) {
    float ax, ay, bx, by;
    at(n - 1, i, ax, ay);
    at(n - 1, i + 1, bx, by);
    vertex(shapes_, fx, fy, 0, 0, solid);
    vertex(shapes_, ax, ay, 0, 0, solid);
    vertex(shapes_, bx, by, 0, 0, solid);
  }
}

void UiRenderer::rect(float x, float y, float w, float h, engine::Color c, float radius) {
  // An opaque backdrop under everything is the frame's clear colour instead:
  // nothing beneath it shows, and a full-window quad is the dearest thing a
  // software renderer draws.
  if (shapes_.empty() && texts_.empty() && !cover_ && c.a >= 1 && radius <= 0 && x <= 0.5f && y <= 0.5f &&
      x + w >= static_cast<float>(width_) - 0.5f && y + h >= static_cast<float>(height_) - 0.5f) {
    // Keeps the colour without adding vertices. Translucent or rounded boxes don't qualify, as
    // something beneath would show, and a second backdrop is drawn normally because cover_ is
    // taken.
    cover_ = c;
    return;
  }
  // Alpha rises from 0 half a pixel outside the edge to full half a pixel inside, so the edge
  // itself sits at one half.
  const float dist[] = {0.5f, -0.5f};
  const float alpha[] = {0.0f, 1.0f};
  bands(x, y, w, h, radius, dist, alpha, 2, true, c);
}

void UiRenderer::ring(float x, float y, float w, float h, engine::Color c, float radius, float thickness) {
  // The stroke lies just inside the box's edge; a hairline keeps its weight in its alpha.
  const float t = std::max(thickness, 1.0f), weight = std::min(thickness, 1.0f);
  // Thickness 3 gives 0.5, -0.5, -2.5, -3.5: half strength falls at 0 and -3, so the stroke looks
  // 3 wide. Thickness 0.5 is drawn as a 1-pixel stroke at weight 0.5.
  const float dist[] = {0.5f, -0.5f, -t + 0.5f, -t - 0.5f};
  const float alpha[] = {0.0f, weight, weight, 0.0f};
  bands(x, y, w, h, radius, dist, alpha, 4, false, c);
}

void UiRenderer::triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color col) {
  if (col.a <= 0) return;
  // The bounding box stands in for the triangle, so a batch may close although the triangle itself
  // misses the text.
  openShape(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}));
  for (auto p : {a, b, c}) vertex(shapes_, p.x, p.y, 0, 0, col);
}

void UiRenderer::line(engine::Vec2 a, engine::Vec2 b, float width, engine::Color c) {
  float dx = b.x - a.x, dy = b.y - a.y;
  float len = std::sqrt(dx * dx + dy * dy);
  // A zero-length line has no direction, and the division below would fail.
  if (len <= 0) return;
  // The normal, half the width long. From (0, 0) to (10, 0) with width 4 it is (0, 2), so the quad
  // spans y -2 to 2; the ends are cut square at a and b.
  float nx = -dy / len * width / 2, ny = dx / len * width / 2;
  engine::Vec2 p0{a.x + nx, a.y + ny}, p1{b.x + nx, b.y + ny}, p2{b.x - nx, b.y - ny}, p3{a.x - nx, a.y - ny};
  triangle(p0, p1, p2, c);
  triangle(p0, p2, p3, c);
}

void UiRenderer::text(std::string_view s, float x, float y, float w, float h, float sizePx, float smallestPx,
                      engine::Color c, int typeface, int align) {
  if (!atlas_ || s.empty() || c.a <= 0 || sizePx < 1) return;
  if (hideTopText && (canvas_ == topWindow_ || canvasOrder_ > topWindowOrder_ || !topWindow_)) return;
  atlas_->prepare(s, typeface);
  const engine::FontFace& face = atlas_->face(typeface);
  std::vector<std::string> lines;
  if (smallestPx > 0) {
    engine::FittedText fitted = engine::fitText(face, s, w, h, sizePx, smallestPx);
    sizePx = fitted.size;
    lines = std::move(fitted.lines);
  } else {
    lines = engine::wrapText(face, s, sizePx, w);
  }
  float lh = atlas_->lineHeight(sizePx);
  float total = lh * static_cast<float>(lines.size());
  float top = y + h / 2 + total / 2;
  std::vector<GlyphQuad> quads;
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    float lw = engine::lineWidth(face, lines[i], sizePx);
    float lx = align == 0 ? x : align == 2 ? x + w - lw : x + (w - lw) / 2;
    float baseline = top - lh * static_cast<float>(i) - sizePx * atlas_->ascent() - (lh - sizePx) / 2;
    quads.clear();
    atlas_->layoutLine(lines[i], std::round(lx), std::round(baseline), sizePx, typeface, quads);
    // A soft halo of the opposite brightness keeps text readable on the board.
    bool dark = luminance(c) < 0.5f;
    engine::Color halo = dark ? engine::Color{1.0f, 0.94f, 0.80f, 0.45f * c.a} : engine::Color{0.12f, 0.07f, 0.03f, 0.55f * c.a};
    float off = std::max(1.0f, sizePx * 0.04f);
    for (int pass = 0; pass < 2; ++pass)
      for (auto& q : quads) {
        float dx = pass == 0 ? off * 0.5f : 0, dy = pass == 0 ? -off : 0;
        engine::Color col = pass == 0 ? halo : c;
        float v[4][4] = {{q.x0 + dx, q.y0 + dy, q.s0, q.t0}, {q.x1 + dx, q.y0 + dy, q.s1, q.t0},
                         {q.x1 + dx, q.y1 + dy, q.s1, q.t1}, {q.x0 + dx, q.y1 + dy, q.s0, q.t1}};
        for (int k : {0, 1, 2, 0, 2, 3}) vertex(texts_, v[k][0], v[k][1], v[k][2], v[k][3], col);
        x0 = std::min(x0, q.x0);
        y0 = std::min(y0, q.y0 + dy);
        x1 = std::max(x1, q.x1 + dx);
        y1 = std::max(y1, q.y1);
      }
  }
  if (x1 > x0) batchText_.push_back({x0, y0, x1 - x0, y1 - y0});
}

void UiRenderer::sprite(const std::string& name, float x, float y, float w, float h, engine::Color c, bool isButton,
                        ButtonLook look) {
  float s = std::min(w, h);
  float cx = x + w / 2, cy = y + h / 2;
  engine::Color ink = withAlpha(kInk, c.a);
  auto face = [&] { tablet(x, y, w, h, c, look); };
  if (name.rfind("arrow_", 0) == 0) {
    face();
    // Arrow pointing right, then turned to its direction.
    float ang = name == "arrow_up" ? kPi / 2 : name == "arrow_down" ? -kPi / 2 : name == "arrow_left" ? kPi : 0;
    float ca = std::cos(ang), sa = std::sin(ang);
    auto P = [&](float px, float py) { return engine::Vec2{cx + (px * ca - py * sa) * s, cy + (px * sa + py * ca) * s}; };
    triangle(P(0.32f, 0), P(-0.02f, 0.3f), P(-0.02f, -0.3f), ink);
    triangle(P(-0.3f, 0.11f), P(0.0f, 0.11f), P(0.0f, -0.11f), ink);
    triangle(P(-0.3f, 0.11f), P(0.0f, -0.11f), P(-0.3f, -0.11f), ink);
    return;
  }
  if (name == "undo") {
    face();
    float r = s * 0.24f;
    engine::Vec2 prev{};
    for (int i = 0; i <= 18; ++i) {
      float a = kPi * 0.75f + (kPi * 1.5f) * static_cast<float>(i) / 18.0f;
      engine::Vec2 p{cx + r * std::cos(a), cy + r * std::sin(a)};
      if (i > 0) line(prev, p, s * 0.09f, ink);
      prev = p;
    }
    float a0 = kPi * 0.75f;
    engine::Vec2 tip{cx + r * std::cos(a0), cy + r * std::sin(a0)};
    triangle({tip.x - s * 0.16f, tip.y + s * 0.02f}, {tip.x + s * 0.12f, tip.y + s * 0.1f}, {tip.x + s * 0.02f, tip.y - s * 0.18f}, ink);
    return;
  }
  if (name.rfind("tile_", 0) == 0) {
    levelTile(name.substr(5), x, y, w, h, c.a, look);
    return;
  }
  if (name == "window") {
    const float r = std::min(s * 0.05f, 28.0f), edge = std::max(2.0f, s * 0.008f);
    rect(x + s * 0.01f, y - s * 0.02f, w, h, {0, 0, 0, 0.35f * c.a}, r);  // its shadow
    rect(x, y, w, h, withAlpha(kUmber, c.a), r);
    rect(x + edge, y + edge, w - 2 * edge, h - 2 * edge, c, std::max(0.0f, r - edge));
    return;
  }
  if (name == "steps") {
    steppedPyramid(x, y, w, h, c.a);
    return;
  }
  if (name == "dusk") {
    dusk(x, y, w, h);
    return;
  }
  if (drawPanelPicture(*this, name, x, y, w, h, c.a)) return;
  if (name == "circle") {
    rect(cx - s / 2, cy - s / 2, s, s, c, s / 2);
    return;
  }
  // A piece of a backdrop (strips that dim round a place): square corners.
  if (name == "backdrop") {
    rect(x, y, w, h, c, 0);
    return;
  }
  if (name == "star") {
    engine::Vec2 pts[10];
    for (int i = 0; i < 10; ++i) {
      float a = kPi / 2 + kPi * static_cast<float>(i) / 5.0f;
      float r = (i % 2 == 0 ? 0.5f : 0.22f) * s;
      pts[i] = {cx + r * std::cos(a), cy + r * std::sin(a)};
    }
    for (int i = 0; i < 10; ++i) triangle({cx, cy}, pts[i], pts[(i + 1) % 10], c);
    return;
  }
  // The records' marks on a level's tile, gold in an ink outline: a star for
  // a win in par turns, a diamond for a win without a hint.
  if (name == "mark_par" || name == "mark_no_hint") {
    const bool star = name == "mark_par";
    for (const bool outline : {true, false}) {
      const float grow = outline ? 1.0f : 0.72f;
      const engine::Color fill = withAlpha(outline ? kInk : kGold, c.a);
      if (star) {
        engine::Vec2 pts[10];
        for (int i = 0; i < 10; ++i) {
          const float a = kPi / 2 + kPi * static_cast<float>(i) / 5.0f;
          const float r = (i % 2 == 0 ? 0.5f : 0.24f) * s * grow + (outline && i % 2 ? s * 0.05f : 0.0f);
          pts[i] = {cx + r * std::cos(a), cy + r * std::sin(a)};
        }
        for (int i = 0; i < 10; ++i) triangle({cx, cy}, pts[i], pts[(i + 1) % 10], fill);
      } else {
        const float r = 0.44f * s * grow;
        triangle({cx - r, cy}, {cx, cy + r}, {cx + r, cy}, fill);
        triangle({cx - r, cy}, {cx + r, cy}, {cx, cy - r}, fill);
      }
    }
    return;
  }
  if (name == "lock") {
    for (int i = 0; i < 12; ++i) {
      float a0 = kPi * static_cast<float>(i) / 12.0f, a1 = kPi * static_cast<float>(i + 1) / 12.0f;
      line({cx + s * 0.2f * std::cos(a0), cy + s * 0.05f + s * 0.2f * std::sin(a0)},
           {cx + s * 0.2f * std::cos(a1), cy + s * 0.05f + s * 0.2f * std::sin(a1)}, s * 0.08f, c);
    }
    line({cx - s * 0.2f, cy + s * 0.05f}, {cx - s * 0.2f, cy - s * 0.05f}, s * 0.08f, c);
    line({cx + s * 0.2f, cy + s * 0.05f}, {cx + s * 0.2f, cy - s * 0.05f}, s * 0.08f, c);
    rect(cx - s * 0.32f, cy - s * 0.42f, s * 0.64f, s * 0.42f, c, s * 0.06f);
    rect(cx - s * 0.05f, cy - s * 0.3f, s * 0.1f, s * 0.16f, withAlpha({0.2f, 0.12f, 0.06f, 1}, c.a), s * 0.05f);
    return;
  }
  if (name == "treasure") {
    // A gem: a diamond with a lighter face.
    triangle({cx - s * 0.42f, cy + s * 0.1f}, {cx + s * 0.42f, cy + s * 0.1f}, {cx, cy - s * 0.45f}, c);
    triangle({cx - s * 0.42f, cy + s * 0.1f}, {cx - s * 0.22f, cy + s * 0.38f}, {cx + s * 0.22f, cy + s * 0.38f}, c);
    triangle({cx - s * 0.42f, cy + s * 0.1f}, {cx + s * 0.22f, cy + s * 0.38f}, {cx + s * 0.42f, cy + s * 0.1f}, c);
    triangle({cx - s * 0.12f, cy + s * 0.1f}, {cx + s * 0.12f, cy + s * 0.1f}, {cx, cy - s * 0.3f},
             {std::min(1.0f, c.r + 0.25f), std::min(1.0f, c.g + 0.25f), std::min(1.0f, c.b + 0.25f), c.a});
    return;
  }
  if (name == "icon_completed" || name == "icon_treasure") {
    // A map's mark shows only once lit (its level won): gold on an ink disc.
    if (c.r < 0.999f || c.g < 0.999f || c.b < 0.999f) return;
    const engine::Color gold = withAlpha(kGold, c.a);
    rect(cx - s * 0.62f, cy - s * 0.62f, s * 1.24f, s * 1.24f, withAlpha(kInk, c.a), s * 0.62f);
    if (name == "icon_treasure") {
      triangle({cx - s * 0.36f, cy + s * 0.08f}, {cx + s * 0.36f, cy + s * 0.08f}, {cx, cy - s * 0.4f}, gold);
      triangle({cx - s * 0.36f, cy + s * 0.08f}, {cx - s * 0.18f, cy + s * 0.32f}, {cx + s * 0.18f, cy + s * 0.32f}, gold);
      triangle({cx - s * 0.36f, cy + s * 0.08f}, {cx + s * 0.18f, cy + s * 0.32f}, {cx + s * 0.36f, cy + s * 0.08f}, gold);
      return;
    }
    line({cx - s * 0.32f, cy + s * 0.02f}, {cx - s * 0.08f, cy - s * 0.24f}, s * 0.16f, gold);
    line({cx - s * 0.14f, cy - s * 0.24f}, {cx + s * 0.34f, cy + s * 0.3f}, s * 0.16f, gold);
    return;
  }
  if (name == "check") {
    line({cx - s * 0.3f, cy}, {cx - s * 0.08f, cy - s * 0.24f}, s * 0.14f, c);
    line({cx - s * 0.12f, cy - s * 0.24f}, {cx + s * 0.34f, cy + s * 0.28f}, s * 0.14f, c);
    return;
  }
  if (name == "pyramid") {
    triangle({cx - s * 0.5f, cy - s * 0.4f}, {cx + s * 0.5f, cy - s * 0.4f}, {cx, cy + s * 0.45f}, c);
    engine::Color shadeC{c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, c.a};
    triangle({cx, cy - s * 0.4f}, {cx + s * 0.5f, cy - s * 0.4f}, {cx, cy + s * 0.45f}, shadeC);
    return;
  }
  if (name.size() == 6 && name.rfind("mummy", 0) == 0 && name[5] >= '1' && name[5] <= '4') {
    mummyIcon(name[5] - '0', x, y, w, h, c.a);
    return;
  }
  if (name == "camera") {
    face();
    rect(cx - s * 0.3f, cy - s * 0.18f, s * 0.6f, s * 0.38f, ink, s * 0.06f);
    rect(cx - s * 0.12f, cy + s * 0.16f, s * 0.24f, s * 0.1f, ink, s * 0.03f);
    rect(cx - s * 0.12f, cy - s * 0.11f, s * 0.24f, s * 0.24f, withAlpha(c, 1), s * 0.12f);
    return;
  }
  if (isButton) {
    face();
    return;
  }
  // Backdrops that fill the canvas keep square corners.
  bool backdrop = w >= fit_.scale * engine::kCanvasWidth * 0.95f && h >= fit_.scale * engine::kCanvasHeight * 0.95f;
  rect(x, y, w, h, c, backdrop ? 0.0f : std::min(s * 0.08f, 24.0f));
}

// The one button: a sandstone tablet with an umber edge and its thickness,
// the lip, showing below it. Hovered it lightens; pressed it sinks onto the
// lip; not usable it greys. Its label keeps its colour in every state.
void UiRenderer::tablet(float x, float y, float w, float h, engine::Color c, ButtonLook look) {
  const float s = std::min(w, h), radius = s * 0.2f, a = c.a;
  const float lip = std::max(2.0f, h * 0.08f), edge = std::max(1.5f, s * 0.03f);
  engine::Color faceC = !look.usable ? withAlpha(kUnusable, a) : look.pressed ? scaled(c, 0.92f) : look.hovered ? mix(c, kPapyrus, 0.6f) : c;
  faceC.a = a;
  rect(x, y - lip, w, h, withAlpha(kUmber, a), radius);  // the lip's edge
  if (!look.pressed) rect(x + edge, y - lip + edge, w - 2 * edge, h - edge, withAlpha(kSandLip, a), radius);
  rect(x, y, w, h, withAlpha(kUmber, a), radius);
  rect(x + edge, y + edge, w - 2 * edge, h - 2 * edge, faceC, std::max(0.0f, radius - edge));
}

// A level's tile on the world map, by its state (docs/art.md): a locked one
// is a closed door, square; an open one a bone tablet; a won one bronze with
// a tick; the next to play bone in a heavy ink frame under a gold pennant.
void UiRenderer::levelTile(const std::string& state, float x, float y, float w, float h, float a, ButtonLook look) {
  const float s = std::min(w, h);
  const float k = look.pressed ? 0.9f : 1.0f;
  if (state == "locked") {
    rect(x, y, w, h, withAlpha(scaled(kLockstone, 0.6f), a), s * 0.04f);
    rect(x + s * 0.06f, y + s * 0.06f, w - s * 0.12f, h - s * 0.12f, withAlpha(kLockstone, a), s * 0.02f);
    // The padlock hangs from the middle of its foot, where a won level shows its marks.
    const float lx = x + w / 2, ly = y - s * 0.08f, ls = s * 0.3f;
    const engine::Color mark = withAlpha(kLockMark, a);
    ring(lx - ls * 0.35f, ly + ls * 0.2f, ls * 0.7f, ls * 0.8f, mark, ls * 0.35f, std::max(1.0f, ls * 0.16f));
    rect(lx - ls * 0.5f, ly - ls * 0.35f, ls, ls * 0.7f, mark, ls * 0.1f);
    return;
  }
  const bool next = state == "next", won = state == "won";
  const engine::Color fill = scaled(won ? kBronze : kBone, k);
  const engine::Color frame = next ? kInk : won ? scaled(kBronze, 0.6f) : kSandLip;
  const float thick = next ? std::max(3.0f, s * 0.14f) : std::max(1.5f, s * 0.06f);
  rect(x, y, w, h, withAlpha(frame, a), s * 0.22f);
  rect(x + thick, y + thick, w - 2 * thick, h - 2 * thick, withAlpha(fill, a), std::max(0.0f, s * 0.22f - thick));
  if (next) {
    // A pennant on a staff over the tile's top-left corner.
    const float px = x + s * 0.08f, top = y + h + s * 0.42f;
    line({px, y + h - thick * 0.5f}, {px, top}, std::max(1.5f, s * 0.06f), withAlpha(kInk, a));
    triangle({px, top}, {px, top - s * 0.26f}, {px + s * 0.36f, top - s * 0.13f}, withAlpha(kGold, a));
    line({px, top}, {px + s * 0.36f, top - s * 0.13f}, std::max(1.0f, s * 0.03f), withAlpha(kInk, a));
    line({px + s * 0.36f, top - s * 0.13f}, {px, top - s * 0.26f}, std::max(1.0f, s * 0.03f), withAlpha(kInk, a));
  }
}

// A pyramid seen from the front: sandstone courses, lit from the left.
void UiRenderer::steppedPyramid(float x, float y, float w, float h, float a) {
  const float cx = x + w / 2;
  constexpr int kCourses = 9;
  const engine::Color lit = withAlpha(palette::hex(0xC99A5B), a), shaded = withAlpha(palette::hex(0x94683A), a);
  const engine::Color seam = withAlpha(palette::hex(0x6E4A2A), a);
  for (int i = 0; i < kCourses; ++i) {
    const float t0 = static_cast<float>(i) / kCourses, t1 = static_cast<float>(i + 1) / kCourses;
    const float y0 = y + h * t0, y1 = y + h * t1;
    const float half0 = w / 2 * (1 - t0), half1 = w / 2 * (1 - t1);
    triangle({cx - half0, y0}, {cx, y0}, {cx, y1}, lit);
    triangle({cx - half0, y0}, {cx, y1}, {cx - half1, y1}, lit);
    triangle({cx, y0}, {cx + half0, y0}, {cx + half1, y1}, shaded);
    triangle({cx, y0}, {cx + half1, y1}, {cx, y1}, shaded);
    if (i > 0) line({cx - half0, y0}, {cx + half0, y0}, std::max(1.0f, h * 0.006f), seam);
  }
  line({cx, y}, {cx, y + h}, std::max(1.0f, h * 0.004f), seam);
}

// The sky over the menus at dusk: night above, a warm glow at the horizon,
// and the dunes' dark line at the foot of the window.
void UiRenderer::dusk(float x, float y, float w, float h) {
  rect(x, y, w, h, kNight);
  // The glow fades up from the horizon: one quad, its colours blended between its corners.
  const engine::Color glow = palette::hex(0x4A2628), clear = withAlpha(kNight, 0);
  const float top = y + h * 0.55f;
  openShape(x, y, x + w, top);
  for (auto [px, py] : {std::pair{x, y}, {x + w, y}, {x + w, top}, {x, y}, {x + w, top}, {x, top}})
    vertex(shapes_, px, py, 0, 0, py == y ? glow : clear);
  const engine::Color dune = palette::hex(0x140E14);
  for (int i = 0; i < 3; ++i) {
    const float fx = x + w * (0.15f + 0.35f * static_cast<float>(i)), rise = h * (0.05f + 0.02f * static_cast<float>(i % 2));
    triangle({fx - w * 0.35f, y}, {fx + w * 0.35f, y}, {fx, y + rise}, dune);
  }
}

void UiRenderer::mummyIcon(int kind, float x, float y, float w, float h, float alpha) {
  // Seen from above, as the board shows it (facing down the screen): arms
  // reaching forward and the kind's headwear, outlined, with the chevrons
  // that tell the way it closes in first, one a side for one step a turn,
  // two for two.
  const float s = std::min(w, h);
  const float cx = x + w / 2, cy = y + h / 2;
  auto at = [&](float px, float py) { return engine::Vec2{cx + px * s, cy + py * s}; };
  auto disc = [&](float px, float py, float r, engine::Color col) {
    rect(cx + (px - r) * s, cy + (py - r) * s, 2 * r * s, 2 * r * s, withAlpha(col, alpha), r * s);
  };
  auto box = [&](float px, float py, float pw, float ph, engine::Color col, float radius = 0) {
    rect(cx + px * s, cy + py * s, pw * s, ph * s, withAlpha(col, alpha), radius * s);
  };
  const MummyKindLook& look = mummyKindLook(kind);
  const engine::Color kind_{look.badge[0], look.badge[1], look.badge[2], 1};
  const engine::Color linen{0.93f, 0.89f, 0.78f, 1}, ink{0.13f, 0.08f, 0.05f, 1}, gold{0.97f, 0.78f, 0.24f, 1};
  const float o = 0.025f;  // the outline
  // Arms: two prongs reaching down the screen from the shoulders.
  for (float side : {-1.0f, 1.0f}) {
    box(side * 0.25f - 0.07f - o, -0.32f - o, 0.14f + 2 * o, 0.36f + 2 * o, ink, 0.07f + o);
    box(side * 0.25f - 0.07f, -0.32f, 0.14f, 0.36f, linen, 0.07f);
  }
  const float headY = 0.1f;
  switch (kind) {
    case 2: {  // a hood drawn back to a point
      triangle(at(-0.2f - o, headY + 0.05f), at(0.2f + o, headY + 0.05f), at(0, headY + 0.42f + o), withAlpha(ink, alpha));
      disc(0, headY, 0.24f + o, ink);
      triangle(at(-0.2f, headY + 0.05f), at(0.2f, headY + 0.05f), at(0, headY + 0.42f), withAlpha(kind_, alpha));
      disc(0, headY, 0.24f, kind_);
      break;
    }
    case 3:  // a flat striped headdress
      box(-0.32f - o, headY - 0.22f - o, 0.64f + 2 * o, 0.5f + 2 * o, ink, 0.02f);
      for (int i = 0; i < 8; ++i)
        box(-0.32f + 0.08f * static_cast<float>(i), headY - 0.22f, 0.08f, 0.5f, i % 2 ? kind_ : gold);
      break;
    case 4: {  // a crown of horns
      for (int i = 0; i < 6; ++i) {
        const float a = 2 * kPi * (static_cast<float>(i) + 0.5f) / 6.0f;
        const float ca = std::cos(a), sa = std::sin(a);
        const float tip = 0.42f, base = 0.14f, half = 0.09f;
        triangle(at(ca * tip, headY + sa * tip), at(ca * base - sa * (half + o), headY + sa * base + ca * (half + o)),
                 at(ca * base + sa * (half + o), headY + sa * base - ca * (half + o)), withAlpha(ink, alpha));
        triangle(at(ca * (tip - 0.03f), headY + sa * (tip - 0.03f)), at(ca * base - sa * half, headY + sa * base + ca * half),
                 at(ca * base + sa * half, headY + sa * base - ca * half), withAlpha(gold, alpha));
      }
      box(-0.26f, headY + 0.16f, 0.52f, 0.06f, kind_);  // the cape behind
      disc(0, headY, 0.19f + o, ink);
      disc(0, headY, 0.19f, linen);
      break;
    }
    default:  // a bare head with a band
      disc(0, headY, 0.27f + o, ink);
      disc(0, headY, 0.27f, kind_);
      disc(0, headY, 0.22f, linen);
      break;
  }
  // The chevrons, at the sides of the picture.
  const bool across = kind == 1 || kind == 3;
  const int count = kind <= 2 ? 1 : 2;
  const float arm = 0.05f, weight = s * 0.03f;
  const engine::Color inkA = withAlpha(ink, alpha);
  auto chevron = [&](float tx, float ty, float dx, float dy) {
    line(at(tx, ty), at(tx - dx * arm - dy * arm, ty - dy * arm - dx * arm), weight, inkA);
    line(at(tx, ty), at(tx - dx * arm + dy * arm, ty - dy * arm + dx * arm), weight, inkA);
  };
  for (float side : {-1.0f, 1.0f})
    for (int i = 0; i < count; ++i) {
      const float reach = 0.47f - 0.07f * static_cast<float>(i);
      if (across) chevron(side * reach, 0, side, 0);
      else chevron(0, side * reach, 0, side);
    }
}

void UiRenderer::slider(const engine::Slider& sl, float x, float y, float w, float h, float alpha, bool hot) {
  float range = sl.maxValue - sl.minValue;
  float t = range != 0 ? std::clamp((sl.value() - sl.minValue) / range, 0.0f, 1.0f) : 0.0f;
  float th = h * 0.3f;
  float ty = y + (h - th) / 2;
  rect(x, ty, w, th, withAlpha(kUmber, alpha), th / 2);
  rect(x, ty, w * t, th, withAlpha(kGold, alpha), th / 2);
  // The knob: a round sandstone tablet.
  const engine::Color face = !sl.interactable ? kUnusable : hot ? mix(kSandstone, kPapyrus, 0.6f) : kSandstone;
  float d = h * 0.9f;
  float hx = x + w * t - d / 2, hy = y + (h - d) / 2;
  const float edge = std::max(1.5f, d * 0.06f);
  rect(hx, hy - d * 0.08f, d, d, withAlpha(kUmber, alpha), d / 2);
  rect(hx, hy, d, d, withAlpha(kUmber, alpha), d / 2);
  rect(hx + edge, hy + edge, d - 2 * edge, d - 2 * edge, withAlpha(face, alpha), d / 2 - edge);
}

void UiRenderer::node(engine::Engine& e, engine::Object& o, const UiFrame& frame) {
  if (!o.live()) return;
  float reveal = frame.presentations ? frame.presentations->revealOf(o, frame.now) : 1.0f;
  float alpha = engine::UiSystem::effectiveAlpha(o) * reveal;
  if (alpha <= 0.002f) return;
  if (auto* rt = o.getComponent<engine::RectTransform>()) {
    engine::Rect r = rt->canvasRect();
    float grow = 0.9f + 0.1f * reveal;
    float w = r.w * fit_.scale * grow, h = r.h * fit_.scale * grow;
    float x = fit_.offsetX + (r.x + r.w / 2) * fit_.scale - w / 2;
    float y = fit_.offsetY + (r.y + r.h / 2) * fit_.scale - h / 2;
    auto* button = o.getComponent<engine::Button>();
    auto* image = o.getComponent<engine::Image>();
    bool selected = e.ui().selected() == &o;
    bool hovered = e.ui().hovered() == &o;
    // Every button has the one look: its state shows in its shape and face,
    // never by tinting it (the focus has a ring of its own).
    ButtonLook look;
    if (button) {
      look.usable = button->interactable && groupsInteractable(o);
      look.pressed = look.usable && (button->isPressed() || frame.pressed == &o);
      look.hovered = look.usable && hovered;
    }
    (void)selected;
    if (image) {
      // A button left plain white gets the game's sandstone face.
      engine::Color base = image->color;
      if (button && base == engine::Color{1, 1, 1, 1}) base = kSandstone;
      sprite(image->sprite, x, y, w, h, withAlpha(base, alpha), button != nullptr, look);
    } else if (button) {
      sprite("", x, y, w, h, withAlpha(kSandstone, alpha), true, look);
    }
    auto* sl = o.getComponent<engine::Slider>();
    if (sl) slider(*sl, x, y, w, h, alpha, hovered || frame.pressed == &o);
    // The focus shows on locked controls too: they say why they are locked.
    if (frame.focused == &o) {
      // Gold in an ink outline, a gap away: it shows on light and dark alike.
      const float gold = std::max(3.0f, fit_.scale * 5.0f), outline = std::max(1.5f, fit_.scale * 2.5f);
      const float pad = std::max(4.0f, 0.06f * std::min(w, h)) + gold + outline;
      const float r = std::min(w, h) * 0.22f + pad, lip = button ? std::max(2.0f, h * 0.08f) : 0.0f;
      const float rx = x - pad, ry = y - lip - pad, rw = w + 2 * pad, rh = h + lip + 2 * pad;
      ring(rx, ry, rw, rh, withAlpha(kInk, alpha), r, gold + 2 * outline);
      ring(rx + outline, ry + outline, rw - 2 * outline, rh - 2 * outline, withAlpha(kGold, alpha), r - outline, gold);
    }
    if (auto* t = o.getComponent<engine::Text>()) {
      const float toPixels = rt->canvasScale().y * fit_.scale * grow;
      const int typeface = t->font.find("Slab") != std::string::npos   ? kDisplay
                           : t->font.find("Bold") != std::string::npos ? kBold
                                                                       : kRegular;
      int align = t->align == engine::Text::Align::Left ? 0 : t->align == engine::Text::Align::Right ? 2 : 1;
      text(t->text, x, y, w, h, t->fontSize * toPixels, t->smallestFontSize * toPixels, withAlpha(t->color, alpha),
           typeface, align);
    }
  }
  for (engine::Object* c : o.children()) node(e, *c, frame);
}

bool UiRenderer::prepare(engine::Engine& e, int fbWidth, int fbHeight, const UiFrame& frame) {
  fit_ = CanvasFit::of(fbWidth, fbHeight);
  width_ = fbWidth;
  height_ = fbHeight;
  shapes_.clear();
  texts_.clear();
  cover_.reset();
  batches_.assign(1, Batch{});
  batchText_.clear();
  // The topmost window: a canvas with a backdrop over the whole of it that
  // takes the presses aimed beneath (a panel, a window, the pause), shaded
  // itself or by its strips (the dim round an outcome's place).
  // Canvases come in drawing order: the last such is the topmost.
  topWindow_ = nullptr;
  auto shaded = [](const engine::Object& o) {
    if (o.getComponent<engine::Image>()->color.a > 0.3f) return true;
    for (const engine::Object* strip : o.children())
      if (auto* img = strip->getComponent<engine::Image>(); img && strip->live() && img->color.a > 0.3f) return true;
    return false;
  };
  if (hideTopText)
    for (engine::Canvas* c : engine::UiSystem::canvases(e))
      for (engine::Object* o : c->object().children())
        if (auto* img = o->getComponent<engine::Image>(); img && o->live() && img->raycastTarget && shaded(*o))
          if (auto* rt = o->getComponent<engine::RectTransform>(); rt && rt->anchorMin.x == 0 && rt->anchorMin.y == 0 &&
                                                                   rt->anchorMax.x == 1 && rt->anchorMax.y == 1) {
            topWindow_ = c;
            topWindowOrder_ = c->sortingOrder;
          }
  for (engine::Canvas* c : engine::UiSystem::canvases(e)) {
    canvas_ = c;
    canvasOrder_ = c->sortingOrder;
    node(e, c->object(), frame);
  }
  closeBatch();
  if (batches_.back().shapeCount == 0 && batches_.back().textCount == 0) batches_.pop_back();
  const bool same = shapes_ == drawnShapes_ && texts_ == drawnTexts_ && cover_ == drawnCover_ &&
                    width_ == drawnWidth_ && height_ == drawnHeight_;
  return !same;
}

void UiRenderer::draw() {
  // Recorded before the early return, so an empty interface also counts as drawn. The cover colour
  // is noted here but not painted; it has to be in the framebuffer already.
  drawnCover_ = cover_;
  drawnShapes_ = shapes_;
  drawnTexts_ = texts_;
  drawnWidth_ = width_;
  drawnHeight_ = height_;
  if (batches_.empty()) return;
  glViewport(0, 0, width_, height_);
  glEnable(GL_BLEND);
  // Alpha gets its own factors so that an opaque target stays opaque: blending 0.5 over 1 gives
  // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Order alone decides what lies on top, as the vertices share one depth.
  glDisable(GL_DEPTH_TEST);
  const std::vector<float>* data[2] = {&shapes_, &texts_};
  for (int i = 0; i < 2; ++i) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_[i]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data[i]->size() * sizeof(float)), data[i]->data(), GL_STREAM_DRAW);
  }
  // Uniforms stay with their program, so setting them once here serves the batches below while the
  // loop switches between programs.
  glUseProgram(textProgram_);
  glUniform2f(uTextScreen_, static_cast<float>(width_), static_cast<float>(height_));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_ ? atlas_->texture() : 0);
  glUniform1i(uAtlas_, 0);
  glUseProgram(shapeProgram_);
  glUniform2f(uShapeScreen_, static_cast<float>(width_), static_cast<float>(height_));
  // Each batch: its shapes, then its text over them.
  for (const Batch& b : batches_) {
    if (b.shapeCount) {
      glUseProgram(shapeProgram_);
      glBindVertexArray(vao_[0]);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.shapeFirst), static_cast<GLsizei>(b.shapeCount));
    }
    if (b.textCount) {
      glUseProgram(textProgram_);
      glBindVertexArray(vao_[1]);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.textFirst), static_cast<GLsizei>(b.textCount));
    }
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace sandtomb::frontend
