// Carries progress saved under the older layout (one overall build index) over
// to one value per pyramid, and decides whether the rating button is offered.
#pragma once

#include "engine/engine.h"

namespace sandtomb {

class StoredSettingsConverter_Script : public engine::Component {
 public:
  int levelPassed = 0;   // the older overall progress to carry over
  int levelPassed2 = 0;  // pyramid 2's progress as read at start
  int pyramidNo = 0;

  void start() override;  // the rating button follows pyramid 2's progress

  void levelToLoad(int level);
  void resetStoredSettings();
  void ConvertOldStoredSettings();
};

// Runs the conversion once when the start menu starts, if the older key still
// holds a level (3 or more), then clears that key so it never runs again.
// Works through the converter on the same object.
class OldProgressUpgrade : public engine::Component {
 public:
  void start() override;
};

}  // namespace sandtomb
