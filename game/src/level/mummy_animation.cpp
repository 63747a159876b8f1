/*
 * Keeps the animator's Move flag opposite to the player's PlayerTurn, through pointers looked up
 * once in start.
 */
#include "game/level/mummy_animation.h"

#include "game/maze/player.h"

namespace sandtomb {

void Mummy_Mon_Script::start() {
  animator = object().getComponent<engine::Animator>();
  player = engine().findObjectOfExactType<Player_Script>();
}

void Mummy_Mon_Script::update() {
  if (animator && player) animator->setBool("Move", !player->PlayerTurn);
}

}  // namespace sandtomb
