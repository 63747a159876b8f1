#include "level/game_manager.h"

#include <array>

#include "engine/ui.h"
#include "maze/player.h"

namespace sandtomb {

namespace {
struct ControlLayout {
  const char* name;
  float scale;
  bool placed;  // "Reset Maze" and "Main Menu" keep the scene's positions
  engine::Vec2 position;
};
// Mirrored on both axes to match the views turned by 180 degrees: each
// direction control sits on the side of the screen its step moves towards.
constexpr std::array<ControlLayout, 8> kLayout{{
    {"ButtonUp", 1.5f, true, {-710, -450}},
    {"ButtonDown", 1.5f, true, {-710, -150}},
    {"ButtonLeft", 1.5f, true, {-560, -300}},
    {"ButtonRight", 1.5f, true, {-860, -300}},
    {"ButtonStand", 1.5f, true, {650, -350}},
    {"ButtonUndo", 1.5f, true, {650, -100}},
    {"Reset Maze", 1.3f, false, {}},
    {"Main Menu", 1.3f, false, {}},
}};
}  // namespace

void GameManager::awake() {
  player = engine().findObjectOfType<Player_Script>();
  anim = object().getComponent<engine::Animator>();
}

void GameManager::start() {
  // All eight are looked up before any is changed; a missing one is skipped.
  std::array<engine::Object*, kLayout.size()> controls{};
  for (std::size_t i = 0; i < kLayout.size(); ++i) controls[i] = engine().find(kLayout[i].name);
  for (std::size_t i = 0; i < kLayout.size(); ++i)
    if (controls[i]) controls[i]->setLocalScale({kLayout[i].scale, kLayout[i].scale, kLayout[i].scale});
  for (std::size_t i = 0; i < kLayout.size(); ++i)
    if (controls[i] && kLayout[i].placed)
      if (auto* rect = controls[i]->getComponent<engine::RectTransform>()) rect->anchoredPosition = kLayout[i].position;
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
