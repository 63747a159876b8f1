/*
 * Turns a treasure about its vertical axis by RotationSpeed times the fixed time step per update.
 */
#include "game/maze/board.h"

namespace sandtomb {

void Treasure_Script::update() {
  engine::Object& o = object();
  engine::Vec3 e = o.localEulerAngles();
  e.y = engine::normalizeDegrees(e.y + RotationSpeed * engine().fixedDeltaTime());
  o.setLocalEulerAngles(e);
}

}  // namespace sandtomb
