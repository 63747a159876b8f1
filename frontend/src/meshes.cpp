#include "meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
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
  // Each solid part also gets a dark shell this much larger, seen only
  // round its edges: the pieces' outline.
  float outline = 0;

  void tri(const float* a, const float* b, const float* c) {
    float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len > 0)
      for (float& x : n) x /= len;
    // A solid part's faces all wind outwards, so that a shell is told inside
    // from outside.
    if (centre_) {
      float d = 0;
      for (int k = 0; k < 3; ++k) d += ((a[k] + b[k] + c[k]) / 3 - (*centre_)[k]) * n[k];
      if (d < 0) {
        for (float& x : n) x = -x;
        for (const float* p : {a, c, b}) push(p, n);
        return;
      }
    }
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
  void push(const float* p, const float* n) {
    MeshVertex vx{};
    for (int i = 0; i < 3; ++i) {
      vx.pos[i] = p[i];
      vx.normal[i] = n[i];
    }
    const Rgb& col = shell_ ? kOutlineColour : color;
    vx.color[0] = col.r;
    vx.color[1] = col.g;
    vx.color[2] = col.b;
    vx.shade = shell_ ? -1.0f : shade;
    vx.swing = swing;
    vx.pivot = pivot;
    data.vertices.push_back(vx);
    if (swing != 0) data.walks = true;
  }

  // Axis-aligned box given by centre and half sizes.
  void box(float cx, float cy, float cz, float hx, float hy, float hz) {
    solid({cx, cy, cz}, [&](float g) { boxFaces(cx, cy, cz, hx + g, hy + g, hz + g); });
  }
  // A vertical frustum from y0 to y1 (r1 0 makes a cone).
  void cylinder(float cx, float y0, float cz, float r0, float y1, float r1, int seg = 12) {
    solid({cx, (y0 + y1) / 2, cz}, [&](float g) {
      cylinderFaces(cx, y0 - (y1 > y0 ? g : -g), cz, r0 + g, y1 + (y1 > y0 ? g : -g), r1 > 0 ? r1 + g : 0, seg);
    });
  }
  // A frustum along any axis, from a (radius r0) to b (radius r1; 0 makes a cone).
  void frustum(const float* a, const float* b, float r0, float r1, int seg = 12) {
    const float mid[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
    solid({mid[0], mid[1], mid[2]}, [&](float g) {
      float ax[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const float len = std::sqrt(ax[0] * ax[0] + ax[1] * ax[1] + ax[2] * ax[2]);
      if (len <= 0) return;
      const float e = g / len;
      const float a2[3] = {a[0] - ax[0] * e, a[1] - ax[1] * e, a[2] - ax[2] * e};
      const float b2[3] = {b[0] + ax[0] * e, b[1] + ax[1] * e, b[2] + ax[2] * e};
      frustumFaces(a2, b2, r0 + g, r1 > 0 ? r1 + g : 0, seg);
    });
  }
  void sphere(float cx, float cy, float cz, float r, int seg = 10, float squash = 1) {
    solid({cx, cy, cz}, [&](float g) { sphereFaces(cx, cy, cz, r + g, seg, (r * squash + g) / (r + g)); });
  }

 private:
  static constexpr Rgb kOutlineColour{0.13f, 0.08f, 0.05f};
  std::optional<std::array<float, 3>> centre_;
  bool shell_ = false;

  // A closed part: its faces, then (when outlined) its shell, grown by
  // `outline` on every side.
  template <class Faces>
  void solid(std::array<float, 3> centre, Faces faces) {
    centre_ = centre;
    faces(0.0f);
    if (outline > 0) {
      shell_ = true;
      faces(outline);
      shell_ = false;
    }
    centre_.reset();
  }

  void boxFaces(float cx, float cy, float cz, float hx, float hy, float hz) {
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

  void cylinderFaces(float cx, float y0, float cz, float r0, float y1, float r1, int seg) {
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

  void frustumFaces(const float* a, const float* b, float r0, float r1, int seg) {
    float ax[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float len = std::sqrt(ax[0] * ax[0] + ax[1] * ax[1] + ax[2] * ax[2]);
    if (len <= 0) return;
    for (float& v : ax) v /= len;
    // Two directions across the axis.
    float u[3] = {ax[1], -ax[0], 0};
    if (std::fabs(ax[2]) > 0.9f) u[0] = 1, u[1] = 0, u[2] = 0;
    float ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    for (float& v : u) v /= ul;
    const float w[3] = {ax[1] * u[2] - ax[2] * u[1], ax[2] * u[0] - ax[0] * u[2], ax[0] * u[1] - ax[1] * u[0]};
    auto ringAt = [&](const float* c, float r, float ang, float* out) {
      for (int k = 0; k < 3; ++k) out[k] = c[k] + r * (std::cos(ang) * u[k] + std::sin(ang) * w[k]);
    };
    for (int i = 0; i < seg; ++i) {
      const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
      const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(seg);
      float p0[3], p1[3], q0[3], q1[3];
      ringAt(a, r0, a0, p0);
      ringAt(a, r0, a1, p1);
      ringAt(b, r1, a0, q0);
      ringAt(b, r1, a1, q1);
      if (r1 > 0) {
        quad(p0, p1, q1, q0);
        tri(b, q0, q1);
      } else {
        tri(p0, p1, b);
      }
      tri(a, p1, p0);
    }
  }

  void sphereFaces(float cx, float cy, float cz, float r, int seg, float squash) {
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

constexpr float kPieceOutline = 0.32f;

// The pieces are drawn large and simple, so that from above each fills most
// of its cell and shows a shape of its own: the explorer a broad round hat,
// each mummy kind its headwear and arms reaching forward. Facing +z.

// The explorer: a wide dark hat with a red band over khaki clothes and a
// pack. Its object stands 3 above the floor, so the feet are at -3.
void explorer(Builder& b, bool walking) {
  const float legSwing = walking ? 1.0f : 0.0f;
  b.outline = kPieceOutline;
  b.shade = 0;
  b.color = {0.34f, 0.22f, 0.13f};  // boots and trousers
  b.swing = legSwing;
  b.pivot = -1.1f;
  b.box(-0.85f, -2.1f, 0, 0.7f, 0.95f, 0.75f);
  b.swing = -legSwing;
  b.box(0.85f, -2.1f, 0, 0.7f, 0.95f, 0.75f);
  b.swing = 0;
  b.color = {0.90f, 0.78f, 0.52f};  // shirt
  b.shade = 1;
  b.box(0, 0.1f, 0, 1.8f, 1.35f, 1.15f);
  b.color = {0.42f, 0.50f, 0.26f};  // pack
  b.shade = 0;
  b.box(0, 0.3f, -1.5f, 1.3f, 1.2f, 0.5f);
  b.color = {0.90f, 0.78f, 0.52f};  // arms
  b.shade = 1;
  b.swing = -legSwing * 0.8f;
  b.pivot = 1.2f;
  b.box(-2.3f, 0.2f, 0, 0.5f, 1.2f, 0.55f);
  b.swing = legSwing * 0.8f;
  b.box(2.3f, 0.2f, 0, 0.5f, 1.2f, 0.55f);
  b.swing = 0;
  b.shade = 0;
  b.color = {0.96f, 0.74f, 0.56f};  // face
  b.sphere(0, 2.75f, 0.1f, 1.75f, 14);
  b.color = {0.15f, 0.10f, 0.08f};  // eyes: shows the way it faces
  b.box(-0.6f, 2.85f, 1.72f, 0.22f, 0.24f, 0.12f);
  b.box(0.6f, 2.85f, 1.72f, 0.22f, 0.24f, 0.12f);
  // The hat: from above a dark disc with a red ring, unlike any mummy.
  b.color = {0.30f, 0.19f, 0.11f};
  b.cylinder(0, 3.75f, 0, 4.25f, 4.1f, 4.05f, 28);
  b.color = {0.80f, 0.20f, 0.12f};
  b.outline = 0;
  b.cylinder(0, 4.1f, 0, 3.0f, 4.4f, 2.9f, 24);
  b.outline = kPieceOutline;
  b.color = {0.42f, 0.27f, 0.15f};
  b.cylinder(0, 4.1f, 0, 2.2f, 5.7f, 1.9f, 20);
}

// Mummies share a wrapped body with a large head and arms held out forward,
// and differ in their headwear, so that each kind has its own outline from
// above and from the side (and its colour too): 1 a bare round head with a
// blue band, stocky; 2 a green hood drawn back to a point behind; 3 a broad
// flat headdress striped purple and gold; 4 a crown of gold horns all round
// and a red cape.
void mummy(Builder& b, int kind) {
  const Rgb linen{0.93f, 0.89f, 0.78f};
  const Rgb band{0.70f, 0.64f, 0.52f};
  const Rgb eyes{1.0f, 0.55f, 0.10f};
  const float tall = kind <= 2 ? 1.0f : (kind == 3 ? 1.06f : 1.1f);
  const float wide = kind == 1 ? 1.15f : 1.0f;
  const float headR = kind == 1 ? 2.85f : 2.6f;
  const float headZ = kind == 2 ? -0.6f : -1.1f;
  const float headY = 7.9f * tall;
  b.outline = kPieceOutline;
  b.color = linen;
  b.shade = 1;
  // Legs, swinging about the hip.
  for (float side : {-1.0f, 1.0f}) {
    b.swing = 0.6f * side;
    b.pivot = 1.9f;
    b.cylinder(side * 1.05f * wide, 0, -0.5f, 0.95f * wide, 2.1f, 0.9f * wide, 12);
  }
  b.swing = 0;
  // The body, with the wrappings' bands round it.
  const float bodyY = 1.8f, bodyTop = 5.9f * tall, bodyR = 2.35f * wide;
  b.cylinder(0, bodyY, -0.6f, bodyR * 0.92f, bodyTop, bodyR, 18);
  b.color = band;
  b.shade = 0.78f;
  b.outline = 0;
  for (int i = 0; i < 3; ++i) {
    const float y = bodyY + (bodyTop - bodyY) * (0.22f + 0.27f * static_cast<float>(i));
    b.cylinder(0, y - 0.14f, -0.6f, bodyR * 1.03f, y + 0.14f, bodyR * 1.03f, 18);
  }
  b.outline = kPieceOutline;
  // Arms held out forward, swaying while they walk: from above, two prongs
  // that no other piece shows.
  const float armY = bodyTop - 0.8f, armX = bodyR + 0.75f;
  for (float side : {-1.0f, 1.0f}) {
    b.color = linen;
    b.shade = 1;
    b.swing = 0.25f * side;
    b.pivot = armY;
    const float from[3] = {side * armX, armY, -0.9f}, to[3] = {side * armX, armY + 0.3f, 3.3f};
    b.frustum(from, to, 0.85f, 0.8f, 12);
    b.sphere(side * armX, armY + 0.3f, 3.55f, 0.95f, 10);
    b.color = band;
    b.shade = 0.78f;
    b.outline = 0;
    const float bandFrom[3] = {side * armX, armY + 0.2f, 1.9f}, bandTo[3] = {side * armX, armY + 0.22f, 2.25f};
    b.frustum(bandFrom, bandTo, 0.9f, 0.88f, 12);
    b.outline = kPieceOutline;
  }
  b.swing = 0;
  // The head, its glowing eyes looking ahead.
  b.color = linen;
  b.shade = 1;
  b.sphere(0, headY, headZ, headR, 18);
  b.shade = 0;
  b.outline = 0;
  b.color = eyes;
  const float eyeZ = headZ + headR * 0.9f;
  b.box(-0.85f, headY + 0.1f, eyeZ, 0.36f, 0.24f, 0.3f);
  b.box(0.85f, headY + 0.1f, eyeZ, 0.36f, 0.24f, 0.3f);
  b.outline = kPieceOutline;
  switch (kind) {
    case 1:
      // A blue band round a bare head.
      b.color = {0.22f, 0.45f, 0.90f};
      b.cylinder(0, headY + 0.55f, headZ, headR * 1.02f, headY + 1.35f, headR * 0.95f, 24);
      break;
    case 2: {
      // A hood over the head, drawn back to a point that reaches behind;
      // the face shows in its opening.
      b.color = {0.20f, 0.58f, 0.26f};
      b.sphere(0, headY + 0.2f, headZ - 0.2f, headR + 0.25f, 18);
      const float base[3] = {0, headY + 0.4f, headZ - 0.6f}, tip[3] = {0, headY + 2.8f, headZ - 4.4f};
      b.frustum(base, tip, headR * 0.9f, 0, 16);
      b.color = linen;
      b.outline = 0;
      b.sphere(0, headY - 0.15f, headZ + 1.0f, headR * 0.74f, 14);
      b.color = eyes;
      const float faceZ = headZ + 1.0f + headR * 0.68f;
      b.box(-0.7f, headY, faceZ, 0.3f, 0.2f, 0.2f);
      b.box(0.7f, headY, faceZ, 0.3f, 0.2f, 0.2f);
      b.outline = kPieceOutline;
      break;
    }
    case 3: {
      // A broad flat headdress in stripes, its flaps falling to the
      // shoulders and a tail behind.
      const Rgb purple{0.40f, 0.20f, 0.66f}, gold{0.97f, 0.80f, 0.28f};
      const float top = headY + headR * 0.75f;
      b.color = purple;
      b.box(0, headY - 1.2f, headZ - 2.9f, 1.2f, 1.9f, 0.6f);
      for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 4; ++i) {
          b.color = (i % 2 == 0) ? purple : gold;
          b.box(side * 3.15f, top - 1.6f - 0.95f * static_cast<float>(i), headZ + 0.9f, 0.75f, 0.48f, 1.35f);
        }
      b.outline = 0;
      for (int i = -4; i <= 4; ++i) {
        b.color = (i % 2 == 0) ? gold : purple;
        b.box(0.8f * static_cast<float>(i), top, headZ - 0.2f, 0.4f, 0.8f, 2.8f);
      }
      b.outline = kPieceOutline;
      // The outline round the striped top as a whole.
      b.color = purple;
      b.box(0, top - 0.05f, headZ - 0.2f, 3.55f, 0.74f, 2.75f);
      break;
    }
    case 4: {
      // A gold crown with horns all round, and a red cape behind.
      const Rgb gold{0.97f, 0.78f, 0.24f};
      b.color = {0.78f, 0.14f, 0.12f};
      b.box(0, (bodyY + bodyTop) / 2 + 0.8f, -3.0f, 2.9f, (bodyTop - bodyY) / 2 + 1.4f, 0.3f);
      b.color = gold;
      b.cylinder(0, headY + 1.3f, headZ, headR * 0.88f, headY + 2.2f, headR * 0.92f, 20);
      constexpr int kHorns = 6;
      for (int i = 0; i < kHorns; ++i) {
        const float a = 2 * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(kHorns);
        const float base[3] = {1.9f * std::sin(a), headY + 1.8f, headZ + 1.9f * std::cos(a)};
        const float tip[3] = {4.1f * std::sin(a), headY + 3.9f, headZ + 4.1f * std::cos(a)};
        b.frustum(base, tip, 0.85f, 0, 10);
      }
      break;
    }
    default: break;
  }
}
// A grain of sand, dust or gold thrown up by an event: a small stone that
// takes its Renderable's colour.
void grain(Builder& b) {
  b.color = {0.8f, 0.65f, 0.4f};
  b.shade = 1;
  b.box(0, 0, 0, 0.5f, 0.5f, 0.5f);
  b.shade = 0.8f;
  b.box(0, 0.2f, 0, 0.35f, 0.5f, 0.35f);
}

// The light a pressed plate gives off: a bright ring on the floor, grown
// out from under the piece on it.
void plateGlow(Builder& b) {
  b.shade = 0;
  b.color = {1.0f, 0.86f, 0.30f};
  b.annulus(0.08f, 4.3f, 5.2f, 36);
  b.color = {1.0f, 0.97f, 0.75f};
  b.annulus(0.1f, 4.55f, 4.95f, 36);
}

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

// A flat stroke on the floor from (x0, z0) to (x1, z1).
void stroke(Builder& b, float y, float x0, float z0, float x1, float z1, float width) {
  const float dx = x1 - x0, dz = z1 - z0, len = std::sqrt(dx * dx + dz * dz);
  if (len <= 0) return;
  const float nx = -dz / len * width / 2, nz = dx / len * width / 2;
  float p[4][3] = {{x0 + nx, y, z0 + nz}, {x1 + nx, y, z1 + nz}, {x1 - nx, y, z1 - nz}, {x0 - nx, y, z0 - nz}};
  b.quadUp(p[0], p[1], p[2], p[3]);
}

// The hint: a gold arrow on the floor from the explorer's cell into the next
// one (+z, turned to its direction), outlined in ink; a wait is a gold ring.
void hintArrow(Builder& b) {
  b.shade = 0;
  for (const bool outline : {true, false}) {
    const float grow = outline ? 0.45f : 0.0f, y = outline ? 0.0f : 0.03f;
    b.color = outline ? Rgb{0.16f, 0.09f, 0.04f} : Rgb{0.95f, 0.70f, 0.23f};
    stroke(b, y, 0, 3.2f - grow, 0, 8.6f, 1.6f + 2 * grow);
    float tip[3] = {0, y, 12.2f + grow * 1.6f}, l[3] = {-3.0f - grow * 1.6f, y, 8.0f - grow}, r[3] = {3.0f + grow * 1.6f, y, 8.0f - grow};
    b.tri(l, tip, r);
  }
}
void hintWait(Builder& b) {
  b.shade = 0;
  b.color = {0.16f, 0.09f, 0.04f};
  b.annulus(0.0f, 2.9f, 4.6f, 32);
  b.color = {0.95f, 0.70f, 0.23f};
  b.annulus(0.03f, 3.2f, 4.3f, 32);
}

// A cell a mummy would reach: carnelian hatching inside a frame, which
// leaves the floor showing between its strokes.
void threatCell(Builder& b) {
  b.shade = 0;
  b.color = {0.49f, 0.14f, 0.08f};
  constexpr float h = 4.1f, w = 0.55f;
  stroke(b, 0, -h, -h, h, -h, w);
  stroke(b, 0, h, -h, h, h, w);
  stroke(b, 0, h, h, -h, h, w);
  stroke(b, 0, -h, h, -h, -h, w);
  for (float c = -6.0f; c <= 6.01f; c += 2.0f) {
    // z = x - c, inside the square
    const float x0 = std::max(-h, -h + c), x1 = std::min(h, h + c);
    if (x1 - x0 > 0.3f) stroke(b, 0.01f, x0, x0 - c, x1, x1 - c, w * 0.8f);
  }
}

void turnRing(Builder& b) {
  b.shade = 0;
  b.color = {0.99f, 0.86f, 0.38f};
  b.annulus(0.04f, 4.3f, 4.95f, 40);
  b.color = {1.0f, 0.95f, 0.70f};
  b.annulus(0.06f, 4.45f, 4.8f, 40);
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
                                              "mummy1", "mummy2", "mummy3", "mummy4", "grain", "plate_glow", "pyramid",
                                              "box", "hint_arrow", "hint_wait", "threat_cell"};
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
  else if (name == "hint_arrow") hintArrow(b);
  else if (name == "hint_wait") hintWait(b);
  else if (name == "threat_cell") threatCell(b);
  else if (name == "grain") grain(b);
  else if (name == "plate_glow") plateGlow(b);
  else if (name == "treasure") treasure(b);
  else if (name == "pyramid") pyramid(b);
  else if (name == "explorer_idle") explorer(b, false);
  else if (name == "explorer_walking") explorer(b, true);
  else if (name.size() == 6 && name.rfind("mummy", 0) == 0 && name[5] >= '1' && name[5] <= '4') mummy(b, name[5] - '0');
  else {
    b.color = {0.8f, 0.8f, 0.8f};
    b.shade = 1;
    b.box(0, 0, 0, 1, 1, 1);
  }
  return std::move(b.data);
}

}  // namespace sandtomb::frontend
