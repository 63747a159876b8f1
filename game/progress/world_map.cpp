#include "progress/world_map.h"

namespace sandtomb {

// Placeholders until the world map lands.
void buildWorldMap(engine::Engine&) {}
void buildSettingsScene(engine::Engine&) {}

}  // namespace sandtomb
