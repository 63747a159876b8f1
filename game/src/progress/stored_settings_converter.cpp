#include "game/progress/stored_settings_converter.h"

#include "game/progress/progress_keys.h"

namespace sandtomb {

namespace {
// Below 15 levels won in pyramid 2 the rating button stays hidden.
constexpr int kRatingThreshold = 15;
}  // namespace

void StoredSettingsConverter_Script::start() {
  levelPassed2 = engine().settings().getInt("LevelPassed2", 0);
  if (levelPassed2 < kRatingThreshold)
    if (engine::Object* rate = engine().find("ButtonRate")) rate->setActive(false);
}

void StoredSettingsConverter_Script::levelToLoad(int level) { engine().loadScene(level); }

void StoredSettingsConverter_Script::resetStoredSettings() {
  engine().settings().resetInt(progress::kOldProgressKey, 0);
}

void StoredSettingsConverter_Script::ConvertOldStoredSettings() {
  const int L = levelPassed;
  // Every level the older layout could name, through pyramid 10; anything
  // else carries no progress over.
  auto q = pyramidOf(L);
  if (!q) return;
  auto& store = engine().settings();
  // Never lowers a pyramid already won further.
  auto raise = [&](int pyramid, int place) {
    const std::string key = progress::levelPassedKey(pyramid);
    if (store.getInt(key, 0) < place) store.setInt(key, place);
  };
  for (int p = 1; p < *q; ++p) raise(p, kLevelsPerPyramid);
  raise(*q, placeInPyramid(L, *q));
}

void OldProgressUpgrade::start() {
  auto& store = engine().settings();
  const int old = store.getInt(progress::kOldProgressKey, 0);
  if (old < kFirstLevelIndex) return;
  auto* converter = object().getComponent<StoredSettingsConverter_Script>();
  if (!converter) return;
  converter->levelPassed = old;
  converter->ConvertOldStoredSettings();
  converter->resetStoredSettings();
}

}  // namespace sandtomb
