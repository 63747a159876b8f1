// The world map (build index 1) and the settings scene (build index 2).
#pragma once

#include "engine/engine.h"

namespace sandtomb {

void buildWorldMap(engine::Engine& e);
void buildSettingsScene(engine::Engine& e);

// Clicks the button on its own object when Escape is pressed ("back").
class BackOnEscape : public engine::Component {
 public:
  void update() override;
};

// Shows which level the start control would start.
class SelectedLevelLabel : public engine::Component {
 public:
  void update() override;
};

}  // namespace sandtomb
