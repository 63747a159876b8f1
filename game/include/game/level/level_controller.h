// The level controller: prepares a level's view, records progress on a win,
// paces the advert after an outcome and offers the level's scene changes.
#pragma once

#include "engine/components.h"
#include "engine/engine.h"
#include "game/maze/level_outcome.h"

namespace sandtomb {

class LevelController : public engine::Component, public LevelOutcome {
 public:
  // The registered live controller of this engine's scenes, or null.
  static LevelController* instance(const engine::Engine& e) { return e.registered<LevelController>(); }

  engine::Object* levelSign = nullptr;
  int sceneIndex = 0;
  int levelPassed = 0;
  engine::InterstitialAdvert* advert = nullptr;
  int pyramidNo = 0;

  void start() override;

  void YouWin() override;
  void YouLose() override;
  void RestartLevel();
  void LoadNextLevel();
  void LoadMainMenu();
  void LoadWorldMap();
  void QuitGame();
  void GetPyramidNo();
  engine::Routine ShowAdsAfter(int p);
  engine::Routine ShowAdsWarningIn(int p);

 private:
  void endPlay();
  void startAdvertPacing();
};

}  // namespace sandtomb
