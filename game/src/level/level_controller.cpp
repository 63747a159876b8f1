#include "game/level/level_controller.h"

#include "engine/ui.h"
#include "game/level/level_in_play.h"
#include "game/level/level_replay.h"
#include "game/level/sound_fx.h"
#include "game/menu/quit_question.h"
#include "game/menu/start_options.h"
#include "game/progress/progress_keys.h"

namespace sandtomb {

namespace {
constexpr int kAdvertDelaySeconds = 2;
}  // namespace

void LevelController::start() {
  engine::Engine& e = engine();

  advert = e.findObjectOfExactType<engine::InterstitialAdvert>();
  if (advert) advert->loadAdvert();

  if (engine::Object* sceneCamera = e.find("Main Camera")) e.destroy(*sceneCamera);

  // The first marker that is present wins, so a scene with both gets 10x10.
  const char* cameraTemplate = "Main Camera";
  if (e.find("Block10_10"))
    cameraTemplate = "Main Camera 10x10";
  else if (e.find("Block8_8"))
    cameraTemplate = "Main Camera 8x8";
  e.instantiate(cameraTemplate);

  if (engine::Object* stand = e.find("StandText"))
    if (auto* label = stand->getComponent<engine::Text>()) label->text = "Wait";

  advert = e.findObjectOfExactType<engine::InterstitialAdvert>();

  if (LevelController* registered = instance(e); !registered)
    e.setRegistered(this);
  else if (registered != this)
    e.destroy(object());

  // The sign is placed with the other controls, around the board.
  levelSign = e.find("LevelNumber");

  sceneIndex = e.activeScene().buildIndex;
  GetPyramidNo();
  levelPassed = e.settings().getInt(progress::levelPassedKey(pyramidNo), 0);
}

void LevelController::GetPyramidNo() { progress::derivePyramidNo(sceneIndex, pyramidNo); }

// A finished level is no longer in play. The record is held back, so the
// progress of a win goes in the same write.
void LevelController::endPlay() {
  if (isLevelScene(sceneIndex)) engine().settings().setText(progress::kLevelInPlayKey, kNoLevelInPlay);
}

void LevelController::YouWin() {
  // A run played to be watched is not the player's: it wins nothing.
  if (watchingRun(engine())) return;
  endPlay();
  const int place = placeInPyramid(sceneIndex, pyramidNo);
  // Compared with the progress read at start, so a second win in the same
  // run writes the same value again. A level outside the pyramids (one's own
  // level file) has no place to record.
  if (isLevelScene(sceneIndex) && levelPassed < place)
    engine().settings().setInt(progress::levelPassedKey(pyramidNo), place);
  engine().settings().changesEnded();
  // The world map opens on the level to play next, chosen for its start.
  if (isLevelScene(sceneIndex) && isLevelScene(sceneIndex + 1))
    if (auto* chooser = engine().findObjectOfExactType<StartOptions>()) chooser->sceneToStart = sceneIndex + 1;
  if (engine().find("Coffin")) return;
  startAdvertPacing();
}

void LevelController::YouLose() {
  if (watchingRun(engine())) return;
  endPlay();
  engine().settings().changesEnded();
  startAdvertPacing();
}

void LevelController::startAdvertPacing() {
  startRoutine(ShowAdsAfter(kAdvertDelaySeconds));
  startRoutine(ShowAdsWarningIn(kAdvertDelaySeconds));
}

// Both waits run on the real-time clock, so a paused or slowed game still
// gets its advert on time.
engine::Routine LevelController::ShowAdsAfter(int p) {
  const double deadline = engine().realtimeSinceStartup() + p;
  while (engine().realtimeSinceStartup() < deadline) co_await engine::nextFrame();
  if (advert) advert->showAdvert();
}

engine::Routine LevelController::ShowAdsWarningIn(int p) {
  engine::Object* warning = engine().instantiate("AdsWarning");
  if (warning) engine().adverts().warningShown();
  // Looked up again by id: the warning may be gone by the time it is hidden.
  const std::uint32_t warningId = warning ? warning->id() : 0;
  const double deadline = engine().realtimeSinceStartup() + p;
  while (engine().realtimeSinceStartup() < deadline) co_await engine::nextFrame();
  if (engine::Object* shown = warningId ? engine().objectById(warningId) : nullptr; shown && !shown->destroyed())
    shown->setActive(false);
}

void LevelController::RestartLevel() {
  if (auto* sounds = engine().findObjectOfExactType<EventSounds>()) sounds->restarting();
  engine().loadScene(sceneIndex);
}

void LevelController::LoadNextLevel() {
  // After the last level comes the closing screen; a level outside the
  // pyramids has no next one.
  if (sceneIndex == kLastLevelIndex)
    engine().loadScene("Ending");
  else if (!isLevelScene(sceneIndex))
    engine().loadScene("WorldMap");
  else
    engine().loadScene(sceneIndex + 1);
}

void LevelController::LoadMainMenu() { engine().loadScene("MainMenu"); }

void LevelController::LoadWorldMap() { engine().loadScene("WorldMap"); }

void LevelController::QuitGame() { askToQuit(engine()); }

}  // namespace sandtomb
