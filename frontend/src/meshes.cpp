#include "meshes.h"

#include <cmath>
#include <numbers>

namespace sandtomb::frontend {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

struct Rgb {
  float r, g, b;
};

class Builder {
 public:
  MeshData data;
  Rgb color{1, 1, 1};
  float shade = 0;   // 0: keeps its colour
  float swing = 0;
  float pivot = 0;

  void tri(const float* a, const float* b, const float* c) {
    float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len > 0)
      for (float& x : n) x /= len;
    for (const float* p : {a, b, c}) push(p, n);
  }
  void quad(const float* a, const float* b, const float* c, const float* d) {
    tri(a, b, c);
    tri(a, c, d);
  }
  // A flat quad facing up, whichever way round its corners are given.
  void quadUp(const float* a, const float* b, const float* c, const float* d) {
    const float ny = (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]);
    if (ny >= 0) quad(a, b, c, d);
    else quad(a, d, c, b);
  }
  // A flat band of the floor from radius r0 to r1 at height y.
  void annulus(float y, float r0, float r1, int seg) {
    for (int i = 0; i < seg; ++i) {
      const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
      const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(seg);
      float p[4][3] = {{r1 * std::sin(a0), y, r1 * std::cos(a0)}, {r0 * std::sin(a0), y, r0 * std::cos(a0)},
                       {r0 * std::sin(a1), y, r0 * std::cos(a1)}, {r1 * std::sin(a1), y, r1 * std::cos(a1)}};
      quadUp(p[0], p[1], p[2], p[3]);
    }
  }
  // A flat stroke on the floor from (x0, z0) to (x1, z1).
  void stroke(float y, float x0, float z0, float x1, float z1, float width) {
    const float dx = x1 - x0, dz = z1 - z0, len = std::sqrt(dx * dx + dz * dz);
    if (len <= 0) return;
    const float nx = -dz / len * width / 2, nz = dx / len * width / 2;
    float p[4][3] = {{x0 + nx, y, z0 + nz}, {x1 + nx, y, z1 + nz}, {x1 - nx, y, z1 - nz}, {x0 - nx, y, z0 - nz}};
    quadUp(p[0], p[1], p[2], p[3]);
  }
  // A chevron on the floor pointing along (dx, dz) with its tip at (tx, tz).
  void chevron(float y, float tx, float tz, float dx, float dz, float size, float width) {
    const float sx = -dz, sz = dx;  // sideways
    stroke(y, tx, tz, tx - dx * size + sx * size, tz - dz * size + sz * size, width);
    stroke(y, tx, tz, tx - dx * size - sx * size, tz - dz * size - sz * size, width);
  }
  void push(const float* p, const float* n) {
    MeshVertex vx{};
    for (int i = 0; i < 3; ++i) {
      vx.pos[i] = p[i];
      vx.normal[i] = n[i];
    }
    vx.color[0] = color.r;
    vx.color[1] = color.g;
    vx.color[2] = color.b;
    vx.shade = shade;
    vx.swing = swing;
    vx.pivot = pivot;
    data.vertices.push_back(vx);
    if (swing != 0) data.walks = true;
  }

  // Axis-aligned box given by centre and half sizes.
  void box(float cx, float cy, float cz, float hx, float hy, float hz) {
    float x0 = cx - hx, x1 = cx + hx, y0 = cy - hy, y1 = cy + hy, z0 = cz - hz, z1 = cz + hz;
    float p[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                     {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    quad(p[0], p[3], p[2], p[1]);  // -z
    quad(p[4], p[5], p[6], p[7]);  // +z
    quad(p[0], p[4], p[7], p[3]);  // -x
    quad(p[1], p[2], p[6], p[5]);  // +x
    quad(p[3], p[7], p[6], p[2]);  // +y
    quad(p[0], p[1], p[5], p[4]);  // -y
  }

  // A vertical frustum from y0 to y1 (r1 0 makes a cone).
  void cylinder(float cx, float y0, float cz, float r0, float y1, float r1, int seg = 12) {
    for (int i = 0; i < seg; ++i) {
      float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
      float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(seg);
      float b0[3] = {cx + r0 * std::sin(a0), y0, cz + r0 * std::cos(a0)};
      float b1[3] = {cx + r0 * std::sin(a1), y0, cz + r0 * std::cos(a1)};
      float t0[3] = {cx + r1 * std::sin(a0), y1, cz + r1 * std::cos(a0)};
      float t1[3] = {cx + r1 * std::sin(a1), y1, cz + r1 * std::cos(a1)};
      float top[3] = {cx, y1, cz}, bot[3] = {cx, y0, cz};
      if (r1 > 0)
        quad(b0, b1, t1, t0);
      else
        tri(b0, b1, t0);
      if (r1 > 0) tri(top, t0, t1);
      tri(bot, b1, b0);
    }
  }

  void sphere(float cx, float cy, float cz, float r, int seg = 10, float squash = 1) {
    int rings = seg / 2 + 1;
    for (int j = 0; j < rings; ++j) {
      float v0 = kPi * static_cast<float>(j) / static_cast<float>(rings);
      float v1 = kPi * static_cast<float>(j + 1) / static_cast<float>(rings);
      for (int i = 0; i < seg; ++i) {
        float u0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
        float u1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(seg);
        auto pt = [&](float u, float v, float* out) {
          out[0] = cx + r * std::sin(v) * std::sin(u);
          out[1] = cy + r * squash * std::cos(v);
          out[2] = cz + r * std::sin(v) * std::cos(u);
        };
        float a[3], b[3], c[3], d[3];
        pt(u0, v0, a);
        pt(u1, v0, b);
        pt(u1, v1, c);
        pt(u0, v1, d);
        if (j == 0)
          tri(a, d, c);
        else if (j == rings - 1)
          tri(a, d, b);
        else
          quad(a, d, c, b);
      }
    }
  }
};

void tile(Builder& b) {
  b.color = {0.87f, 0.74f, 0.52f};
  b.shade = 1;
  b.box(0, -0.5f, 0, 5, 0.5f, 5);
}

void wall(Builder& b) {
  // Sandstone blocks with a lighter cap, along x.
  b.color = {0.72f, 0.50f, 0.30f};
  b.shade = 1;
  b.box(0, 2.6f, 0, 5.6f, 2.6f, 0.7f);
  b.color = {0.86f, 0.66f, 0.42f};
  b.shade = 1.15f;
  b.box(0, 5.5f, 0, 5.75f, 0.35f, 0.85f);
}

void exitSlot(Builder& b) {
  // Stairs going down into the dark, framed by two posts.
  b.color = {0.35f, 0.22f, 0.12f};
  b.shade = 0;
  b.box(0, -0.6f, 0, 4.6f, 0.4f, 4.6f);
  for (int i = 0; i < 4; ++i) {
    float shadeOf = 0.75f - 0.15f * static_cast<float>(i);
    b.color = {0.80f * shadeOf, 0.62f * shadeOf, 0.38f * shadeOf};
    b.box(0, -0.15f - 0.02f * static_cast<float>(i), -3.4f + 2.2f * static_cast<float>(i), 4.2f, 0.2f, 0.6f);
  }
  b.color = {0.95f, 0.78f, 0.25f};
  b.shade = 1;
  b.box(-4.6f, 1.5f, 0, 0.5f, 1.5f, 0.5f);
  b.box(4.6f, 1.5f, 0, 0.5f, 1.5f, 0.5f);
}

void trap(Builder& b) {
  // A dark pit with bronze spikes, on the floor.
  b.color = {0.16f, 0.10f, 0.07f};
  b.box(0, 0.05f, 0, 3.6f, 0.08f, 3.6f);
  b.color = {0.55f, 0.35f, 0.20f};
  b.box(0, 0.1f, -3.8f, 3.9f, 0.12f, 0.3f);
  b.box(0, 0.1f, 3.8f, 3.9f, 0.12f, 0.3f);
  b.box(-3.8f, 0.1f, 0, 0.3f, 0.12f, 3.9f);
  b.box(3.8f, 0.1f, 0, 0.3f, 0.12f, 3.9f);
  b.color = {0.70f, 0.68f, 0.64f};
  b.shade = 1;
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) b.cylinder(2.0f * static_cast<float>(i), 0.1f, 2.0f * static_cast<float>(j), 0.55f, 2.2f, 0, 6);
}

void keyPlate(Builder& b) {
  // A raised golden plate with a key on it, on the floor.
  b.color = {0.55f, 0.40f, 0.22f};
  b.cylinder(0, 0.0f, 0, 3.2f, 0.25f, 3.2f, 20);
  b.color = {0.98f, 0.80f, 0.20f};
  b.shade = 1;
  b.cylinder(0, 0.25f, 0, 2.6f, 0.55f, 2.4f, 20);
  b.color = {0.45f, 0.28f, 0.08f};
  b.shade = 0;
  b.cylinder(0, 0.55f, -1.0f, 0.9f, 0.7f, 0.9f, 12);
  b.box(0, 0.62f, 0.7f, 0.3f, 0.08f, 1.3f);
  b.box(0.5f, 0.62f, 1.6f, 0.3f, 0.08f, 0.2f);
}

void gate(Builder& b) {
  // The grate that sinks into the floor: iron bars between two rails, along
  // x like a wall, with its lock in the middle.
  b.color = {0.30f, 0.28f, 0.30f};
  b.shade = 1;
  b.box(0, 5.5f, 0, 4.7f, 0.45f, 0.5f);
  b.box(0, 0.4f, 0, 4.7f, 0.4f, 0.5f);
  b.color = {0.48f, 0.46f, 0.50f};
  for (int i = -3; i <= 3; ++i) b.box(1.25f * static_cast<float>(i), 3.0f, 0, 0.22f, 2.6f, 0.22f);
  b.color = {0.85f, 0.20f, 0.15f};
  b.shade = 0;
  b.box(0, 3.0f, 0, 0.9f, 0.9f, 0.35f);
}

void gateFrame(Builder& b) {
  // What stays when the grate is down: a post at each end and the dark slot
  // it rises from, so a player sees where the gate will close.
  b.color = {0.26f, 0.24f, 0.26f};
  b.shade = 0;
  b.box(-5.2f, 3.3f, 0, 0.55f, 3.3f, 0.75f);
  b.box(5.2f, 3.3f, 0, 0.55f, 3.3f, 0.75f);
  b.color = {0.62f, 0.56f, 0.50f};
  b.box(-5.2f, 6.75f, 0, 0.7f, 0.15f, 0.9f);
  b.box(5.2f, 6.75f, 0, 0.7f, 0.15f, 0.9f);
  b.color = {0.12f, 0.09f, 0.07f};
  b.box(0, 0.02f, 0, 4.7f, 0.03f, 0.55f);
}

void treasure(Builder& b) {
  // A golden urn with a red gem.
  b.color = {0.98f, 0.78f, 0.22f};
  b.shade = 1;
  b.cylinder(0, 0, 0, 1.0f, 0.6f, 1.6f, 14);
  b.sphere(0, 2.0f, 0, 1.8f, 14, 0.9f);
  b.cylinder(0, 3.4f, 0, 0.8f, 4.4f, 1.1f, 14);
  b.color = {0.85f, 0.12f, 0.18f};
  b.shade = 0;
  b.sphere(0, 2.1f, 1.75f, 0.45f, 8);
}

// The explorer: khaki clothes, a wide-brimmed hat and a pack. Its object
// stands 3 above the floor, so the feet are at -3.
void explorer(Builder& b, bool walking) {
  float legSwing = walking ? 1.0f : 0.0f;
  b.shade = 0;
  b.color = {0.36f, 0.24f, 0.14f};  // boots and trousers
  b.swing = legSwing;
  b.pivot = -0.6f;
  b.box(-0.55f, -1.8f, 0, 0.45f, 1.2f, 0.5f);
  b.swing = -legSwing;
  b.box(0.55f, -1.8f, 0, 0.45f, 1.2f, 0.5f);
  b.swing = 0;
  b.color = {0.93f, 0.80f, 0.52f};  // shirt
  b.shade = 1;
  b.box(0, 0.4f, 0, 1.25f, 1.1f, 0.75f);
  b.color = {0.45f, 0.55f, 0.30f};  // pack
  b.shade = 0;
  b.box(0, 0.5f, -1.05f, 0.9f, 0.95f, 0.4f);
  b.color = {0.93f, 0.80f, 0.52f};  // arms
  b.shade = 1;
  b.swing = -legSwing * 0.8f;
  b.pivot = 1.3f;
  b.box(-1.6f, 0.5f, 0, 0.35f, 1.0f, 0.4f);
  b.swing = legSwing * 0.8f;
  b.box(1.6f, 0.5f, 0, 0.35f, 1.0f, 0.4f);
  b.swing = 0;
  b.shade = 0;
  b.color = {0.96f, 0.74f, 0.56f};  // face
  b.sphere(0, 2.35f, 0, 0.95f, 12);
  b.color = {0.15f, 0.10f, 0.08f};  // eyes: shows the way it faces
  b.box(-0.35f, 2.45f, 0.85f, 0.14f, 0.14f, 0.1f);
  b.box(0.35f, 2.45f, 0.85f, 0.14f, 0.14f, 0.1f);
  b.color = {0.82f, 0.66f, 0.36f};  // hat: a khaki brim, an olive crown that reads from above
  b.cylinder(0, 2.95f, 0, 2.3f, 3.15f, 2.3f, 16);
  b.color = {0.40f, 0.56f, 0.24f};
  b.cylinder(0, 3.15f, 0, 1.35f, 4.0f, 1.05f, 14);
  b.color = {0.55f, 0.25f, 0.12f};
  b.cylinder(0, 3.15f, 0, 1.37f, 3.4f, 1.3f, 14);
}

// Mummies share a wrapped body and differ in build and headwear, so the
// four kinds tell apart without colour: 1 plain and stocky, 2 with a pointed
// hood, 3 tall with a striped headdress, 4 tallest with a crown of horns.
// Each also stands on its badge (below).
void mummy(Builder& b, int kind) {
  static const Rgb linen[4] = {{0.90f, 0.86f, 0.74f}, {0.70f, 0.80f, 0.66f}, {0.78f, 0.70f, 0.86f}, {0.92f, 0.62f, 0.50f}};
  Rgb main = linen[kind - 1];
  Rgb band{main.r * 0.78f, main.g * 0.78f, main.b * 0.78f};
  float tall = kind <= 2 ? 1.0f : (kind == 3 ? 1.15f : 1.25f);
  float wide = kind == 1 ? 1.15f : 1.0f;
  b.color = main;
  b.shade = 1;
  b.swing = 0.6f;
  b.pivot = 2.8f * tall;
  b.box(-0.6f * wide, 1.4f * tall, 0, 0.5f * wide, 1.4f * tall, 0.55f);
  b.swing = -0.6f;
  b.box(0.6f * wide, 1.4f * tall, 0, 0.5f * wide, 1.4f * tall, 0.55f);
  b.swing = 0;
  b.box(0, 4.0f * tall, 0, 1.3f * wide, 1.3f * tall, 0.8f);
  b.color = band;
  b.shade = 0.78f;
  for (int i = 0; i < 3; ++i)
    b.box(0, (3.2f + 0.8f * static_cast<float>(i)) * tall, 0, 1.34f * wide, 0.12f, 0.84f);
  // Arms held out forward, swaying while they walk.
  b.color = main;
  b.shade = 1;
  b.swing = 0.25f;
  b.pivot = 4.9f * tall;
  b.box(-1.6f * wide, 4.9f * tall, 1.1f, 0.38f, 0.38f, 1.4f);
  b.swing = -0.25f;
  b.box(1.6f * wide, 4.9f * tall, 1.1f, 0.38f, 0.38f, 1.4f);
  b.swing = 0;
  float headY = 6.2f * tall;
  b.sphere(0, headY, 0, 1.05f, 12);
  b.shade = 0;
  b.color = {1.0f, 0.55f, 0.10f};  // glowing eyes
  b.box(-0.38f, headY + 0.1f, 0.95f, 0.18f, 0.12f, 0.12f);
  b.box(0.38f, headY + 0.1f, 0.95f, 0.18f, 0.12f, 0.12f);
  switch (kind) {
    case 1: break;
    case 2:
      b.color = band;
      b.shade = 0.78f;
      b.cylinder(0, headY + 0.5f, 0, 0.95f, headY + 2.4f, 0, 10);
      break;
    case 3:
      b.color = {0.45f, 0.25f, 0.70f};
      b.box(0, headY + 0.85f, -0.1f, 1.25f, 0.3f, 1.05f);
      b.color = {0.95f, 0.78f, 0.25f};
      b.box(-1.2f, headY - 0.6f, 0, 0.3f, 1.2f, 0.6f);
      b.box(1.2f, headY - 0.6f, 0, 0.3f, 1.2f, 0.6f);
      b.color = {0.45f, 0.25f, 0.70f};
      b.box(-1.22f, headY - 0.9f, 0, 0.32f, 0.18f, 0.62f);
      b.box(1.22f, headY - 0.9f, 0, 0.32f, 0.18f, 0.62f);
      break;
    case 4:
      b.color = {0.95f, 0.78f, 0.25f};
      b.cylinder(0, headY + 0.7f, 0, 1.0f, headY + 1.1f, 1.0f, 12);
      for (int i = 0; i < 5; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / 5.0f;
        b.cylinder(0.85f * std::sin(a), headY + 1.1f, 0.85f * std::cos(a), 0.3f, headY + 2.3f, 0, 6);
      }
      b.color = {0.55f, 0.12f, 0.12f};  // a cape behind
      b.box(0, 3.6f * tall, -1.0f, 1.4f, 2.2f * tall, 0.15f);
      break;
    default: break;
  }
}
// The badge a mummy stands on, which says how it moves: its kind's colour,
// and chevrons on the axis it closes in along first (across the top view for
// kinds 1 and 3, up and down it for 2 and 4), one a side for the one-step
// kinds and two for the two-step ones. Drawn the same way up however the
// mummy turns.
void badge(Builder& b, int kind) {
  const MummyKindLook& look = mummyKindLook(kind);
  b.shade = 0;
  b.color = {look.badge[0] * 0.55f, look.badge[1] * 0.55f, look.badge[2] * 0.55f};
  b.annulus(0.03f, 2.9f, 4.7f, 28);
  b.color = {look.badge[0], look.badge[1], look.badge[2]};
  b.annulus(0.05f, 3.1f, 4.5f, 28);
  b.color = {0.14f, 0.09f, 0.06f};
  const bool alongX = kind == 1 || kind == 3;
  const float dx = alongX ? 1.0f : 0.0f, dz = alongX ? 0.0f : 1.0f;
  const int count = kind <= 2 ? 1 : 2;
  for (float side : {-1.0f, 1.0f})
    for (int i = 0; i < count; ++i) {
      const float tip = count == 1 ? 4.45f : 3.75f + 0.8f * static_cast<float>(i);
      b.chevron(0.08f, dx * side * tip, dz * side * tip, dx * side, dz * side, count == 1 ? 0.95f : 0.7f, 0.42f);
    }
}

// A soft gold ring on the floor around the explorer while it may move.
// A pyramid of sandstone courses on a square base 2 across and 1 high
// (scaled by its Renderable's size): the title scene's landmark.
void pyramid(Builder& b) {
  constexpr int kCourses = 8;
  b.shade = 1;
  for (int i = 0; i < kCourses; ++i) {
    const float t = static_cast<float>(i) / kCourses, half = 1.0f - t, rise = 1.0f / kCourses;
    const float k = i % 2 == 0 ? 1.0f : 0.93f;
    b.color = {0.86f * k, 0.68f * k, 0.44f * k};
    b.box(0, t + rise / 2, 0, half, rise / 2, half);
  }
  b.color = {0.95f, 0.78f, 0.25f};  // a gilded capstone
  b.cylinder(0, 1.0f - 0.02f, 0, 1.0f / kCourses, 1.12f, 0, 4);
}

void turnRing(Builder& b) {
  b.shade = 0;
  b.color = {0.99f, 0.86f, 0.38f};
  b.annulus(0.04f, 3.7f, 4.4f, 32);
  b.color = {1.0f, 0.95f, 0.70f};
  b.annulus(0.06f, 3.9f, 4.2f, 32);
}
}  // namespace

const MummyKindLook& mummyKindLook(int kind) {
  static const MummyKindLook looks[4] = {
      {"blue", {0.32f, 0.58f, 0.95f}},
      {"green", {0.34f, 0.74f, 0.36f}},
      {"purple", {0.62f, 0.40f, 0.88f}},
      {"red", {0.92f, 0.32f, 0.24f}},
  };
  return looks[(kind >= 1 && kind <= 4 ? kind : 1) - 1];
}

const std::vector<std::string>& knownMeshNames() {
  static const std::vector<std::string> names{"tile", "wall", "exit", "trap", "key", "gate", "gate_frame",
                                              "treasure", "explorer_idle", "explorer_walking", "turn_ring",
                                              "mummy1", "mummy2", "mummy3", "mummy4", "badge1", "badge2",
                                              "badge3", "badge4", "pyramid", "box"};
  return names;
}

MeshData buildMesh(const std::string& name) {
  Builder b;
  if (name == "tile") tile(b);
  else if (name == "wall") wall(b);
  else if (name == "exit") exitSlot(b);
  else if (name == "trap") trap(b);
  else if (name == "key") keyPlate(b);
  else if (name == "gate") gate(b);
  else if (name == "gate_frame") gateFrame(b);
  else if (name == "turn_ring") turnRing(b);
  else if (name == "treasure") treasure(b);
  else if (name == "pyramid") pyramid(b);
  else if (name == "explorer_idle") explorer(b, false);
  else if (name == "explorer_walking") explorer(b, true);
  else if (name.size() == 6 && name.rfind("mummy", 0) == 0 && name[5] >= '1' && name[5] <= '4') mummy(b, name[5] - '0');
  else if (name.size() == 6 && name.rfind("badge", 0) == 0 && name[5] >= '1' && name[5] <= '4') badge(b, name[5] - '0');
  else {
    b.color = {0.8f, 0.8f, 0.8f};
    b.shade = 1;
    b.box(0, 0, 0, 1, 1, 1);
  }
  // Pieces are drawn a little larger than life so they read from the top view.
  float grow = name.rfind("mummy", 0) == 0 ? 1.3f : name.rfind("explorer", 0) == 0 ? 1.15f : 1.0f;
  if (grow != 1.0f)
    for (auto& v : b.data.vertices) {
      v.pos[0] *= grow;
      v.pos[2] *= grow;
      if (name[0] == 'm') {
        v.pos[1] *= 1.1f;
        v.pivot *= 1.1f;
      }
    }
  return std::move(b.data);
}

}  // namespace sandtomb::frontend
