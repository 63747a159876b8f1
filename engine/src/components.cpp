#include "engine/components.h"

#include "engine/detail_map.h"
#include "engine/engine.h"

namespace engine {

Camera* mainCamera(const Engine& e) {
  for (Camera* c : e.findObjectsOfType<Camera>())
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
