/*
 * Keeps the static pointer to the registered controller from outliving the controller it names.
 */
#include "level/level_controller.h"

namespace sandtomb {

// Placeholder bodies until the level flow lands.
LevelController* LevelController::instance = nullptr;
void LevelController::start() {}
void LevelController::onDestroy() {
  // Only the registered controller clears the pointer, so destroying another one leaves the live
  // registration in place.
  if (instance == this) instance = nullptr;
}
void LevelController::YouWin() {}
void LevelController::YouLose() {}
void LevelController::RestartLevel() {}
void LevelController::LoadNextLevel() {}
void LevelController::LoadMainMenu() {}
void LevelController::LoadWorldMap() {}
void LevelController::QuitGame() {}
void LevelController::GetPyramidNo() {}
engine::Routine LevelController::ShowAdsAfter(int) { co_return; }
engine::Routine LevelController::ShowAdsWarningIn(int) { co_return; }

}  // namespace sandtomb
