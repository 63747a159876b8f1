#include "game/level/game_manager.h"

#include "engine/ui.h"
#include "game/maze/player.h"
#include "game/menu/menu_kit.h"

namespace sandtomb {

void GameManager::awake() {
  player = engine().findObjectOfExactType<Player_Script>();
  anim = object().getComponent<engine::Animator>();
  // Laid out as soon as the scene is built: a key pressed before its first
  // frame finds the controls where the player sees them.
  layOut();
}

void GameManager::start() { layOut(); }

// Worked out whenever the window, the view or the pause control changes, and
// put in place again when the interface changes (a control shown, hidden or
// added), the camera moves, and at the start step, which runs after the
// controls' own (they come first in the scene).
void GameManager::layOut() {
  laidOutAt_ = engine().ui().layoutVersion();
  const engine::Camera* cam = engine::mainCamera(engine());
  cameraId_ = cam ? cam->object().id() : 0;
  cameraVersion_ = cam ? cam->object().transformVersion() : 0;
  const auto view = boardViewOf(engine());
  if (!view) return;
  const auto* pauseHandler = engine().findObjectOfExactType<PauseHandler>();
  engine::Object* pause = pauseHandler ? pauseHandler->pauseControl : nullptr;
  const Key key{engine().ui().screen(), *view, pause != nullptr};
  if (laidOutFor_ != key) {
    layout_ = layOutLevel(key.screen, key.view, key.pause);
    laidOutFor_ = key;
  }
  applyLevelLayout(engine(), layout_, *view, pause);
}

// The cells never move and the camera has no parent, so the window, the
// interface and the camera's own transform are all a layout depends on.
bool GameManager::layoutStale() const {
  if (laidOutAt_ != engine().ui().layoutVersion()) return true;
  const engine::Object* cam = engine().objectById(cameraId_);
  return !cam || cam->transformVersion() != cameraVersion_;
}

void GameManager::update() {
  if (layoutStale()) layOut();
  if (!player) return;
  if (player->isWin && anim) anim->setTrigger("LevelPassed");
  if (player->isDeath) {
    if (anim) anim->setTrigger("GameOver");
    restartTimer += engine().fixedDeltaTime();
  }
}

}  // namespace sandtomb
