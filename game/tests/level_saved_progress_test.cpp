/*
 * Checks how saved progress is converted, reset, merged and shown. The older key LevelPassed holds
 * one level's build index, which conversion turns into a count of levels passed for each pyramid,
 * under LevelPassed1 to LevelPassed10. The tests fill a settings store first, then load a scene
 * whose components work on it, and compare the store or the scene's objects afterwards. Converting
 * and resetting are separate calls on the converter, and the start menu's upgrade has the effect
 * of both. Two tests open several file stores on one file to see which value each key keeps when
 * two games write it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/menu/how_to_play.h"
#include "game/progress/progress_keys.h"
#include "game/progress/stored_settings_converter.h"
#include "game/progress/world_map.h"
#include "game/progress/world_map_components.h"

namespace sandtomb {
namespace {

using Store = std::map<std::string, int>;

// Drops values that are not integers, so tests can compare the whole map at once. An unexpected
// extra key then fails a test just as a wrong value does.
Store intsOf(const engine::SettingsStore& s) {
  Store out;
  for (auto& [k, v] : s.values())
    if (auto* i = std::get_if<int>(&v)) out[k] = *i;
  return out;
}

constexpr const char* kWebsite = "https://home.example/sandtomb";

// The settings scene over a store holding `initial`, in a game with a website.
struct SettingsScene {
  engine::Engine e;
  explicit SettingsScene(const Store& initial) {
    // The store is filled before the scene loads, since the button and the converter's fields are
    // compared with it straight after loading.
    for (auto& [k, v] : initial) e.settings().setInt(k, v);
    // An empty scene at index 1 gives levelToLoad(1) somewhere to go.
    e.registerScene(1, "WorldMap", [](engine::Engine&) {});
    e.registerScene(2, "Settings", [](engine::Engine& eng) { buildSettingsScene(eng, kWebsite); });
    e.loadSceneNow(2);
    e.frame();
  }
  // Call this only while the settings scene is active, because the result of the lookup is
  // dereferenced unchecked.
  StoredSettingsConverter_Script& converter() { return *e.findObjectOfExactType<StoredSettingsConverter_Script>(); }
};

TEST(SavedProgressTest, RatingButtonAppearsFromFifteenLevelsOfPyramidTwo) {
  struct Case {
    Store store;
    bool shown;
  };
  // The button needs 15 levels in pyramid 2 itself: the last case has 16 in pyramid 1 and still
  // shows none.
  for (const Case& c : std::vector<Case>{{{}, false},
                                         {{{"LevelPassed2", 14}}, false},
                                         {{{"LevelPassed2", 15}}, true},
                                         {{{"LevelPassed2", 16}}, true},
                                         {{{"LevelPassed1", 16}}, false}}) {
    SettingsScene s(c.store);
    EXPECT_EQ(s.e.find("ButtonRate") != nullptr, c.shown) << (c.store.empty() ? 0 : c.store.begin()->second);
    // With no key in the store, the converter's field has to read 0.
    EXPECT_EQ(s.converter().levelPassed2, c.store.count("LevelPassed2") ? c.store.at("LevelPassed2") : 0);
  }
}

TEST(SavedProgressTest, ConversionTable) {
  auto full = [](int upTo) {
    Store s;
    for (int p = 1; p <= upTo; ++p) s["LevelPassed" + std::to_string(p)] = 16;
    return s;
  };
  auto with = [](Store s, const std::string& k, int v) {
    s[k] = v;
    return s;
  };
  struct Case {
    int L;
    Store before, after;
  };
  // Level 1-1 has build index 3 and each pyramid takes 16 indices. For L = 40, 40 - 3 = 37 = 2 *
  // 16 + 5, so two pyramids are full and the third has 5 + 1 = 6 levels passed. The last level is
  // 3 + 10 * 16 - 1 = 162. An index below 3 or above 162 is no level and writes nothing.
  const std::vector<Case> cases{
      {-5, {}, {}},
      {2, {}, {}},
      {3, {}, {{"LevelPassed1", 1}}},
      {18, {}, {{"LevelPassed1", 16}}},
      {19, {}, {{"LevelPassed1", 16}, {"LevelPassed2", 1}}},
      {40, {}, with(full(2), "LevelPassed3", 6)},
      {98, {}, full(6)},
      // Past pyramid 6 the same mapping carries on through pyramid 10.
      {99, {}, with(full(6), "LevelPassed7", 1)},
      {150, {}, with(full(9), "LevelPassed10", 4)},
      {162, {}, full(10)},
      {163, {}, {}},
      // It never lowers a pyramid won further, and leaves later pyramids alone.
      {5, {{"LevelPassed1", 16}, {"LevelPassed3", 9}}, {{"LevelPassed1", 16}, {"LevelPassed3", 9}}},
      {40, {{"LevelPassed1", 16}, {"LevelPassed2", 3}, {"LevelPassed3", 7}},
       {{"LevelPassed1", 16}, {"LevelPassed2", 16}, {"LevelPassed3", 7}}},
      // The older key itself is neither read nor cleared.
      {20, {{"LevelPassed", 120}}, {{"LevelPassed", 120}, {"LevelPassed1", 16}, {"LevelPassed2", 2}}},
  };
  for (const Case& c : cases) {
    SettingsScene s(c.before);
    // The index goes into the component's field and not into the store, which lets the last case
    // hold 120 under the older key while 20 is converted.
    s.converter().levelPassed = c.L;
    s.converter().ConvertOldStoredSettings();
    EXPECT_EQ(intsOf(s.e.settings()), c.after) << "L = " << c.L;
  }
}

TEST(SavedProgressTest, ResetClearsOnlyTheOlderKey) {
  Store before{{"LevelPassed", 50}, {"LevelPassed1", 16}, {"LevelPassed2", 4}};
  SettingsScene s(before);
  // intsOf leaves floats out, so this value needs its own check after the reset.
  s.e.settings().setFloat("musicVol", 0.25f);
  s.converter().resetStoredSettings();
  Store after = before;
  after["LevelPassed"] = 0;
  EXPECT_EQ(intsOf(s.e.settings()), after);
  EXPECT_EQ(s.e.settings().getFloat("musicVol"), 0.25f);
}

// Progress saved by two games on one folder merges by keeping the larger
// value, so both resets of the older key must write through it.
TEST(SavedProgressTest, ResetsWriteThroughTheSettingsFile) {
  // The process id keeps test runs that share the temporary directory out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("sandtomb-reset-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "settings.txt").string();
  const std::vector<std::function<void(engine::Object&)>> resets{
      [](engine::Object& o) { o.getComponent<StoredSettingsConverter_Script>()->resetStoredSettings(); },
      [](engine::Object& o) { o.getComponent<MainManuControlScript>()->resetStoredSettings(); }};
  for (const auto& reset : resets) {
    std::filesystem::remove(file);
    // Both stores open before either writes, so this one starts without the 120 that the other is
    // about to save. The store is also declared before the engine that points to it, and so
    // outlives it.
    engine::FileSettingsStore store(file, progress::settingsFileOptions());
    engine::FileSettingsStore other(file, progress::settingsFileOptions());
    other.setInt("LevelPassed", 120);  // another game, after this one started
    other.setInt("LevelPassed1", 16);
    engine::Engine e;
    e.setSettings(&store);
    e.registerScene(0, "Reset", [](engine::Engine& en) {
      engine::Object& o = en.createObject("Reset");
      o.addComponent<StoredSettingsConverter_Script>();
      o.addComponent<MainManuControlScript>();
    });
    e.loadSceneNow(0);
    e.frame();
    reset(*e.find("Reset"));
    // A new store reads back what reached the disk. The default of -1 tells a missing key from a
    // stored 0, and merging by the larger value would have left 120 here.
    EXPECT_EQ(engine::FileSettingsStore(file).getInt("LevelPassed", -1), 0);
    EXPECT_EQ(store.getInt("LevelPassed1"), 16);
    EXPECT_EQ(store.saveError(), "");
  }
  std::filesystem::remove_all(dir);
}

// Two games (or tabs) dismissing tips: each keeps the other's, as each keeps
// the other's wins, and settings take the last write.
TEST(SavedProgressTest, TwoGamesMergeEachKeyByItsRule) {
  const auto dir = std::filesystem::temp_directory_path() / ("sandtomb-merge-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "settings.txt").string();
  std::filesystem::remove(file);
  engine::FileSettingsStore a(file, progress::settingsFileOptions()), b(file, progress::settingsFileOptions());
  a.setInt(kHowToPlaySeenKey, 131);
  // 131 is 128 + 2 + 1 and 129 | 4 is 133, or 128 + 4 + 1. Joining the bits gives 135, while the
  // larger value or the last write would give 133 and lose a's bit 2.
  b.setInt(kHowToPlaySeenKey, 129 | 4);  // opened before a's tips, then one more dismissed
  a.setInt("LevelPassed1", 5);
  // The smaller count is written last, so 5 survives only if the larger value wins.
  b.setInt("LevelPassed1", 3);
  a.setFloat("musicVol", 0.2f);
  b.setFloat("musicVol", 0.7f);
  // The order matters: b saves after a, and has to keep what a saved.
  a.saveBeforeQuit(engine::SettingsStore::kQuitLockWait);
  b.saveBeforeQuit(engine::SettingsStore::kQuitLockWait);
  engine::FileSettingsStore disk(file);
  EXPECT_EQ(disk.getInt(kHowToPlaySeenKey), 131 | 4);
  EXPECT_EQ(disk.getInt("LevelPassed1"), 5);
  EXPECT_EQ(disk.getFloat("musicVol"), 0.7f);
  std::filesystem::remove_all(dir);
}

TEST(SavedProgressTest, RatingButtonOpensTheWebsite) {
  SettingsScene s({{"LevelPassed2", 15}});
  engine::Object* rate = s.e.find("ButtonRate");
  ASSERT_NE(rate, nullptr);
  s.e.pressControl(*rate);
  s.e.frame();
  s.e.releaseControl(*rate);
  s.e.frame();
  // The size is asserted before the element is read, and exactly one entry means that one click
  // opens the page once.
  ASSERT_EQ(s.e.app().openedUrls().size(), 1u);
  EXPECT_EQ(s.e.app().openedUrls()[0], kWebsite);
}

// A game with no website has nowhere to be rated: no rating control, at any progress.
TEST(SavedProgressTest, NoRatingButtonWithoutAWebsite) {
  engine::Engine e;
  e.settings().setInt("LevelPassed2", 16);
  e.registerScene(2, "Settings", [](engine::Engine& eng) { buildSettingsScene(eng, ""); });
  e.loadSceneNow(2);
  e.frame();
  EXPECT_EQ(e.find("ButtonRate"), nullptr);
  // Finding Back proves that the scene was built, so the missing button is not just an empty
  // scene.
  EXPECT_NE(e.find("Back"), nullptr);
}

TEST(SavedProgressTest, ConverterLoadsAScene) {
  SettingsScene s({});
  s.converter().levelToLoad(1);
  s.e.frame();
  EXPECT_EQ(s.e.activeScene().buildIndex, 1);
}

// The start menu carries old progress over once and clears the older key.
TEST(SavedProgressTest, UpgradeRunsWhenTheOlderKeyHoldsALevel) {
  struct Case {
    int old;
    Store after;
  };
  // 3 is the lowest index that is a level. A 2 is therefore neither converted nor cleared, while 3
  // and 40 are converted and the older key becomes 0.
  for (const Case& c : std::vector<Case>{{0, {{"LevelPassed", 0}}},
                                         {2, {{"LevelPassed", 2}}},
                                         {3, {{"LevelPassed", 0}, {"LevelPassed1", 1}}},
                                         {40, {{"LevelPassed", 0}, {"LevelPassed1", 16}, {"LevelPassed2", 16}, {"LevelPassed3", 6}}}}) {
    engine::Engine e;
    e.settings().setInt("LevelPassed", c.old);
    e.registerScene(0, "MainMenu", [](engine::Engine& en) {
      engine::Object& obj = en.createObject("ProgressUpgrade");
      obj.addComponent<StoredSettingsConverter_Script>();
      obj.addComponent<OldProgressUpgrade>();
    });
    e.loadSceneNow(0);
    e.frame();
    EXPECT_EQ(intsOf(e.settings()), c.after) << c.old;
    // After the case of 40 this lowers pyramid 1 from 16 to 7. A second conversion would raise it
    // to 16 again, so a 7 that stays shows that the cleared key stopped it.
    e.settings().setInt("LevelPassed1", 7);  // play goes on; a second start changes nothing
    e.loadSceneNow(0);
    e.frame();
    EXPECT_EQ(e.settings().getInt("LevelPassed1"), 7);
  }
}

}  // namespace
}  // namespace sandtomb
