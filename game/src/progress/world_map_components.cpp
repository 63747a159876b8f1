/*
 * Shows the stored progress on the world map. Its parts work out a level's pyramid and place from
 * a build index, read how many levels of that pyramid are passed from the settings, and set a
 * button, icon, tile or label to match. The level buttons and icons read this in their own start;
 * after that WorldMapProgress watches the settings' revision and refreshes everything when it
 * moves. The next level to play is worked out once per refresh and handed to the tiles. Pressing
 * an open level button writes its scene into StartOptions, and a confirmed press also starts it.
 */
#include "game/progress/world_map_components.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/ui.h"
#include "game/menu/start_options.h"
#include "game/progress/progress_keys.h"
#include "game/progress/records.h"
#include "game/ui/palette.h"

namespace sandtomb {

// The pyramid number has to come before refresh, which builds both the settings key and the
// level's place from it.
void PyramidButton::start() {
  StartOpt = engine().findObjectOfExactType<StartOptions>();
  GetPyramidNo();
  refresh();
}

void PyramidButton::GetPyramidNo() { progress::derivePyramidNo(Scene, pyramidNo); }

// With 3 levels passed, place 4 gives 3 <= 3 and can be pressed, while place 5 gives 4 <= 3 and
// cannot.
void PyramidButton::refresh() {
  levelPassed = engine().settings().getInt(progress::levelPassedKey(pyramidNo), 0);
  // Place minus one may not exceed the progress: the level after the last
  // one won is open, and every pyramid's first level always is.
  if (auto* button = object().getComponent<engine::Button>())
    button->interactable = placeInPyramid(Scene, pyramidNo) - 1 <= levelPassed;
}

void PyramidButton::onPress() {
  Pressed = true;
  // Taken and cleared before the early returns, so a confirmation given to a locked button cannot
  // start a level on some later press.
  const bool start = std::exchange(confirmed, false);
  if (auto* button = object().getComponent<engine::Button>(); button && !button->interactable) return;
  if (!StartOpt) return;
  StartOpt->sceneToStart = Scene;
  if (start) StartOpt->StartButtonClicked();
}

void PyramidButton::onRelease() { Pressed = false; }

void LevelWonIcon::start() {
  GetPyramidNo();
  // The unlit colour is kept before the first refresh, which may paint the image white; the other
  // way round, a lit icon would take white as its unlit colour.
  if (auto* image = object().getComponent<engine::Image>()) unlit_ = image->color;
  refresh();
}

void LevelWonIcon::refresh() {
  levelPassed = engine().settings().getInt(progress::levelPassedKey(pyramidNo), 0);
  if (auto* image = object().getComponent<engine::Image>())
    image->color = levelPassed >= placeInPyramid(unlocked_lvl_req, pyramidNo) ? engine::Color{1, 1, 1, 1} : unlit_;
}

// Keeps the chosen level only when it is the first one not yet won in its pyramid: with 3 passed,
// only place 4 meets both tests. Otherwise the first pyramid with a level left gives its next one,
// and when all are won the answer falls back to the first level.
int nextLevelToPlay(engine::Engine& e, int chosen) {
  auto progressOf = [&e](int pyramid) { return e.settings().getInt(progress::levelPassedKey(pyramid), 0); };
  if (auto p = pyramidOf(chosen)) {
    const int place = placeInPyramid(chosen, *p), passed = progressOf(*p);
    if (place - 1 <= passed && place > passed) return chosen;
  }
  for (int p = 1; p <= kPyramidCount; ++p)
    if (const int passed = progressOf(p); passed < kLevelsPerPyramid) return buildIndexOf(p, std::max(passed, 0) + 1);
  return kFirstLevelIndex;
}

// The order of the tests matters: once won and locked places are gone, only place passed + 1 is
// left. With 3 passed, place 3 is Won, 5 is Locked, and 4 is Next if it is the level passed in,
// else Open.
LevelTileLook::State LevelTileLook::stateOf(engine::Engine& e, int buildIndex, int next) {
  const auto p = pyramidOf(buildIndex);
  if (!p) return State::Locked;
  const int place = placeInPyramid(buildIndex, *p);
  const int passed = e.settings().getInt(progress::levelPassedKey(*p), 0);
  if (passed >= place) return State::Won;
  if (place - 1 > passed) return State::Locked;
  return buildIndex == next ? State::Next : State::Open;
}

void LevelTileLook::refresh(int next) {
  state = stateOf(engine(), Scene, next);
  // Indexed by the State's number, so a change to the order of the states needs the same change
  // here.
  static constexpr const char* kSprites[] = {"tile_locked", "tile_open", "tile_won", "tile_next"};
  if (auto* image = object().getComponent<engine::Image>()) image->sprite = kSprites[static_cast<int>(state)];
  if (engine::Object* label = object().findChild("Text"))
    if (auto* text = label->getComponent<engine::Text>())
      text->color = state == State::Locked ? palette::kLockMark : palette::kInk;
}

void LevelRecordMarks::refresh() {
  const auto p = pyramidOf(Scene);
  if (!p) return;
  const progress::LevelRecord r = progress::levelRecord(engine().settings(), *p, placeInPyramid(Scene, *p));
  for (auto [name, on] : {std::pair{"Par Mark", r.wonInPar}, std::pair{"No Hint Mark", r.wonWithoutHints}})
    if (engine::Object* mark = object().findChild(name); mark && mark->activeSelf() != on) mark->setActive(on);
}

// Reads the mark itself and not the records, so the answer is as fresh as the last refresh.
bool LevelRecordMarks::parShown() const {
  const engine::Object* mark = object().findChild("Par Mark");
  return mark && mark->activeSelf();
}

bool LevelRecordMarks::noHintShown() const {
  const engine::Object* mark = object().findChild("No Hint Mark");
  return mark && mark->activeSelf();
}

void PyramidWins::refresh() {
  const engine::SettingsStore& s = engine().settings();
  // Clamped so that a stored count out of range still reads as a number of levels from 0 to the
  // full pyramid.
  const int won = std::clamp(s.getInt(progress::levelPassedKey(pyramid), 0), 0, kLevelsPerPyramid);
  std::string text = "Pyramid " + std::to_string(pyramid) + " · " + std::to_string(won) + " of " +
                     std::to_string(kLevelsPerPyramid);
  if (parLabel) {
    std::string par = std::to_string(progress::placesWonInPar(s, pyramid)) + " in par";
    if (parLabel->text != par) parLabel->text = std::move(par);
    // The row around the par label stays hidden until the pyramid has a win.
    if (engine::Object* row = parLabel->object().parent(); row && row->activeSelf() != (won > 0)) row->setActive(won > 0);
  }
  if (auto* label = object().getComponent<engine::Text>(); label && label->text != text) label->text = std::move(text);
}

void WorldMapProgress::update() {
  const std::uint64_t now = engine().settings().revision();
  if (now == seen_) return;
  for (PyramidButton* b : engine().findObjectsOfExactType<PyramidButton>()) b->refresh();
  // The lookup is by exact type and does not find derived ones, so each kind of icon needs a loop
  // of its own.
  for (LevelWonIcon* i : engine().findObjectsOfExactType<UI_icon_completed>()) i->refresh();
  for (LevelWonIcon* i : engine().findObjectsOfExactType<UI_treasures_manager>()) i->refresh();
  refresh();
}

// The looks only: the level buttons and icons read the progress in their own start.
void WorldMapProgress::refresh() {
  // Noted before the reads below, so a change to the settings made during them still shows as new
  // at the next update.
  seen_ = engine().settings().revision();
  const int next = nextLevelToPlay(engine(), chosenAtOpen);
  for (LevelTileLook* t : engine().findObjectsOfExactType<LevelTileLook>()) t->refresh(next);
  for (PyramidWins* w : engine().findObjectsOfExactType<PyramidWins>()) w->refresh();
  for (LevelRecordMarks* m : engine().findObjectsOfExactType<LevelRecordMarks>()) m->refresh();
}

void LevelWonIcon::GetPyramidNo() { progress::derivePyramidNo(unlocked_lvl_req, pyramidNo); }

void MainManuControlScript::levelToLoad(int level) { engine().loadScene(level); }

void MainManuControlScript::resetStoredSettings() { engine().settings().resetInt(progress::kOldProgressKey, 0); }

void MainManuControlScript::Backup() {
  if (pyramidBtn1) pyramidBtn1->Scene = kFirstLevelIndex;
}

}  // namespace sandtomb
