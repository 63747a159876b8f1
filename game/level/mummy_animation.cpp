/*
 * Fetches the object's Animator once at start and keeps it.
 */
#include "level/mummy_animation.h"

namespace sandtomb {

void Mummy_Mon_Script::start() { animator = object().getComponent<engine::Animator>(); }
void Mummy_Mon_Script::update() {}

}  // namespace sandtomb
