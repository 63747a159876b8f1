// Scene objects and the components attached to them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/math.h"
#include "engine/routine.h"

namespace engine {

class Engine;
class Object;

// An axis-aligned trigger box centred on the object's world position plus
// `offset`. Static volumes are assumed never to move (they are re-read only
// when their own transform changes) and never report contacts with each other.
struct TriggerVolume {
  Vec3 halfExtents{1, 1, 1};
  Vec3 offset{};
  bool isStatic = false;
};

// Which lifecycle steps a component class defines; the engine only schedules
// the ones it has.
struct StepMask {
  bool update = false;
  bool start = false;
  bool press = false;  // handles pointer presses or releases
};

class Component {
 public:
  // Per-class execution order of the per-frame step: lower runs first, equal
  // values run in creation order. Classes shadow this constant.
  static constexpr int executionOrder = 0;

  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& object() const { return *object_; }
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Lifecycle steps; override the ones the behaviour needs.
  virtual void awake() {}                        // when the object is created, before any start
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void start() {}                        // once, before the first per-frame step
  virtual void update() {}                       // every frame
  virtual void onTriggerEnter(Object& /*other*/) {}
  virtual void onTriggerExit(Object& /*other*/) {}
  virtual void onDestroy() {}
  virtual void onPress() {}                      // a pointer went down on this object
  virtual void onRelease() {}                    // ... and up again
  // ... or slid off it before it went up: by default a release.
  virtual void onCancel() { onRelease(); }

  // Routines run their first step at once and end with their owner.
  void startRoutine(Routine routine);
  void stopAllRoutines();
  // Calls the operation registered under `name` after `delaySeconds` of game time.
  void invoke(std::string_view name, double delaySeconds);
  void registerInvokable(std::string name, std::function<void()> fn);
  void callInvokable(std::string_view name);

 protected:
  Component() = default;

 private:
  friend class Object;
  friend class Engine;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable delivered and not yet matched by onDisable
  StepMask steps_;
  int order_ = 0;
  std::uint64_t seq_ = 0;
  std::type_index type_ = typeid(void);
  std::vector<std::pair<std::string, std::function<void()>>> invokables_;
};

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  Engine& engine() const { return *engine_; }
  std::uint32_t id() const { return id_; }

  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);
  bool destroyed() const { return destroyed_; }
  // Found by lookups and updated: active and not destroyed.
  bool live() const { return activeInHierarchy_ && !destroyed_; }

  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return children_; }
  void setParent(Object* parent);
  Object* findChild(std::string_view name) const;

  // Transform. Rotation is held as Euler angles in degrees (pitch, yaw, roll).
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; touch(); }
  Vec3 localEulerAngles() const { return localEuler_; }
  void setLocalEulerAngles(Vec3 e) { localEuler_ = e; touch(); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; touch(); }

  Vec3 position() const;                 // world
  void setPosition(Vec3 world);
  Vec3 eulerAngles() const;              // world, each in [0, 360)
  void setEulerAngles(Vec3 worldEuler);
  Mat3 worldRotation() const;
  Vec3 worldScale() const;               // product of the local scales
  void moveTowards(Vec3 target, float maxDistance) { setPosition(engine::moveTowards(position(), target, maxDistance)); }
  // Bumped by every change of this object's own transform.
  std::uint32_t transformVersion() const { return transformVersion_; }

  const std::optional<TriggerVolume>& trigger() const { return trigger_; }
  void setTrigger(TriggerVolume v);
  void clearTrigger();

  template <class T, class... Args>
  T& addComponent(Args&&... args);
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool survivesLoads() const { return survives_; }
  // Some component on this object handles pointer presses.
  bool handlesPress() const {
    for (auto& c : components_)
      if (c->steps_.press) return true;
    return false;
  }

 private:
  friend class Engine;
  Object(Engine& e, std::uint32_t id, std::string name) : engine_(&e), id_(id), name_(std::move(name)) {}
  void touch() { ++transformVersion_; }
  void refreshActive(bool parentActive);
  void attach(std::unique_ptr<Component> c, std::type_index type, StepMask steps, int order);

  Engine* engine_;
  std::uint32_t id_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool survives_ = false;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  Vec3 localPosition_{};
  Vec3 localEuler_{};
  Vec3 localScale_{1, 1, 1};
  std::uint32_t transformVersion_ = 0;
  std::optional<TriggerVolume> trigger_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T& Object::addComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  // A class that does not define a step inherits the base's member, whose
  // pointer type names Component: such steps are never scheduled.
  StepMask steps;
  steps.update = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
  steps.start = !std::is_same_v<decltype(&T::start), void (Component::*)()>;
  steps.press = !std::is_same_v<decltype(&T::onPress), void (Component::*)()> ||
                !std::is_same_v<decltype(&T::onRelease), void (Component::*)()>;
  attach(std::move(c), typeid(T), steps, T::executionOrder);
  return ref;
}

}  // namespace engine
