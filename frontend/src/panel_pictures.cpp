#include "panel_pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui_renderer.h"

namespace sandtomb::desktop {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
using engine::Color;
using engine::Vec2;

Color faded(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
Color darker(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A mummy seen from the front, in its kind's linen and headwear as the board
// draws it, with its rule beside it: dots for its steps a turn and an arrow
// for the way it lines up first.
struct MummyLook {
  Color linen;
  int steps;
  bool acrossFirst;
};
constexpr MummyLook kMummies[4] = {
    {{0.90f, 0.86f, 0.74f, 1}, 1, true},
    {{0.70f, 0.80f, 0.66f, 1}, 1, false},
    {{0.78f, 0.70f, 0.86f, 1}, 2, true},
    {{0.92f, 0.62f, 0.50f, 1}, 2, false},
};

void mummy(UiRenderer& r, int kind, float cx, float cy, float s, float a) {
  const MummyLook& m = kMummies[kind - 1];
  const Color linen = faded(m.linen, a), band = faded(darker(m.linen, 0.78f), a);
  const Color gold = faded({0.95f, 0.78f, 0.25f, 1}, a), blue = faded({0.20f, 0.35f, 0.75f, 1}, a);
  const float bodyW = s * (kind == 1 ? 0.46f : 0.40f), bodyH = s * (kind <= 2 ? 0.42f : 0.48f);
  const float bx = cx - s * 0.12f - bodyW / 2, by = cy - s * 0.40f;
  const float hx = bx + bodyW / 2, hy = by + bodyH + s * 0.11f, hr = s * 0.13f;
  // An outline keeps the palest linen apart from the tile.
  const Color edge = faded(darker(m.linen, 0.55f), a);
  const float o = std::max(1.5f, s * 0.02f);
  r.rect(bx - o, by - o, bodyW + 2 * o, bodyH + 2 * o, edge, s * 0.06f + o);
  r.rect(hx - hr - o, hy - hr - o, 2 * (hr + o), 2 * (hr + o), edge, hr + o);
  r.rect(bx, by, bodyW, bodyH, linen, s * 0.06f);
  for (int i = 1; i <= 3; ++i) r.rect(bx, by + bodyH * static_cast<float>(i) / 4.0f, bodyW, s * 0.025f, band);
  r.rect(hx - hr, hy - hr, 2 * hr, 2 * hr, linen, hr);
  const Color eye = faded({1.0f, 0.55f, 0.10f, 1}, a);
  r.rect(hx - hr * 0.55f, hy, hr * 0.35f, hr * 0.22f, eye, hr * 0.1f);
  r.rect(hx + hr * 0.2f, hy, hr * 0.35f, hr * 0.22f, eye, hr * 0.1f);
  switch (kind) {
    case 2:  // a pointed hood
      r.triangle({hx - hr * 0.9f, hy + hr * 0.5f}, {hx + hr * 0.9f, hy + hr * 0.5f}, {hx, hy + hr * 2.3f}, band);
      break;
    case 3:  // a striped headdress with side flaps
      r.rect(hx - hr * 1.05f, hy + hr * 0.45f, hr * 2.1f, hr * 0.5f, blue, hr * 0.1f);
      for (float side : {-1.0f, 1.0f}) {
        r.rect(hx + side * hr * 1.05f - hr * 0.25f, hy - hr * 1.3f, hr * 0.5f, hr * 1.7f, gold, hr * 0.1f);
        r.rect(hx + side * hr * 1.05f - hr * 0.25f, hy - hr * 0.9f, hr * 0.5f, hr * 0.2f, blue);
      }
      break;
    case 4:  // a crown of horns
      r.rect(hx - hr * 0.95f, hy + hr * 0.6f, hr * 1.9f, hr * 0.35f, gold, hr * 0.08f);
      for (int i = 0; i < 5; ++i) {
        const float px = hx - hr * 0.8f + hr * 0.4f * static_cast<float>(i);
        r.triangle({px - hr * 0.16f, hy + hr * 0.9f}, {px + hr * 0.16f, hy + hr * 0.9f}, {px, hy + hr * 1.7f}, gold);
      }
      break;
    default:
      break;
  }
  // Steps a turn, and the way it closes in first.
  const Color ink = faded({0.27f, 0.16f, 0.08f, 1}, a);
  const float rx = cx + s * 0.30f;
  for (int i = 0; i < m.steps; ++i) {
    const float dy = m.steps == 1 ? 0.0f : (i == 0 ? 0.06f : -0.06f) * s;
    r.rect(rx - s * 0.045f, cy - s * 0.30f + dy - s * 0.045f, s * 0.09f, s * 0.09f, ink, s * 0.045f);
  }
  const Vec2 c{rx, cy + s * 0.15f};
  const float len = s * 0.14f;
  const Vec2 d = m.acrossFirst ? Vec2{len, 0} : Vec2{0, len};
  const Vec2 n{d.y * 0.45f, d.x * 0.45f};
  r.line({c.x - d.x, c.y - d.y}, {c.x + d.x, c.y + d.y}, s * 0.035f, ink);
  for (float k : {-1.0f, 1.0f}) {
    const Vec2 tip{c.x + k * d.x * 1.35f, c.y + k * d.y * 1.35f};
    const Vec2 base{c.x + k * d.x * 0.8f, c.y + k * d.y * 0.8f};
    r.triangle(tip, {base.x + n.x, base.y + n.y}, {base.x - n.x, base.y - n.y}, ink);
  }
}

void stairs(UiRenderer& r, float cx, float cy, float s, float a) {
  const Color stone = faded({0.80f, 0.62f, 0.38f, 1}, a);
  for (int i = 0; i < 4; ++i) {
    const float w = s * (0.70f - 0.15f * static_cast<float>(i));
    r.rect(cx - s * 0.35f, cy - s * 0.35f + s * 0.15f * static_cast<float>(i), w, s * 0.15f,
           darker(stone, 1.0f - 0.08f * static_cast<float>(i)), s * 0.02f);
  }
  const Color green = faded({0.35f, 0.55f, 0.25f, 1}, a);
  r.line({cx + s * 0.05f, cy + s * 0.32f}, {cx + s * 0.32f, cy + s * 0.32f}, s * 0.06f, green);
  r.triangle({cx + s * 0.42f, cy + s * 0.32f}, {cx + s * 0.28f, cy + s * 0.42f}, {cx + s * 0.28f, cy + s * 0.22f}, green);
}

void trap(UiRenderer& r, float cx, float cy, float s, float a) {
  r.rect(cx - s * 0.36f, cy - s * 0.36f, s * 0.72f, s * 0.72f, faded({0.22f, 0.13f, 0.07f, 1}, a), s * 0.08f);
  const Color spike = faded({0.85f, 0.85f, 0.80f, 1}, a);
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 3; ++i) {
      const float px = cx - s * 0.2f + s * 0.2f * static_cast<float>(i), py = cy - s * 0.22f + s * 0.24f * static_cast<float>(row);
      r.triangle({px - s * 0.07f, py}, {px + s * 0.07f, py}, {px, py + s * 0.18f}, spike);
    }
}

void keyAndGate(UiRenderer& r, float cx, float cy, float s, float a) {
  // The plate on the left, the gate's bars on the right, and what links them.
  const Color brass = faded({0.90f, 0.70f, 0.25f, 1}, a);
  r.rect(cx - s * 0.42f, cy - s * 0.22f, s * 0.34f, s * 0.34f, darker(brass, 0.7f), s * 0.17f);
  r.rect(cx - s * 0.38f, cy - s * 0.18f, s * 0.26f, s * 0.26f, brass, s * 0.13f);
  const Color iron = faded({0.30f, 0.30f, 0.34f, 1}, a);
  r.rect(cx + s * 0.08f, cy + s * 0.28f, s * 0.34f, s * 0.06f, iron);
  r.rect(cx + s * 0.08f, cy - s * 0.34f, s * 0.34f, s * 0.06f, iron);
  for (int i = 0; i < 4; ++i)
    r.rect(cx + s * 0.1f + s * 0.09f * static_cast<float>(i), cy - s * 0.34f, s * 0.04f, s * 0.66f, iron);
  const Color ink = faded({0.27f, 0.16f, 0.08f, 1}, a);
  for (int i = 0; i < 3; ++i) {
    const float px = cx - s * 0.06f + s * 0.05f * static_cast<float>(i);
    r.rect(px, cy - s * 0.02f, s * 0.025f, s * 0.04f, ink);
  }
}

void undoArrow(UiRenderer& r, float cx, float cy, float s, float a) {
  const Color ink = faded({0.27f, 0.16f, 0.08f, 1}, a);
  const float rad = s * 0.26f;
  Vec2 prev{};
  for (int i = 0; i <= 20; ++i) {
    const float ang = kPi * 0.8f + kPi * 1.4f * static_cast<float>(i) / 20.0f;
    const Vec2 p{cx + rad * std::cos(ang), cy + rad * std::sin(ang)};
    if (i > 0) r.line(prev, p, s * 0.08f, ink);
    prev = p;
  }
  const float a0 = kPi * 0.8f;
  const Vec2 tip{cx + rad * std::cos(a0), cy + rad * std::sin(a0)};
  r.triangle({tip.x - s * 0.16f, tip.y + s * 0.02f}, {tip.x + s * 0.12f, tip.y + s * 0.12f},
             {tip.x + s * 0.04f, tip.y - s * 0.17f}, ink);
}

}  // namespace

bool drawPanelPicture(UiRenderer& r, std::string_view name, float x, float y, float w, float h, float alpha) {
  if (!name.starts_with("howto_")) return false;
  const std::string_view what = name.substr(6);
  const float s = std::min(w, h), cx = x + w / 2, cy = y + h / 2;
  // Each picture sits on a tile of its own.
  r.rect(cx - s / 2, cy - s / 2 - s * 0.03f, s, s, {0.45f, 0.30f, 0.15f, 0.35f * alpha}, s * 0.16f);
  r.rect(cx - s / 2, cy - s / 2, s, s, {0.93f, 0.84f, 0.64f, alpha}, s * 0.16f);
  if (what.size() == 6 && what.starts_with("mummy") && what[5] >= '1' && what[5] <= '4') {
    mummy(r, what[5] - '0', cx, cy, s, alpha);
  } else if (what == "exit") {
    stairs(r, cx, cy, s, alpha);
  } else if (what == "trap") {
    trap(r, cx, cy, s, alpha);
  } else if (what == "keygate") {
    keyAndGate(r, cx, cy, s, alpha);
  } else if (what == "undo") {
    undoArrow(r, cx, cy, s, alpha);
  }
  return true;
}

}  // namespace sandtomb::desktop
