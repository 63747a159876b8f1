// The level controller: prepares a level's view, records progress on a win,
// paces the advert after an outcome and offers the level's scene changes.
#pragma once

#include "engine/components.h"
#include "engine/engine.h"

namespace sandtomb {

class LevelController : public engine::Component {
 public:
  static LevelController* instance;  // the registered live controller

  engine::Object* levelSign = nullptr;
  int sceneIndex = 0;
  int levelPassed = 0;
  engine::InterstitialAdvert* advert = nullptr;
  int pyramidNo = 0;

  ~LevelController() override;

  void start() override;
  void onDestroy() override;

  void YouWin();
  void YouLose();
  void RestartLevel();
  void LoadNextLevel();
  void LoadMainMenu();
  void LoadWorldMap();
  void QuitGame();
  void GetPyramidNo();
  engine::Routine ShowAdsAfter(int p);
  engine::Routine ShowAdsWarningIn(int p);

 private:
  void startAdvertPacing();
};

}  // namespace sandtomb
