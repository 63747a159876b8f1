#include "ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui.h"
#include "gl_util.h"
#include "panel_pictures.h"
#include "presentation.h"

namespace sandtomb::desktop {

namespace {
constexpr int kFloats = 14;
constexpr float kPi = std::numbers::pi_v<float>;

const char* kVertex = R"(#version 300 es
layout(location=0) in vec2 aPos;
layout(location=1) in vec2 aUv;
layout(location=2) in vec4 aColor;
layout(location=3) in vec2 aLocal;
layout(location=4) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vParams;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vParams = aParams;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vParams;
uniform sampler2D uAtlas;
out vec4 fragColor;
float roundBox(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  float a = 1.0;
  if (vParams.x < 0.5) {
    a = clamp(0.5 - roundBox(vLocal, vParams.zw, vParams.y), 0.0, 1.0);
  } else if (vParams.x < 1.5) {
    a = texture(uAtlas, vUv).r;
  } else if (vParams.x < 2.5) {
    float d = roundBox(vLocal, vParams.zw, vParams.y);
    a = clamp(0.5 - abs(d + vUv.x * 0.5) + vUv.x * 0.5, 0.0, 1.0);
  }
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

engine::Color mul(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
engine::Color withAlpha(engine::Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
const engine::Color kInk{0.27f, 0.16f, 0.08f, 1};
const engine::Color kSandstone{0.95f, 0.82f, 0.58f, 1};

float luminance(engine::Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

bool groupsInteractable(const engine::Object& o) {
  for (const engine::Object* p = &o; p; p = p->parent())
    if (auto* g = p->getComponent<engine::CanvasGroup>(); g && !g->interactable) return false;
  return true;
}
}  // namespace

bool UiRenderer::init(const TextAtlas* atlas) {
  atlas_ = atlas;
  program_ = buildProgram(kVertex, kFragment, "interface");
  if (!program_) return false;
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  uAtlas_ = glGetUniformLocation(program_, "uAtlas");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = kFloats * sizeof(float);
  auto attr = [&](GLuint i, int n, int off) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(static_cast<std::size_t>(off) * sizeof(float)));
  };
  attr(0, 2, 0);
  attr(1, 2, 2);
  attr(2, 4, 4);
  attr(3, 2, 8);
  attr(4, 4, 10);
  glBindVertexArray(0);
  return true;
}

void UiRenderer::shutdown() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

void UiRenderer::push(float x, float y, float u, float v, engine::Color c, float lx, float ly, float mode, float radius,
                      float hw, float hh) {
  float f[kFloats] = {x, y, u, v, c.r, c.g, c.b, c.a, lx, ly, mode, radius, hw, hh};
  verts_.insert(verts_.end(), f, f + kFloats);
}

void UiRenderer::rect(float x, float y, float w, float h, engine::Color c, float radius) {
  if (w <= 0 || h <= 0 || c.a <= 0) return;
  float hw = w / 2, hh = h / 2;
  radius = std::min(radius, std::min(hw, hh));
  float cx = x + hw, cy = y + hh;
  // One pixel of margin for the smoothed edge.
  float ex = hw + 1, ey = hh + 1;
  float pts[4][2] = {{-ex, -ey}, {ex, -ey}, {ex, ey}, {-ex, ey}};
  int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i : order) push(cx + pts[i][0], cy + pts[i][1], 0, 0, c, pts[i][0], pts[i][1], 0, radius, hw, hh);
}

void UiRenderer::ring(float x, float y, float w, float h, engine::Color c, float radius, float thickness) {
  float hw = w / 2, hh = h / 2;
  radius = std::min(radius, std::min(hw, hh));
  float cx = x + hw, cy = y + hh;
  float ex = hw + 2, ey = hh + 2;
  float pts[4][2] = {{-ex, -ey}, {ex, -ey}, {ex, ey}, {-ex, ey}};
  int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i : order) push(cx + pts[i][0], cy + pts[i][1], thickness, 0, c, pts[i][0], pts[i][1], 2, radius, hw, hh);
}

void UiRenderer::triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color col) {
  for (auto p : {a, b, c}) push(p.x, p.y, 0, 0, col, 0, 0, 3, 0, 0, 0);
}

void UiRenderer::line(engine::Vec2 a, engine::Vec2 b, float width, engine::Color c) {
  float dx = b.x - a.x, dy = b.y - a.y;
  float len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0) return;
  float nx = -dy / len * width / 2, ny = dx / len * width / 2;
  engine::Vec2 p0{a.x + nx, a.y + ny}, p1{b.x + nx, b.y + ny}, p2{b.x - nx, b.y - ny}, p3{a.x - nx, a.y - ny};
  triangle(p0, p1, p2, c);
  triangle(p0, p2, p3, c);
}

void UiRenderer::text(std::string_view s, float x, float y, float w, float h, float sizePx, engine::Color c, bool bold,
                      int align) {
  if (!atlas_ || s.empty() || c.a <= 0 || sizePx < 1) return;
  auto lines = atlas_->wrap(s, sizePx, bold, w);
  float lh = atlas_->lineHeight(sizePx);
  float total = lh * static_cast<float>(lines.size());
  float top = y + h / 2 + total / 2;
  std::vector<GlyphQuad> quads;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    float lw = atlas_->lineWidth(lines[i], sizePx, bold);
    float lx = align == 0 ? x : align == 2 ? x + w - lw : x + (w - lw) / 2;
    float baseline = top - lh * static_cast<float>(i) - sizePx * atlas_->ascent() - (lh - sizePx) / 2;
    quads.clear();
    atlas_->layoutLine(lines[i], std::round(lx), std::round(baseline), sizePx, bold, quads);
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
        for (int k : {0, 1, 2, 0, 2, 3}) push(v[k][0], v[k][1], v[k][2], v[k][3], col, 0, 0, 1, 0, 0, 0);
      }
  }
}

void UiRenderer::sprite(const std::string& name, float x, float y, float w, float h, engine::Color c, bool isButton) {
  float s = std::min(w, h);
  float cx = x + w / 2, cy = y + h / 2;
  engine::Color ink = withAlpha(kInk, c.a);
  auto face = [&] {
    rect(x, y - s * 0.05f, w, h, {0.25f, 0.14f, 0.06f, 0.35f * c.a}, s * 0.2f);  // drop shadow
    rect(x, y, w, h, c, s * 0.2f);
    ring(x + 2, y + 2, w - 4, h - 4, {1, 0.95f, 0.8f, 0.35f * c.a}, s * 0.2f, std::max(1.5f, s * 0.03f));
  };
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
  if (drawPanelPicture(*this, name, x, y, w, h, c.a)) return;
  if (name == "circle") {
    rect(cx - s / 2, cy - s / 2, s, s, c, s / 2);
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
  if (name == "icon_treasure" || name == "treasure") {
    // A gem: a diamond with a lighter face.
    triangle({cx - s * 0.42f, cy + s * 0.1f}, {cx + s * 0.42f, cy + s * 0.1f}, {cx, cy - s * 0.45f}, c);
    triangle({cx - s * 0.42f, cy + s * 0.1f}, {cx - s * 0.22f, cy + s * 0.38f}, {cx + s * 0.22f, cy + s * 0.38f}, c);
    triangle({cx - s * 0.42f, cy + s * 0.1f}, {cx + s * 0.22f, cy + s * 0.38f}, {cx + s * 0.42f, cy + s * 0.1f}, c);
    triangle({cx - s * 0.12f, cy + s * 0.1f}, {cx + s * 0.12f, cy + s * 0.1f}, {cx, cy - s * 0.3f},
             {std::min(1.0f, c.r + 0.25f), std::min(1.0f, c.g + 0.25f), std::min(1.0f, c.b + 0.25f), c.a});
    return;
  }
  if (name == "check" || name == "icon_completed") {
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

void UiRenderer::slider(const engine::Slider& sl, float x, float y, float w, float h, float alpha, bool hot) {
  float range = sl.maxValue - sl.minValue;
  float t = range != 0 ? std::clamp((sl.value() - sl.minValue) / range, 0.0f, 1.0f) : 0.0f;
  float th = h * 0.3f;
  float ty = y + (h - th) / 2;
  rect(x, ty, w, th, {0.30f, 0.18f, 0.09f, 0.9f * alpha}, th / 2);
  rect(x, ty, w * t, th, {0.95f, 0.70f, 0.25f, alpha}, th / 2);
  const auto& cb = sl.colors;
  engine::Color hc = !sl.interactable ? cb.disabledColor : hot ? cb.highlightedColor : cb.normalColor;
  float d = h * 0.9f;
  float hx = x + w * t - d / 2;
  rect(hx, y + (h - d) / 2 - 2, d, d, {0.2f, 0.1f, 0.05f, 0.3f * alpha}, d / 2);
  rect(hx, y + (h - d) / 2, d, d, withAlpha(mul(hc, {1.0f, 0.96f, 0.88f, 1}), alpha), d / 2);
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
    engine::Color state{1, 1, 1, 1};
    if (button) {
      const auto& cb = button->colors;
      bool usable = button->interactable && groupsInteractable(o);
      engine::Color sc = !usable ? cb.disabledColor
                         : (button->isPressed() || frame.pressed == &o) ? cb.pressedColor
                         : hovered ? cb.highlightedColor
                         : selected ? cb.selectedColor
                                    : cb.normalColor;
      float m = cb.colorMultiplier;
      state = {std::min(1.0f, sc.r * m), std::min(1.0f, sc.g * m), std::min(1.0f, sc.b * m), std::min(1.0f, sc.a * m)};
    }
    if (image) {
      // A button left plain white gets the game's sandstone face.
      engine::Color base = image->color;
      if (button && base == engine::Color{1, 1, 1, 1}) base = kSandstone;
      engine::Color c = mul(base, state);
      sprite(image->sprite, x, y, w, h, withAlpha(c, alpha), button != nullptr);
    } else if (button) {
      sprite("", x, y, w, h, withAlpha(mul({0.93f, 0.80f, 0.55f, 1}, state), alpha), true);
    }
    auto* sl = o.getComponent<engine::Slider>();
    if (sl) slider(*sl, x, y, w, h, alpha, hovered || frame.pressed == &o);
    // The focus shows on locked controls too: they say why they are locked.
    if (frame.focused == &o) {
      const float pad = std::max(5.0f, 0.08f * std::min(w, h));
      ring(x - pad, y - pad, w + 2 * pad, h + 2 * pad, {0.36f, 0.20f, 0.05f, 0.55f * alpha},
           std::min(w, h) * 0.25f + pad, std::max(6.0f, fit_.scale * 8.0f));
      ring(x - pad, y - pad, w + 2 * pad, h + 2 * pad, {1.0f, 0.93f, 0.55f, alpha}, std::min(w, h) * 0.25f + pad,
           std::max(3.0f, fit_.scale * 4.0f));
    }
    if (auto* t = o.getComponent<engine::Text>()) {
      float size = t->fontSize * rt->canvasScale().y * fit_.scale * grow;
      bool bold = t->font.find("Bold") != std::string::npos;
      int align = t->align == engine::Text::Align::Left ? 0 : t->align == engine::Text::Align::Right ? 2 : 1;
      text(t->text, x, y, w, h, size, withAlpha(t->color, alpha), bold, align);
    }
  }
  for (engine::Object* c : o.children()) node(e, *c, frame);
}

void UiRenderer::draw(engine::Engine& e, int fbWidth, int fbHeight, const UiFrame& frame) {
  fit_ = CanvasFit::of(fbWidth, fbHeight);
  verts_.clear();
  for (engine::Canvas* c : engine::UiSystem::canvases(e)) node(e, c->object(), frame);
  flush(fbWidth, fbHeight);
}

void UiRenderer::flush(int fbWidth, int fbHeight) {
  if (verts_.empty()) return;
  glViewport(0, 0, fbWidth, fbHeight);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glUseProgram(program_);
  glUniform2f(uScreen_, static_cast<float>(fbWidth), static_cast<float>(fbHeight));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_ ? atlas_->texture() : 0);
  glUniform1i(uAtlas_, 0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(float)), verts_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size() / kFloats));
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace sandtomb::desktop
