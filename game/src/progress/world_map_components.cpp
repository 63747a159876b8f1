#include "game/progress/world_map_components.h"

#include <utility>

#include "engine/ui.h"
#include "game/menu/start_options.h"
#include "game/progress/progress_keys.h"

namespace sandtomb {

void PyramidButton::start() {
  StartOpt = engine().findObjectOfExactType<StartOptions>();
  GetPyramidNo();
  refresh();
}

void PyramidButton::GetPyramidNo() { progress::derivePyramidNo(Scene, pyramidNo); }

void PyramidButton::refresh() {
  levelPassed = engine().settings().getInt(progress::levelPassedKey(pyramidNo), 0);
  // Place minus one may not exceed the progress: the level after the last
  // one won is open, and every pyramid's first level always is.
  if (auto* button = object().getComponent<engine::Button>())
    button->interactable = placeInPyramid(Scene, pyramidNo) - 1 <= levelPassed;
}

void PyramidButton::onPress() {
  Pressed = true;
  const bool start = std::exchange(confirmed, false);
  if (auto* button = object().getComponent<engine::Button>(); button && !button->interactable) return;
  if (!StartOpt) return;
  StartOpt->sceneToStart = Scene;
  if (start) StartOpt->StartButtonClicked();
}

void PyramidButton::onRelease() { Pressed = false; }

void LevelWonIcon::start() {
  GetPyramidNo();
  if (auto* image = object().getComponent<engine::Image>()) unlit_ = image->color;
  refresh();
}

void LevelWonIcon::refresh() {
  levelPassed = engine().settings().getInt(progress::levelPassedKey(pyramidNo), 0);
  if (auto* image = object().getComponent<engine::Image>())
    image->color = levelPassed >= placeInPyramid(unlocked_lvl_req, pyramidNo) ? engine::Color{1, 1, 1, 1} : unlit_;
}

void WorldMapProgress::update() {
  const std::uint64_t now = engine().settings().revision();
  if (now == seen_) return;
  seen_ = now;
  for (PyramidButton* b : engine().findObjectsOfExactType<PyramidButton>()) b->refresh();
  for (LevelWonIcon* i : engine().findObjectsOfExactType<UI_icon_completed>()) i->refresh();
  for (LevelWonIcon* i : engine().findObjectsOfExactType<UI_treasures_manager>()) i->refresh();
}

void LevelWonIcon::GetPyramidNo() { progress::derivePyramidNo(unlocked_lvl_req, pyramidNo); }

void MainManuControlScript::levelToLoad(int level) { engine().loadScene(level); }

void MainManuControlScript::resetStoredSettings() { engine().settings().resetInt(progress::kOldProgressKey, 0); }

void MainManuControlScript::Backup() {
  if (pyramidBtn1) pyramidBtn1->Scene = kFirstLevelIndex;
}

}  // namespace sandtomb
