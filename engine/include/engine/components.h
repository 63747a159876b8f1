// Small engine components: the camera, animation controllers and the
// interstitial advert component.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ui.h"

namespace engine {

// How a camera maps the world to the window. In camera space x runs to the
// right of the picture, y up it and z into it; a point lands at
// ndc = (sx * x / z + tx, sy * y / z + ty), -1 to 1 across the window.
struct CameraProjection {
  Mat3 rotation;  // the camera's world rotation: its columns are right, up and forward
  Vec3 eye;
  float sx = 1, sy = 1, tx = 0, ty = 0;
  float nearPlane = 0.3f, farPlane = 1000;

  Vec3 toCamera(Vec3 world) const;
  // False for a point at or behind the near plane.
  bool toNdc(Vec3 world, Vec2& ndc) const;
  bool toCanvas(Vec3 world, const Screen& screen, Vec2& canvas) const;
};

// The picture of a box as a camera at `eye` turned by `rotation` sees it,
// in tangent units (camera x / z, y / z); empty when part of it is behind
// the camera.
std::optional<Rect> pictureBounds(const Mat3& rotation, Vec3 eye, Vec3 boxMin, Vec3 boxMax, float nearPlane);
// A picture of that shape scaled to fill `viewport` and centred in it.
Rect fitPicture(const Rect& picture, const Rect& viewport);

// The main camera is the first active camera on an object tagged "MainCamera".
class Camera : public Component {
 public:
  float fieldOfView = 76.0f;  // vertical, degrees: a top view shows its whole board and the exit slot
  float nearPlane = 0.3f;
  float farPlane = 1000.0f;
  Color background{0.05f, 0.05f, 0.08f, 1};
  // The eye stands this far behind the camera's place, along its view: a
  // long lens, whose picture of a board seen from above is nearly square on
  // (a tall piece does not lean off its cell). The planes move back with it.
  float pullBack = 0;

  // When set, the camera keeps its place and direction but its picture is
  // scaled and shifted so that this box of the world fills `viewport` (a
  // rectangle of the canvas); the field of view is then unused.
  struct Framing {
    Vec3 boxMin, boxMax;
    Rect viewport;
  };
  std::optional<Framing> framing;

  // The projection for the window as it is now.
  CameraProjection projection(const Screen& screen) const;
  // Where the picture is seen from, and its near plane (pullBack included).
  Vec3 eye() const;
  float nearFromEye() const { return nearPlane + pullBack; }
};
Camera* mainCamera(const class Engine& e);

// Named boolean and trigger parameters. A trigger stays raised until a
// consumer (the front end's presentation) takes it or it is reset.
class Animator : public Component {
 public:
  void setBool(std::string_view name, bool v);
  bool getBool(std::string_view name) const;
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool getTrigger(std::string_view name) const;
  // Takes a raised trigger: true once per raise.
  bool consumeTrigger(std::string_view name);
  int triggerCount(std::string_view name) const;  // raises so far

 private:
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, bool, std::less<>> triggers_;
  std::map<std::string, int, std::less<>> counts_;
};

// What a front end draws for an object: a named shape from its own set (the
// game and the front end agree on the names), tinted and scaled. The object's
// transform places it; a local scale of 0 hides it.
class Renderable : public Component {
 public:
  std::string mesh;
  Color color{1, 1, 1, 1};
  Vec3 size{1, 1, 1};  // extra per-axis size of the shape, in world units
};

// The scene's interstitial advert: load one, show the loaded one.
class InterstitialAdvert : public Component {
 public:
  void loadAdvert();
  void showAdvert();
};

}  // namespace engine
