// Saved data as the player meets it, through the runner's steps: what the
// store found wrong told on screen, wins of another game shown on the map,
// a win made on a full disk asked about before quitting by every input
// method, and saves that never hold up play while another game saves.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "engine/components.h"
#include "engine/settings.h"
#include "game/common/build_index.h"
#include "game/progress/progress_keys.h"
#include "play_fixture.h"
#include "store_support.h"

namespace sandtomb {
namespace {

using namespace play_test;
namespace fs = std::filesystem;

std::string bannerText(const Game& g) {
  const engine::Object* banner = g.e.find("SaveNoticeBanner");
  return banner ? banner->findChild("SaveNotice")->getComponent<engine::Text>()->text : "";
}

bool asking(const std::string& line) { return field(line, "buttons").find("\"Quit Anyway\"") != std::string::npos; }

TEST(SavedData, WhatWasWrongWithTheDataIsToldOnScreenOnce) {
  Game g;
  const fs::path file = g.dir / "settings.txt";
  std::string text = "int LevelPassed1 3\n";
  for (int i = 0; i < 12; ++i) text += "int LevelPassed" + std::to_string(i + 2) + " x\n";
  std::ofstream(file) << text;
  engine::FileSettingsStore store(file.string(), gameOptions());
  g.e.setSettings(&store);
  Session s(g, 0);
  s.play("wait 1");
  EXPECT_EQ(bannerText(g), "12 lines of your saved data could not be read; a copy is kept as settings.txt.damaged-1");
  // Ten seconds of play, and it is gone for this start; every press went through.
  s.play("press Play; until-scene WorldMap; wait 600");
  EXPECT_EQ(g.e.find("SaveNoticeBanner"), nullptr);
  s.play("press Back; until-scene MainMenu; wait 5");
  EXPECT_EQ(g.e.find("SaveNoticeBanner"), nullptr) << "once a start";
}

// A file whose lines end in CR alone opens the levels it has won.
TEST(SavedData, ACrOnlyFileKeepsTheMapOpen) {
  Game g;
  const fs::path file = g.dir / "settings.txt";
  std::ofstream(file, std::ios::binary) << "# sandtomb settings 1\rint LevelPassed1 2\rint howToPlaySeen 255\r";
  engine::FileSettingsStore store(file.string(), gameOptions());
  g.e.setSettings(&store);
  Session s(g, 0);
  const std::string map = s.play("press Play; until-scene WorldMap; wait 30");
  EXPECT_NE(field(map, "buttons").find("{\"name\": \"Level 1-3\", \"interactable\": true}"), std::string::npos);
  EXPECT_NE(field(map, "buttons").find("{\"name\": \"Level 1-4\", \"interactable\": false}"), std::string::npos);
  EXPECT_EQ(bannerText(g), "");
}

// Another game (or tab) wins while the map is up: the map shows it once the
// store reads it in, as a tab does when it is shown again.
TEST(SavedData, TheMapShowsWinsSavedElsewhere) {
  Game g;
  const fs::path file = g.dir / "settings.txt";
  engine::FileSettingsStore store(file.string(), gameOptions());
  store.setInt(kHowToPlaySeenKey, kTipsSeen);
  g.e.setSettings(&store);
  Session s(g, 0);
  const std::string before = s.play("press Play; until-scene WorldMap; wait 30");
  EXPECT_NE(field(before, "buttons").find("{\"name\": \"Level 1-3\", \"interactable\": false}"), std::string::npos);
  engine::FileSettingsStore other(file.string(), gameOptions());
  other.setInt("LevelPassed1", 2);
  store.reload();
  const std::string after = s.play("wait 1");
  EXPECT_NE(field(after, "buttons").find("{\"name\": \"Level 1-3\", \"interactable\": true}"), std::string::npos);
}

// A level won while the disk is full is not lost at quit: the save is tried
// again, and when it still fails the game asks, and the player answers by
// keys, the pointer or the gamepad.
TEST(SavedDataOnDisk, AWinOnAFullDiskIsAskedAboutAtQuit) {
  struct Answer {
    const char* how;
    const char* keepPlaying;  // steps that answer "Keep playing"
    const char* quitAnyway;   // steps that answer "Quit anyway"
  };
  for (const Answer& a : {Answer{"keys", "key Enter", "key Right; key Enter"},
                          Answer{"keys, back", "key Escape", "key Right; key Space"},
                          Answer{"pointer", "press Keep Playing", "press Quit Anyway"},
                          Answer{"gamepad", "key PadB", "key PadRight; key PadA"}}) {
    SCOPED_TRACE(a.how);
    Game g;
    const fs::path folder = g.dir / "data";
    store_test::SmallDisk disk(folder);
    SCOPED_TRACE(disk.real() ? "on a small disk" : "by injected faults");
    const fs::path file = folder / "settings.txt";
    engine::FileSettingsStore store(file.string(), gameOptions(disk.ops()));
    store.setInt(kHowToPlaySeenKey, kTipsSeen);
    g.e.setSettings(&store);
    Session s(g, buildIndexOf(1, 1));
    disk.fill();
    const std::string won = s.play("key Down; wait 60");
    ASSERT_EQ(field(field(won, "player"), "isWin"), "true");
    EXPECT_EQ(field(won, "storeError"), "\"disk full\"");
    EXPECT_EQ(bannerText(g), "Progress could not be saved: disk full");

    const std::string asked = s.play("key Ctrl+Q");
    EXPECT_EQ(field(asked, "quit"), "false");
    ASSERT_TRUE(asking(asked));
    EXPECT_EQ(g.e.find("QuitQuestionText")->getComponent<engine::Text>()->text,
              "Your progress could not be saved (disk full). Quit anyway?");
    EXPECT_EQ(field(field(asked, "hud"), "focused"), "\"Keep Playing\"") << "the safe answer first";
    const std::string kept = s.play(a.keepPlaying);
    EXPECT_FALSE(asking(kept));
    EXPECT_EQ(field(kept, "quit"), "false");
    EXPECT_EQ(field(field(kept, "player"), "isWin"), "true") << "the level is as it was";

    // Asked again, the player quits anyway: the win is lost, as chosen.
    const std::string again = s.play("key Ctrl+Q; " + std::string(a.quitAnyway));
    EXPECT_EQ(field(again, "quit"), "true");
    EXPECT_EQ(store_test::intIn(store_test::valuesIn(file), "LevelPassed1", 0), 0);
  }
}

// With room made before quitting, the quit saves the win and asks nothing;
// closing the window goes the same way.
TEST(SavedDataOnDisk, ARetryAtQuitSavesTheWin) {
  for (const char* quit : {"key Ctrl+Q", "(window closed)", "press Quit"}) {
    SCOPED_TRACE(quit);
    Game g;
    const fs::path folder = g.dir / "data";
    store_test::SmallDisk disk(folder);
    const fs::path file = folder / "settings.txt";
    engine::FileSettingsStore store(file.string(), gameOptions(disk.ops()));
    store.setInt(kHowToPlaySeenKey, kTipsSeen);
    g.e.setSettings(&store);
    const bool fromMenu = std::string(quit) == "press Quit";
    Session s(g, fromMenu ? 0 : buildIndexOf(1, 1));
    disk.fill();
    if (fromMenu) {
      // A slider's value, held back until the drag ends, fails to save.
      const std::string dragged = s.play("press Settings; drag Music Volume 0.3; press Close Settings");
      EXPECT_EQ(field(dragged, "storeError"), "\"disk full\"");
    } else {
      s.play("key Down; wait 30");
    }
    const std::string asked = std::string(quit) == "(window closed)"
                                  ? (s.runner.host().requestQuit(), s.play("wait 1"))
                                  : s.play(quit);
    ASSERT_TRUE(asking(asked));
    s.play("key Escape");
    disk.makeRoom();
    const std::string done = std::string(quit) == "(window closed)"
                                 ? (s.runner.host().requestQuit(), s.play("wait 0"))
                                 : s.play(quit);
    EXPECT_EQ(field(done, "quit"), "true");
    EXPECT_FALSE(asking(done));
    const auto disk_values = store_test::valuesIn(file);
    if (fromMenu)
      EXPECT_EQ(std::get<float>(disk_values.at("musicVol")), store.getFloat("musicVol"));
    else
      EXPECT_EQ(store_test::intIn(disk_values, "LevelPassed1"), 1);
  }
}

// Another game holding the lock holds up nothing: a drag and a win go on,
// their saves are left for later frames, never waited for, and made once
// the lock is let go.
TEST(SavedDataOnDisk, AHeldLockHoldsUpNoFrame) {
  Game g;
  const fs::path file = g.dir / "settings.txt";
  store_test::FaultyOps ops;
  engine::FileSettingsStore store(file.string(), gameOptions(&ops));
  store.setInt(kHowToPlaySeenKey, kTipsSeen);
  g.e.setSettings(&store);
  const int holder = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  Session s(g, 0);
  const std::string dragged = s.play("press Settings; drag Music Volume 0.3");
  EXPECT_GE(store.lockMisses(), 1) << "the drag's one save, at its end, and its retries";
  EXPECT_EQ(ops.sleeps, 0) << "never waited for";
  EXPECT_EQ(field(dragged, "storeError"), "null") << "not yet worth telling";
  const std::string won = s.play(
      "press Close Settings; press Play; until-scene WorldMap; wait 30; press Level 1-1; press Start Level;"
      " until-scene Level 1-1; key Down; wait 30");
  ASSERT_EQ(field(field(won, "player"), "isWin"), "true");
  EXPECT_GT(store.lockMisses(), 60) << "tried again frame after frame";
  EXPECT_EQ(ops.sleeps, 0) << "never waited for";
  EXPECT_EQ(field(won, "storeError"), "\"saved data locked by another game\"") << "told once it lasts";
  EXPECT_TRUE(store.unsavedChanges());
  ::close(holder);
  const std::string saved = s.play("wait 1");
  EXPECT_EQ(field(saved, "storeError"), "null");
  EXPECT_FALSE(store.unsavedChanges());
  const auto disk = store_test::valuesIn(file);
  EXPECT_EQ(store_test::intIn(disk, "LevelPassed1"), 1);
  EXPECT_EQ(std::get<float>(disk.at("musicVol")), store.getFloat("musicVol"));
}

}  // namespace
}  // namespace sandtomb
