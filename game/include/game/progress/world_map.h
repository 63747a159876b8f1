// The world map (build index 1), the settings scene (build index 2) and the
// closing screen after the last level.
#pragma once

#include "engine/engine.h"

namespace sandtomb {

void buildWorldMap(engine::Engine& e);
void buildSettingsScene(engine::Engine& e);
void buildEndingScene(engine::Engine& e);

// Shows which level the start control would start, or why the focused level
// is locked.
class SelectedLevelLabel : public engine::Component {
 public:
  void update() override;
};

}  // namespace sandtomb
