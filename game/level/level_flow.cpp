#include "level/level_flow.h"

namespace sandtomb {

// Placeholders until the level flow lands.
void assembleLevelFlow(engine::Engine&, const LevelDesc&) {}
void registerLevelTemplates(engine::Engine&) {}

}  // namespace sandtomb
