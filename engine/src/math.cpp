/*
 * Turns Euler angles in degrees into rotation matrices and back. fromEuler and toEuler rest on the
 * same product, yaw * pitch * roll, so a changed sign or entry in one needs the matching change in
 * the other.
 */
#include "engine/math.h"

#include <numbers>

namespace engine {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// Exact values at the quarter turns, so that views at 90 or 180 degrees are
// free of rounding.
void sinCos(float degrees, float& s, float& c) {
  float d = normalizeDegrees(degrees);
  if (d == 0.0f) { s = 0; c = 1; return; }
  if (d == 90.0f) { s = 1; c = 0; return; }
  if (d == 180.0f) { s = 0; c = -1; return; }
  if (d == 270.0f) { s = -1; c = 0; return; }
  s = std::sin(d * kDegToRad);
  c = std::cos(d * kDegToRad);
}
}  // namespace

float normalizeDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its input: -450 gives -90, which becomes 270.
  if (d < 0) d += 360.0f;
  // A tiny negative such as -1e-9 plus 360 rounds to exactly 360, which must become 0.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

Mat3 Mat3::fromEuler(Vec3 e) {
  float sx, cx, sy, cy, sz, cz;
  sinCos(e.x, sx, cx);
  sinCos(e.y, sy, cy);
  sinCos(e.z, sz, cz);
  // yaw * pitch * roll
  Mat3 r;
  r.m[0][0] = cy * cz + sy * sx * sz;
  r.m[0][1] = -cy * sz + sy * sx * cz;
  r.m[0][2] = sy * cx;
  r.m[1][0] = cx * sz;
  r.m[1][1] = cx * cz;
  r.m[1][2] = -sx;
  r.m[2][0] = -sy * cz + cy * sx * sz;
  r.m[2][1] = sy * sz + cy * sx * cz;
  r.m[2][2] = cy * cx;
  return r;
}

Mat3 Mat3::operator*(const Mat3& o) const {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
  return r;
}

Vec3 Mat3::toEuler() const {
  float sp = -m[1][2];
  // Rounding in matrix products can push the sine just past 1, where asin gives NaN.
  if (sp > 1) sp = 1;
  if (sp < -1) sp = -1;
  float pitch = std::asin(sp);
  float yaw, roll;
  if (std::fabs(sp) < 0.99999f) {
    yaw = std::atan2(m[0][2], m[2][2]);
    roll = std::atan2(m[1][0], m[1][1]);
  } else {  // looking straight up or down: fold roll into yaw
    // Here cos(pitch) is about 0, so the entries used above vanish. With roll taken as 0, m[2][0]
    // is -sin(yaw) and m[0][0] is cos(yaw).
    yaw = std::atan2(-m[2][0], m[0][0]);
    roll = 0;
  }
  return {normalizeDegrees(pitch * kRadToDeg), normalizeDegrees(yaw * kRadToDeg), normalizeDegrees(roll * kRadToDeg)};
}

}  // namespace engine
