/*
 * Holds a request to watch a level for as long as that level's scene is the active one. Loading a
 * scene with another build index drops it, and a lookup compares the index again.
 */
#include "game/menu/watch_request.h"

namespace sandtomb {

void WatchRequest::onEnable() {
  sceneLoadedToken_ = engine().subscribeSceneLoaded([this](const engine::SceneInfo& scene) {
    if (playing && playing->buildIndex != scene.buildIndex) playing.reset();
  });
}

void WatchRequest::onDisable() {
  if (sceneLoadedToken_) engine().unsubscribeSceneLoaded(sceneLoadedToken_);
  sceneLoadedToken_ = 0;
}

// The pointer leads into the component's own optional, so do not keep it across a scene load.
const WatchRequest::Watch* WatchRequest::of(const engine::Engine& e) {
  const WatchRequest* r = e.findObjectOfExactType<WatchRequest>();
  return r && r->playing && r->playing->buildIndex == e.activeScene().buildIndex ? &*r->playing : nullptr;
}

}  // namespace sandtomb
