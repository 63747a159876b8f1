// The world map's level buttons, their win icons and the map's controller.
// They read the saved progress when the map starts, and again whenever it
// changes (another game's or tab's win, brought in by a save or a reload).
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "engine/ui.h"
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
  // Unlocked, or locked again, by the progress now saved.
  void refresh();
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
  void refresh();

 private:
  engine::Color unlit_{};
};

// The level to play next: `chosen` (the level chosen last, after a win the
// one after it) while it is open and not yet won, else the first level not
// won of the first pyramid not finished; with every level won, the first.
int nextLevelToPlay(engine::Engine& e, int chosen);

// What a level's tile shows of the progress (docs/art.md): locked, open,
// won, or the next to play, by its shape (the image's sprite) and colours.
class LevelTileLook : public engine::Component {
 public:
  enum class State { Locked, Open, Won, Next };
  int Scene = 0;  // build index of the level
  State state = State::Locked;

  void refresh(int next);
  static State stateOf(engine::Engine& e, int buildIndex, int next);
};

// The records' marks on a level's tile, on its top edge: a star for a win in
// par turns or fewer, a diamond for a win without a hint (children "Par
// Mark" and "No Hint Mark", shown while earned).
class LevelRecordMarks : public engine::Component {
 public:
  int Scene = 0;  // build index of the level
  void refresh();
  bool parShown() const;
  bool noHintShown() const;
};

// A pyramid's name and its count of wins, "Pyramid 3 · 5 of 16", and under
// its base those in par, "2 in par" (once it has a win).
class PyramidWins : public engine::Component {
 public:
  int pyramid = 1;
  engine::Text* parLabel = nullptr;
  void refresh();
};

// Has the map's buttons and icons read the progress again when it changes.
class WorldMapProgress : public engine::Component {
 public:
  int chosenAtOpen = 0;  // the start menu controller's level when the map opened
  void start() override { refresh(); }
  void update() override;

 private:
  void refresh();
  std::uint64_t seen_ = 0;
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
