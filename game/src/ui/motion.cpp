/*
 * A stored choice, even a stored 0, wins over the preference the app reports for reduced motion.
 */
#include "game/ui/motion.h"

#include "engine/settings.h"
#include "engine/services.h"

namespace sandtomb {

bool reducedMotion(engine::Engine& e) {
  engine::SettingsStore& store = e.settings();
  if (store.hasKey(kReducedMotionKey)) return store.getInt(kReducedMotionKey, 0) != 0;
  return e.app().prefersReducedMotion();
}

}  // namespace sandtomb
