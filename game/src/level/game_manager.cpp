#include "game/level/game_manager.h"

#include <array>

#include "engine/ui.h"
#include "game/maze/control_layout.h"
#include "game/maze/player.h"

namespace sandtomb {


void GameManager::awake() {
  player = engine().findObjectOfType<Player_Script>();
  anim = object().getComponent<engine::Animator>();
}

void GameManager::start() {
  // All eight are looked up before any is changed; a missing one is skipped.
  std::array<engine::Object*, kControlLayout.size()> controls{};
  for (std::size_t i = 0; i < kControlLayout.size(); ++i) controls[i] = engine().find(kControlLayout[i].name);
  for (std::size_t i = 0; i < kControlLayout.size(); ++i) {
    const float k = kControlLayout[i].scale;
    if (controls[i]) controls[i]->setLocalScale({k, k, k});
  }
  for (std::size_t i = 0; i < kControlLayout.size(); ++i)
    if (controls[i] && kControlLayout[i].position)
      if (auto* rect = controls[i]->getComponent<engine::RectTransform>())
        rect->anchoredPosition = *kControlLayout[i].position;
}

void GameManager::update() {
  if (!player) return;
  if (player->isWin && anim) anim->setTrigger("LevelPassed");
  if (player->isDeath) {
    if (anim) anim->setTrigger("GameOver");
    restartTimer += engine().fixedDeltaTime();
  }
}

}  // namespace sandtomb
