/*
 * Draws the small "howto_" pictures from rectangles, lines and triangles. drawPanelPicture strips
 * the prefix, fits a square tile into the box, then hands its centre, side and alpha to the helper
 * for that name, or to the renderer's own icon for a mummy. The helpers measure everything as a
 * fraction of the side `s` from the centre, so a picture scales with its box, and y grows upwards.
 * Later shapes cover earlier ones, so the order of calls matters.
 */
#include "panel_pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui_renderer.h"

namespace sandtomb::frontend {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
using engine::Color;
using engine::Vec2;

// Multiplies the alpha rather than replacing it, and darker leaves alpha alone, so the two can be
// combined in either order.
Color faded(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
Color darker(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The steps share a left edge and shrink from 0.70 to 0.25 of `s` as they rise, leaving the upper
// right free for the arrow.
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
      // Rows start at -0.22 and +0.02 of `s`; with spikes 0.18 high, the lower tips end at -0.04,
      // clear of the upper row.
      const float px = cx - s * 0.2f + s * 0.2f * static_cast<float>(i), py = cy - s * 0.22f + s * 0.24f * static_cast<float>(row);
      r.triangle({px - s * 0.07f, py}, {px + s * 0.07f, py}, {px, py + s * 0.18f}, spike);
    }
}

void keyAndGate(UiRenderer& r, float cx, float cy, float s, float a) {
  // The plate on the left, the gate's bars on the right, and what links them.
  const Color brass = faded({0.90f, 0.70f, 0.25f, 1}, a);
  // The last argument is half the side, which rounds both squares into discs; the smaller is inset
  // by 0.04 all round and leaves a dark rim.
  r.rect(cx - s * 0.42f, cy - s * 0.22f, s * 0.34f, s * 0.34f, darker(brass, 0.7f), s * 0.17f);
  r.rect(cx - s * 0.38f, cy - s * 0.18f, s * 0.26f, s * 0.26f, brass, s * 0.13f);
  const Color iron = faded({0.30f, 0.30f, 0.34f, 1}, a);
  r.rect(cx + s * 0.08f, cy + s * 0.28f, s * 0.34f, s * 0.06f, iron);
  r.rect(cx + s * 0.08f, cy - s * 0.34f, s * 0.34f, s * 0.06f, iron);
  for (int i = 0; i < 4; ++i)
    r.rect(cx + s * 0.1f + s * 0.09f * static_cast<float>(i), cy - s * 0.34f, s * 0.04f, s * 0.66f, iron);
  const Color ink = faded({0.27f, 0.16f, 0.08f, 1}, a);
  // The dots run from -0.06 to 0.065 of `s`, between the plate's edge at -0.08 and the gate's at
  // 0.08.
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
    // Sweeps counterclockwise from 144 to 396 degrees in 20 chords of 12.6, by way of the bottom,
    // leaving the gap at the top.
    const float ang = kPi * 0.8f + kPi * 1.4f * static_cast<float>(i) / 20.0f;
    const Vec2 p{cx + rad * std::cos(ang), cy + rad * std::sin(ang)};
    // The first pass has no previous point yet and just stores one.
    if (i > 0) r.line(prev, p, s * 0.08f, ink);
    prev = p;
  }
  const float a0 = kPi * 0.8f;
  const Vec2 tip{cx + rad * std::cos(a0), cy + rad * std::sin(a0)};
  // The head sits around the arc's starting point, with no corner on it.
  r.triangle({tip.x - s * 0.16f, tip.y + s * 0.02f}, {tip.x + s * 0.12f, tip.y + s * 0.12f},
             {tip.x + s * 0.04f, tip.y - s * 0.17f}, ink);
}

}  // namespace

bool drawPanelPicture(UiRenderer& r, std::string_view name, float x, float y, float w, float h, float alpha) {
  if (!name.starts_with("howto_")) return false;
  const std::string_view what = name.substr(6);
  // A box of 200 by 100 gives a tile of side 100, centred, with 50 free on either side.
  const float s = std::min(w, h), cx = x + w / 2, cy = y + h / 2;
  // Each picture sits on a tile of its own.
  r.rect(cx - s / 2, cy - s / 2 - s * 0.03f, s, s, {0.45f, 0.30f, 0.15f, 0.35f * alpha}, s * 0.16f);
  // Covers all of the darker tile but a strip of 0.03 of `s` along the bottom, which reads as a
  // shadow.
  r.rect(cx - s / 2, cy - s / 2, s, s, {0.93f, 0.84f, 0.64f, alpha}, s * 0.16f);
  // The length is tested first, so what[5] exists; "howto_mummy3" asks for kind 3.
  if (what.size() == 6 && what.starts_with("mummy") && what[5] >= '1' && what[5] <= '4') {
    // As the board shows it: its outline from above, and the chevrons that
    // tell the kind's first axis and its steps a turn.
    const float m = s * 0.86f;
    r.mummyIcon(what[5] - '0', cx - m / 2, cy - m / 2, m, m, alpha);
  } else if (what == "exit") {
    stairs(r, cx, cy, s, alpha);
  } else if (what == "trap") {
    trap(r, cx, cy, s, alpha);
  } else if (what == "keygate") {
    keyAndGate(r, cx, cy, s, alpha);
  } else if (what == "undo") {
    undoArrow(r, cx, cy, s, alpha);
  }
  // A "howto_" name that matches no branch still gets its bare tile and returns true.
  return true;
}

}  // namespace sandtomb::frontend
