// The world map's level buttons, their win icons and the map's controller.
// All of them read the saved progress once, when the map starts.
#pragma once

#include "engine/engine.h"
#include "game/input/input_router.h"

namespace sandtomb {

class StartOptions;

// A level button: unlocked once the level before it in its pyramid is won;
// a press selects its level as the one the start menu controller loads, and
// a confirmed press (Enter on it, a double click) starts it as well.
class PyramidButton : public engine::Component, public ChoiceControl {
 public:
  bool Pressed = false;
  int Scene = 0;  // build index of the level
  int levelPassed = 0;
  StartOptions* StartOpt = nullptr;
  int pyramidNo = 0;

  void start() override;
  // A locked button (not interactable) selects nothing: otherwise any level
  // could be started through its locked button.
  void onPress() override;
  void onRelease() override;
  // A confirmed press that never arrived (the tile went out of view first)
  // confirms nothing later.
  void onDisable() override { confirmed = false; }

  void GetPyramidNo();
  void btn_ClickableChecker();
};

// Lights (opaque white) once its level has been won. The completion mark and
// the treasure mark behave alike and differ only in what the map shows.
class LevelWonIcon : public engine::Component {
 public:
  int levelPassed = 0;
  int unlocked_lvl_req = 0;  // build index of the level whose win lights it
  int pyramidNo = 0;

  void start() override;
  void GetPyramidNo();
};

class UI_icon_completed : public LevelWonIcon {};
class UI_treasures_manager : public LevelWonIcon {};

class MainManuControlScript : public engine::Component {
 public:
  PyramidButton* pyramidBtn1 = nullptr;

  void levelToLoad(int level);
  void resetStoredSettings();
  void Backup();
};

}  // namespace sandtomb
