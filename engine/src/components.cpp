/*
 * Turns world points into picture and canvas positions, and holds the named flags of animators. A
 * Camera builds a CameraProjection from its object's rotation, its eye point and either its field
 * of view or a framing box that must fit a viewport. The projection then takes a point to camera
 * space, divides by depth to get ndc, and stretches ndc over the canvas window.
 */
#include "engine/components.h"

#include <algorithm>
#include <cmath>

#include "engine/detail_map.h"
#include "engine/engine.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// Column c is the camera's own axis c in world space. Dotting with the three columns applies the
// transpose, which for a rotation is its inverse.
Vec3 column(const Mat3& r, int c) { return {r.m[0][c], r.m[1][c], r.m[2][c]}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
}  // namespace

Vec3 CameraProjection::toCamera(Vec3 world) const {
  const Vec3 d = world - eye;
  return {dot(column(rotation, 0), d), dot(column(rotation, 1), d), dot(column(rotation, 2), d)};
}

bool CameraProjection::toNdc(Vec3 world, Vec2& ndc) const {
  const Vec3 c = toCamera(world);
  // Points on or behind the near plane are refused before the division by depth, and ndc is left
  // untouched.
  if (c.z <= nearPlane) return false;
  ndc = {sx * c.x / c.z + tx, sy * c.y / c.z + ty};
  return true;
}

bool CameraProjection::toCanvas(Vec3 world, const Screen& screen, Vec2& canvas) const {
  Vec2 ndc;
  if (!toNdc(world, ndc)) return false;
  const Rect r = screen.canvasRect();
  // Maps -1..1 onto the window: ndc 0.5 in a window 800 wide at x 0 lands at 600.
  canvas = {r.x + (ndc.x + 1) / 2 * r.w, r.y + (ndc.y + 1) / 2 * r.h};
  return true;
}

std::optional<Rect> pictureBounds(const Mat3& rotation, Vec3 eye, Vec3 boxMin, Vec3 boxMax, float nearPlane) {
  CameraProjection p;
  p.rotation = rotation;
  p.eye = eye;
  float u0 = 1e30f, u1 = -1e30f, v0 = 1e30f, v1 = -1e30f;
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i pick max or min for x, y and z; i = 5 gives max x, min y, max z.
    const Vec3 corner{i & 1 ? boxMax.x : boxMin.x, i & 2 ? boxMax.y : boxMin.y, i & 4 ? boxMax.z : boxMin.z};
    const Vec3 c = p.toCamera(corner);
    // One corner too near makes the bounds meaningless, so the whole box is given up and
    // projection() keeps the field of view.
    if (c.z <= nearPlane) return std::nullopt;
    u0 = std::min(u0, c.x / c.z);
    u1 = std::max(u1, c.x / c.z);
    v0 = std::min(v0, c.y / c.z);
    v1 = std::max(v1, c.y / c.z);
  }
  return Rect{u0, v0, u1 - u0, v1 - v0};
}

Rect fitPicture(const Rect& picture, const Rect& viewport) {
  if (picture.w <= 0 || picture.h <= 0) return {viewport.center().x, viewport.center().y, 0, 0};
  // The smaller ratio keeps the whole picture inside: 2 by 1 in 800 by 600 scales by 400 to 800 by
  // 400, centred.
  const float f = std::min(viewport.w / picture.w, viewport.h / picture.h);
  const Vec2 c = viewport.center();
  return {c.x - picture.w * f / 2, c.y - picture.h * f / 2, picture.w * f, picture.h * f};
}

Vec3 Camera::eye() const {
  const Vec3 forward = column(object().worldRotation(), 2);
  return object().position() - forward * pullBack;
}

CameraProjection Camera::projection(const Screen& screen) const {
  CameraProjection p;
  p.rotation = object().worldRotation();
  p.eye = eye();
  p.nearPlane = nearFromEye();
  // The eye sits pullBack behind the object, so the far plane moves out by as much to keep its
  // place in the world.
  p.farPlane = farPlane + pullBack;
  const Rect window = screen.canvasRect();
  const float aspect = window.h > 0 ? window.w / window.h : 1;
  const float t = 1.0f / std::tan(fieldOfView * kPi / 360.0f);
  p.sx = t / aspect;
  p.sy = t;
  if (!framing) return p;
  const auto picture = pictureBounds(p.rotation, p.eye, framing->boxMin, framing->boxMax, p.nearPlane);
  if (!picture || picture->w <= 0 || picture->h <= 0 || window.w <= 0 || window.h <= 0) return p;
  // Tangent u lands at canvas x = fitted.x + (u - picture.x) * f, and canvas
  // x at ndc 2 (x - window.x) / window.w - 1; likewise for v and y.
  const Rect fitted = fitPicture(*picture, framing->viewport);
  const float f = fitted.w / picture->w;
  p.sx = 2 * f / window.w;
  // With a window 0 to 800, fitted.x 0, f 400 and picture.x -1, sx is 1 and tx is 0.
  p.tx = 2 * (fitted.x - picture->x * f - window.x) / window.w - 1;
  p.sy = 2 * f / window.h;
  p.ty = 2 * (fitted.y - picture->y * f - window.y) / window.h - 1;
  return p;
}

Camera* mainCamera(const Engine& e) {
  for (Camera* c : e.findObjectsOfExactType<Camera>())
    if (c->enabled() && c->object().tag() == "MainCamera") return c;
  return nullptr;
}

void Animator::setBool(std::string_view name, bool v) { detail::assignKey(bools_, name, v); }

bool Animator::getBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::setTrigger(std::string_view name) {
  detail::assignKey(triggers_, name, true);
  auto c = counts_.find(name);
  // The count only grows here; resetting or consuming a trigger leaves it, so a caller can still
  // notice one that was already consumed.
  detail::assignKey(counts_, name, c == counts_.end() ? 1 : c->second + 1);
}

void Animator::resetTrigger(std::string_view name) {
  auto it = triggers_.find(name);
  if (it != triggers_.end()) it->second = false;
}

bool Animator::getTrigger(std::string_view name) const {
  auto it = triggers_.find(name);
  return it != triggers_.end() && it->second;
}

bool Animator::consumeTrigger(std::string_view name) {
  auto it = triggers_.find(name);
  if (it == triggers_.end() || !it->second) return false;
  it->second = false;
  return true;
}

int Animator::triggerCount(std::string_view name) const {
  auto it = counts_.find(name);
  return it == counts_.end() ? 0 : it->second;
}

void InterstitialAdvert::loadAdvert() { engine().adverts().load(); }
void InterstitialAdvert::showAdvert() { engine().adverts().show(); }

}  // namespace engine
