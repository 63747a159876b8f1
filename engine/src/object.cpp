/*
 * Keeps a tree of objects with the components they own, and tells the engine when names, activity,
 * parents or triggers change. Position, rotation and scale are stored relative to the parent;
 * world values are worked out by walking up the parents on each call, and the world setters
 * convert back to local ones. Activity runs the other way: it is pushed down from parent to
 * children and cached in each object.
 */
#include "engine/object.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

Engine& Component::engine() const { return object_->engine(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before waking or after destruction only the flag changes. Past that, enabledCalled_ keeps
  // onEnable and onDisable paired; it is updated before the callback so that a nested setEnabled
  // sees the current state.
  if (!awoken_ || object_->destroyed()) return;
  if (on && object_->activeInHierarchy() && !enabledCalled_) {
    enabledCalled_ = true;
    onEnable();
    if (steps_.start && !started_) engine().pendingStart_.push_back(this);
  } else if (!on && enabledCalled_) {
    enabledCalled_ = false;
    onDisable();
  }
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_->live(); }

void Component::startRoutine(Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return;
  Engine& e = engine();
  h.promise().engine = &e;
  h.resume();  // the first step runs at once
  // A routine that finishes in its first step is destroyed here; an unfinished handle passes to
  // the engine's list.
  if (h.done()) {
    h.destroy();
    return;
  }
  e.routines_.push_back({this, h});
}

void Component::stopAllRoutines() { engine().stopRoutinesOf(this); }

void Component::invoke(std::string_view name, double delaySeconds) {
  Engine& e = engine();
  e.invocations_.push_back({this, std::string(name), e.time() + delaySeconds, e.nextSeq_++});
}

void Component::registerInvokable(std::string name, std::function<void()> fn) {
  for (auto& [n, f] : invokables_)
    if (n == name) {
      f = std::move(fn);
      return;
    }
  invokables_.emplace_back(std::move(name), std::move(fn));
}

void Component::callInvokable(std::string_view name) {
  for (auto& [n, f] : invokables_)
    if (n == name) {
      f();
      return;
    }
}

Object::~Object() = default;

void Object::setName(std::string name) {
  std::string old = std::move(name_);
  name_ = std::move(name);
  engine_->renamed(*this, old);
}

void Object::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::refreshActive(bool parentActive) {
  bool now = activeSelf_ && parentActive;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    engine_->activeChanged(*this, now);
  }
  // A child whose own activeSelf_ is false stays inactive whatever its parent does.
  for (Object* c : children_) c->refreshActive(activeInHierarchy_);
}

void Object::setParent(Object* parent) {
  if (parent == parent_ || parent == this) return;
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  // Local values are kept, so the object can move in the world: local (1,0,0) under an unrotated,
  // unscaled parent at (5,0,0) lands at (6,0,0).
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    survives_ = parent_->survives_;
  }
  touch();
  engine_->ui().layoutChanged();
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

Object* Object::findChild(std::string_view name) const {
  for (Object* c : children_)
    if (c->name_ == name && !c->destroyed_) return c;
  return nullptr;
}

Mat3 Object::worldRotation() const {
  Mat3 r = Mat3::fromEuler(localEuler_);
  return parent_ ? parent_->worldRotation() * r : r;
}

Vec3 Object::worldScale() const {
  return parent_ ? parent_->worldScale() * localScale_ : localScale_;
}

Vec3 Object::position() const {
  if (!parent_) return localPosition_;
  // Scale, then rotate, then shift: local x 3 under an unrotated parent at x 10 with scale 2 gives
  // 16.
  return parent_->position() + parent_->worldRotation() * (localPosition_ * parent_->worldScale());
}

void Object::setPosition(Vec3 world) {
  if (!parent_) {
    localPosition_ = world;
  } else {
    // Inverse of the parent's rotation is its transpose.
    Mat3 r = parent_->worldRotation();
    Vec3 d = world - parent_->position();
    Vec3 local{r.m[0][0] * d.x + r.m[1][0] * d.y + r.m[2][0] * d.z, r.m[0][1] * d.x + r.m[1][1] * d.y + r.m[2][1] * d.z,
               r.m[0][2] * d.x + r.m[1][2] * d.y + r.m[2][2] * d.z};
    Vec3 s = parent_->worldScale();
    // Undoes the scale last, reversing position(): (16 - 10) / 2 gives back 3. An axis scaled to
    // zero cannot be undone and gets 0.
    localPosition_ = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
  }
  touch();
}

Vec3 Object::eulerAngles() const {
  if (!parent_) return {normalizeDegrees(localEuler_.x), normalizeDegrees(localEuler_.y), normalizeDegrees(localEuler_.z)};
  return worldRotation().toEuler();
}

void Object::setEulerAngles(Vec3 e) {
  if (!parent_) {
    localEuler_ = e;
  } else {
    Mat3 p = parent_->worldRotation();
    Mat3 pt;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) pt.m[i][j] = p.m[j][i];
    // worldRotation() is parent times local, so the parent's transpose on the left cancels the
    // parent and leaves the local rotation.
    localEuler_ = (pt * Mat3::fromEuler(e)).toEuler();
  }
  touch();
}

void Object::setTrigger(TriggerVolume v) {
  trigger_ = v;
  engine_->triggerChanged(*this);
}

void Object::clearTrigger() {
  trigger_.reset();
  engine_->triggerChanged(*this);
}

void Object::attach(std::unique_ptr<Component> c, std::type_index type, StepMask steps, int order) {
  c->object_ = this;
  c->steps_ = steps;
  c->order_ = order;
  c->type_ = type;
  // Taken before the move empties c; the fields above are set before the engine is handed the
  // component.
  Component& ref = *c;
  components_.push_back(std::move(c));
  engine_->registerComponent(ref);
}

}  // namespace engine
