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

// Worked out again whenever the window, the view or the pause control
// changes; put in place every frame, so no control's own start step can
// leave it elsewhere.
void GameManager::layOut() {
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

void GameManager::update() {
  layOut();
  if (!player) return;
  if (player->isWin && anim) anim->setTrigger("LevelPassed");
  if (player->isDeath) {
    if (anim) anim->setTrigger("GameOver");
    restartTimer += engine().fixedDeltaTime();
  }
}

}  // namespace sandtomb
