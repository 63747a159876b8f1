// Tells the player when progress could not be saved: a line at the top of
// the window while the settings store reports a failed save (or could not be
// read at all), gone once a later save succeeds. It never takes a press.
#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/ui.h"

namespace sandtomb {

class SaveNotice : public engine::Component {
 public:
  engine::Object* banner = nullptr;  // shown while there is something to say
  engine::Text* label = nullptr;

  void start() override { update(); }
  void update() override;

  // "Progress could not be saved: disk full", or empty while all is saved.
  static std::string textFor(const std::string& saveError);
};

}  // namespace sandtomb
