// Small engine components: the camera, animation controllers and the
// interstitial advert component.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/object.h"

namespace engine {

// The main camera is the first active camera on an object tagged "MainCamera".
class Camera : public Component {
 public:
  float fieldOfView = 76.0f;  // vertical, degrees: a top view shows its whole board and the exit slot
  float nearPlane = 0.3f;
  float farPlane = 1000.0f;
  Color background{0.05f, 0.05f, 0.08f, 1};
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
