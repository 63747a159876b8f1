#include "presentation.h"

#include <algorithm>
#include <vector>

#include "engine/components.h"

namespace sandtomb::frontend {

namespace {
void panelsOf(engine::Object& o, int depth, std::vector<engine::Object*>& out) {
  for (engine::Object* c : o.children()) {
    if (c->destroyed()) continue;
    out.push_back(c);
    if (depth > 1) panelsOf(*c, depth - 1, out);
  }
}
}  // namespace

void Presentations::update(engine::Engine& e, double now) {
  // Objects of a scene that went away.
  auto gone = [&](const auto& kv) {
    engine::Object* o = e.objectById(kv.first);
    return !o || o->destroyed();
  };
  std::erase_if(started_, gone);
  std::erase_if(wasActive_, gone);
  for (auto* anim : e.findObjectsOfExactType<engine::Animator>()) {
    std::vector<engine::Object*> panels;
    panelsOf(anim->object(), 2, panels);
    for (engine::Object* p : panels) {
      // A panel named like a raised trigger is ours to show.
      if (anim->consumeTrigger(p->name()) && !p->activeSelf()) p->setActive(true);
      // Any panel of a presentation that has just been shown grows in.
      auto [it, fresh] = wasActive_.try_emplace(p->id(), p->activeSelf());
      if (!fresh && !it->second && p->activeSelf()) started_[p->id()] = now;
      it->second = p->activeSelf();
    }
  }
}

float Presentations::revealOf(const engine::Object& obj, double now) const {
  if (reduced_) return 1;
  float r = 1;
  for (const engine::Object* p = &obj; p; p = p->parent()) {
    auto it = started_.find(p->id());
    if (it != started_.end()) r *= static_cast<float>(std::clamp((now - it->second) / kRevealSeconds, 0.0, 1.0));
  }
  return r;
}

}  // namespace sandtomb::frontend
