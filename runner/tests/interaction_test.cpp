// What a player does, through the runner's steps, which go through the same
// input router, hit test and focus as the desktop: panels that swallow keys,
// sliders that drag, a loss taken back, presses held through the mummies'
// turn, starts from anywhere, the way back, and a new player's whole first
// session by keys alone, by the pointer alone and by the gamepad alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "game/common/build_index.h"
#include "game/menu/how_to_play.h"
#include "game/progress/progress_keys.h"
#include "game/scenes/game_host.h"
#include "game/scenes/game_scenes.h"
#include "game/ui/ui_parts.h"
#include "levelfile/level_file.h"
#include "runner/game_script.h"
#include "play_fixture.h"

namespace sandtomb {
namespace {

using namespace play_test;

TEST(Interaction, PausedAndOutcomePanelsSwallowEveryKey) {
  // Every key that plays or changes the board, by keyboard and gamepad.
  const std::string keys =
      "Up Down Left Right W A S D Space Enter Period Z U Backspace Ctrl+Z R V PadUp PadDown PadLeft PadRight PadA "
      "PadX PadY";
  struct Case {
    const char* name;
    const char* lead;  // how the panel comes up
    int level;
    std::string panelKeys;  // keys that press the panel's own controls instead
  };
  const Case cases[] = {
      {"paused", "key Escape", 3, " Space Enter PadA "},
      {"won", "key Down; wait 60", 3, " Space Enter PadA R PadY "},
      {"lost", "key Down; wait 30; key Right; wait 60", 4, " Space Enter PadA R PadY Z U Backspace Ctrl+Z "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g({{kHowToPlaySeenKey, kTipsSeen}});
    std::string script = std::string(c.lead) + "; wait 5; ";
    std::istringstream words(keys);
    for (std::string k; words >> k;)
      if (c.panelKeys.find(" " + k + " ") == std::string::npos) script += "key " + k + "; ";
    ASSERT_TRUE(g.run(script + "wait 1", c.level)) << g.error;
    const std::string before = g.after("wait 5");
    const std::string end = g.last();
    for (const char* f : {"player", "camera", "scene", "timeScale", "store"})
      EXPECT_EQ(field(end, f), field(before, f)) << f;
  }
}

TEST(Interaction, AVisibleAdvertWarningSwallowsKeysUntilItGoes) {
  Game g({{kHowToPlaySeenKey, kTipsSeen}});
  g.e.registerTemplate("AdsWarning", [](engine::Engine& en) -> engine::Object& {
    engine::Object& root = ui::makeCanvas(en, "AdsWarning", 50);
    ui::makePanel(en, "Backdrop", root, {0, 0, 0, 0.8f});
    return root;
  });
  ASSERT_TRUE(g.run("key Down; wait 30; key Right; wait 10; key Enter; wait 130; key Enter", 4)) << g.error;
  EXPECT_EQ(field(field(g.after("wait 10"), "adverts"), "warnings"), "1");
  EXPECT_EQ(field(g.lines[5], "note"), "\"nothing to press\"");
  EXPECT_EQ(field(field(g.lines[5], "player"), "isDeath"), "true");
  EXPECT_EQ(field(field(g.last(), "player"), "isDeath"), "false") << "the loss panel's undo, once the warning is gone";
}

TEST(Interaction, NoAdvertReachesThePlayer) {
  Game g({{kHowToPlaySeenKey, kTipsSeen}});
  ASSERT_TRUE(g.run("key Down; wait 30; key Right; wait 40; key Enter", 4)) << g.error;
  // The pacing is counted, and the loss panel's focused undo answers at once.
  EXPECT_EQ(field(g.after("wait 40"), "adverts"), "{\"loads\": 1, \"shows\": 0, \"warnings\": 1}");
  EXPECT_EQ(field(field(g.last(), "player"), "isDeath"), "false");
}

TEST(Interaction, ADragSetsBothVolumesAndTheFarLeftIsSilent) {
  Game g;
  ASSERT_TRUE(g.run("press Settings; drag Music Volume 0.5; drag Effects Volume 0; point 960 617; key Left"))
      << g.error;
  // Half the track is half of the range from the slider's minimum, 0.0001, to 1.
  const std::string music = g.after("drag Music Volume 0.5");
  EXPECT_EQ(field(field(music, "store"), "musicVol"), "0.50005");
  EXPECT_EQ(field(field(music, "mixer"), "musicVol"), "-13.860943");
  const std::string effects = g.after("drag Effects Volume 0");
  EXPECT_EQ(field(field(effects, "store"), "sfxVol"), "0.0001");
  EXPECT_EQ(field(field(effects, "mixer"), "sfxVol"), "-80.0");
  // A press on the track puts the knob there; Left takes a tenth off the focused slider.
  const std::string track = g.after("point 960 617");
  EXPECT_NEAR(std::stof(field(field(track, "store"), "sfxVol")), 0.5f, 0.01f);
  EXPECT_EQ(field(field(track, "hud"), "focused"), "\"Effects Volume\"");
  EXPECT_NEAR(std::stof(field(field(g.last(), "store"), "sfxVol")), 0.4f, 0.01f);
}

// "Reduce motion" is kept, and the settings and credits scene opens the same
// window, which shows what is stored.
TEST(Interaction, ReduceMotionIsKeptAndSettingsAndCreditsOpensTheSettings) {
  Game g;
  ASSERT_TRUE(g.run("press Settings; press Reduce Motion; press Close Settings; press Play; until-scene WorldMap; "
                    "press Credits; until-scene Settings; press Sound And Motion; press Reduce Motion"))
      << g.error;
  EXPECT_EQ(field(field(g.after("press Reduce Motion"), "store"), "reducedMotion"), "1");
  const std::string opened = g.after("press Sound And Motion");
  EXPECT_EQ(field(field(opened, "scene"), "name"), "\"Settings\"");
  EXPECT_NE(field(opened, "sliders").find("Music Volume"), std::string::npos);
  EXPECT_EQ(field(field(g.last(), "store"), "reducedMotion"), "0");
}

TEST(Interaction, UndoAfterALossRestoresTheTurnBeforeItWithItsHistory) {
  for (const char* undo : {"key Z", "key Backspace", "key Ctrl+Z", "key PadB", "press Undo Last Move", "key Escape"}) {
    SCOPED_TRACE(undo);
    Game g({{kHowToPlaySeenKey, kTipsSeen}});
    ASSERT_TRUE(g.run(std::string("key Down; wait 30; key Right; wait 60; ") + undo + "; wait 5; key Z; wait 20", 4))
        << g.error;
    const std::string lost = g.after("wait 60");
    EXPECT_EQ(field(field(lost, "player"), "isDeath"), "true");
    const std::string back = g.after("wait 5");
    EXPECT_EQ(field(back, "player"), "{\"col\": 4, \"row\": 6, \"cell\": \"Block_4_6\", \"Move\": 1, \"PlayerTurn\": "
                                     "true, \"isWin\": false, \"isDeath\": false}");
    EXPECT_EQ(field(back, "buttons").find("Try Again"), std::string::npos) << "the loss panel went with the loss";
    // The turn before is still in the undo history.
    EXPECT_EQ(field(field(g.last(), "player"), "Move"), "0");
    EXPECT_EQ(field(field(g.last(), "player"), "cell"), "\"Block_4_5\"");
  }
}

TEST(Interaction, UndoAfterALossPlaysTheLevelsOwnControlsAgainAndNothingElse) {
  Game g({{kHowToPlaySeenKey, kTipsSeen}});
  // The view is tilted and the game paused and resumed before the losing step.
  ASSERT_TRUE(g.run("key V; key Escape; key Escape; key Down; wait 30; key Right; wait 60; key Z; wait 5", 4))
      << g.error;
  EXPECT_EQ(field(field(g.after("key V"), "camera"), "view"), "\"tilted\"");
  EXPECT_NE(field(g.after("key Escape"), "buttons").find("Resume"), std::string::npos) << "the pause panel came up";
  const std::string back = g.last();
  EXPECT_EQ(field(field(back, "player"), "cell"), "\"Block_4_6\"");
  EXPECT_EQ(field(field(back, "camera"), "view"), "\"tilted\"") << "the view is part of the level run";
  EXPECT_EQ(field(back, "buttons").find("Resume"), std::string::npos) << "the pause is not played again";
  EXPECT_EQ(field(back, "timeScale"), "1.0");
}

TEST(Interaction, QuickPressesAreEachPlayedInTheirTurn) {
  Game g({{kHowToPlaySeenKey, kTipsSeen}});
  // Five keys two frames apart (33 ms), while each turn, the walled-in
  // mummy's part included, takes a dozen frames: every one is a step.
  ASSERT_TRUE(g.run("key Right; key Right; key Down; key Down; key Left; wait 90", 5)) << g.error;
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(field(g.lines[static_cast<std::size_t>(i)], "note"), "\"held for the explorer's turn\"");
  EXPECT_EQ(field(field(g.last(), "player"), "Move"), "5");
  EXPECT_EQ(field(field(g.last(), "player"), "cell"), "\"Block_3_6\"") << "two right, two down and one left";
  // Undo drops what still waits (itself refused mid-step, as ever).
  ASSERT_TRUE(g.run("key Up; key Up; key Up; key Z; wait 60", 5)) << g.error;
  EXPECT_EQ(field(field(g.last(), "player"), "Move"), "1") << "the first step alone";
}

TEST(Interaction, ALevelStartReachesTheWorldMapAndItsTiles) {
  Game g({{kHowToPlaySeenKey, kTipsSeen}, {"LevelPassed1", 1}});
  ASSERT_TRUE(g.run("key Escape; press Back To World Map; until-scene WorldMap; wait 30; press Level 1-2;"
                    " press Start Level; until-scene Level 1-2",
                    buildIndexOf(1, 1)))
      << g.error;
  EXPECT_EQ(field(g.lines[0], "startOptions"), "{\"sceneToStart\": 3, \"inMainMenu\": false, \"inGameScene\": true}");
  EXPECT_NE(field(g.lines[0], "buttons").find("\"Pause\""), std::string::npos) << "the pause control came along";
  EXPECT_EQ(field(field(g.after("press Level 1-2"), "startOptions"), "sceneToStart"), "4");
  EXPECT_EQ(field(g.last(), "scene"), "{\"name\": \"Level 1-2\", \"index\": 4}");
}

// A phone's back gesture: a level, paused or not, goes back to the world
// map, the map to the start menu, which has no way back; two gestures
// before a frame go back twice.
TEST(Interaction, TheWayBackGoesThroughTheMapToTheStartMenu) {
  Game g({{kHowToPlaySeenKey, kTipsSeen}});
  Session s(g, buildIndexOf(1, 1));
  GameHost& host = s.runner.host();
  s.play("key Escape");
  EXPECT_EQ(host.sceneDepth(), 2);
  EXPECT_FALSE(host.goBackTo(2));
  ASSERT_TRUE(host.goBackTo(1));
  const std::string map = s.play("until-scene WorldMap");
  EXPECT_EQ(field(map, "timeScale"), "1.0") << "no longer paused";
  EXPECT_EQ(host.sceneDepth(), 1);
  ASSERT_TRUE(host.goBackTo(0));
  s.play("until-scene MainMenu; wait 1");
  EXPECT_EQ(host.sceneDepth(), 0);
  EXPECT_FALSE(host.goBackTo(0));

  s.play("press Play; until-scene WorldMap; wait 30; press Level 1-1; press Start Level; until-scene Level 1-1");
  ASSERT_TRUE(host.goBackTo(1));
  ASSERT_TRUE(host.goBackTo(0));
  EXPECT_EQ(field(field(s.play("wait 1"), "scene"), "name"), "\"MainMenu\"");
}

// On the world map Enter or the gamepad's A on an open level starts it, and
// so does a double press of the pointer; one press, two slow presses or a
// locked level only choose. Level 1-1 is won: 1-2 is open, 1-3 locked, and
// the map opens on 1-2, chosen.
TEST(Interaction, TheWorldMapStartsALevelByEnterOrADoublePress) {
  const std::map<std::string, int> store{{kHowToPlaySeenKey, kTipsSeen}, {"LevelPassed1", 1}};
  Game probe(store);
  ASSERT_TRUE(probe.run("wait 1", kWorldMapIndex)) << probe.error;
  const engine::Vec2 tile = InputRouter::middleOf(*probe.e.find("Level 1-2"));
  const std::string point = "point " + std::to_string(tile.x) + " " + std::to_string(tile.y);
  struct Case {
    const char* how;
    std::string script;
    const char* scene;
    const char* chosen;  // the start menu controller's sceneToStart
  };
  const Case cases[] = {
      {"Enter", "key Enter", "Level 1-2", "4"},
      {"the gamepad's A", "key PadA", "Level 1-2", "4"},
      {"Enter after coming back", "key Left; key Right; key Enter", "Level 1-2", "4"},
      {"a double tap", point + "; " + point, "Level 1-2", "4"},
      {"a double click", "press Level 1-2; press Level 1-2", "Level 1-2", "4"},
      {"one tap", point, "WorldMap", "4"},
      {"two slow taps", point + "; wait 40; " + point, "WorldMap", "4"},
      {"Enter on a locked level", "key Right; key Enter", "WorldMap", "4"},
      {"a double click on a locked level", "press Level 1-3; press Level 1-3", "WorldMap", "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Game g(store);
    ASSERT_TRUE(g.run(c.script + "; wait 90", kWorldMapIndex)) << g.error;
    EXPECT_EQ(field(field(g.last(), "scene"), "name"), std::string("\"") + c.scene + "\"");
    EXPECT_EQ(field(field(g.last(), "startOptions"), "sceneToStart"), c.chosen);
  }
}

TEST(Interaction, AfterAWinTheWorldMapOpensOnTheNextLevel) {
  Game g({{kHowToPlaySeenKey, kTipsSeen}});
  ASSERT_TRUE(g.run("key Down; wait 60; press Won World Map; until-scene WorldMap; wait 2; key Enter;"
                    " until-scene Level 1-2",
                    buildIndexOf(1, 1)))
      << g.error;
  const std::string map = g.after("wait 2");
  EXPECT_EQ(field(field(map, "hud"), "focused"), "\"Level 1-2\"");
  EXPECT_EQ(field(field(map, "startOptions"), "sceneToStart"), "4");
}

TEST(Interaction, AnOwnLevelFileShowsItsTitleAndWritesNoProgress) {
  Game g;
  const LevelLoad load = parseLevel(firstLevel(), "own.level");
  ASSERT_TRUE(load) << load.error;
  registerOwnLevel(g.e, *load.level);
  ASSERT_TRUE(g.run("key Down; wait 60", kOwnLevelIndex)) << g.error;
  EXPECT_EQ(field(g.last(), "scene"), "{\"name\": \"Own Level\", \"index\": 164}");
  EXPECT_EQ(field(field(g.last(), "player"), "isWin"), "true");
  EXPECT_EQ(field(g.last(), "store"), "{}") << "no progress and no tips";
  EXPECT_EQ(field(g.last(), "buttons").find("Next Level"), std::string::npos);
  EXPECT_EQ(field(field(g.last(), "hud"), "focused"), "\"Replay\"");
  EXPECT_EQ(g.e.find("LevelNumber")->getComponent<engine::Text>()->text, "One step");
}

TEST(Interaction, AFailedSaveIsToldOnScreenAndInTheLines) {
  // The settings file's place is taken by a folder: nothing can be saved.
  const std::filesystem::path folder =
      std::filesystem::path(testing::TempDir()) / ("settings_folder_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  engine::FileSettingsStore store(folder.string(), progress::settingsFileOptions());
  Game g;
  g.e.setSettings(&store);
  ASSERT_TRUE(g.run("wait 2; press Settings; drag Music Volume 0.3; press Close Settings; press Play; "
                    "until-scene WorldMap"))
      << g.error;
  const std::string reason = "settings file unreadable (a folder, not a regular file)";
  EXPECT_EQ(field(g.after("drag Music Volume 0.3"), "storeError"), "\"" + reason + "\"");
  // The line stays up in every scene, and lets presses through to what lies under it.
  const engine::Object* banner = g.e.find("SaveNoticeBanner");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->findChild("SaveNotice")->getComponent<engine::Text>()->text,
            "Progress could not be saved: " + reason);
  EXPECT_EQ(field(g.last(), "scene"), "{\"name\": \"WorldMap\", \"index\": 1}");
  EXPECT_TRUE(std::filesystem::is_directory(folder)) << "nothing was written over it";
  std::filesystem::remove_all(folder);
}

TEST(Interaction, NoNoticeWhileEverythingIsSaved) {
  Game g;
  ASSERT_TRUE(g.run("wait 2; press Settings; drag Music Volume 0.3")) << g.error;
  EXPECT_EQ(field(g.last(), "storeError"), "null");
  EXPECT_EQ(g.e.find("SaveNoticeBanner"), nullptr) << "hidden";
}

// Start menu, how to play, world map, 1-1, win, 1-2 (its tips), lose, undo the
// loss, win, pause, settings with both sliders moved, world map, quit.
struct Walk {
  const char* how;
  std::string script;
};

TEST(Interaction, ANewPlayersFirstSessionByEachMeansAlone) {
  const Walk walks[] = {
      {"keys", "key Down; key Enter; key Enter; key Up; key Enter; until-scene WorldMap; wait 60;"
               " key Enter; until-scene Level 1-1; key Down; wait 60;"
               " key Enter; until-scene Level 1-2; key Down; wait 60; key Right; wait 60; key Z; key Down; wait 60;"
               " key Down; wait 60; key Enter; until-scene Level 1-3; key Escape; key Down; key Down; key Down; key Enter;"
               " key Left; key Left; key Down; key Left; key Escape; key Down; key Enter; until-scene WorldMap;"
               " key Ctrl+Q"},
      {"pointer", "press How To Play; press Got It; press Play; until-scene WorldMap; wait 60; press Level 1-1;"
                  " press Start Level; until-scene Level 1-1; press ButtonUp; wait 60; press Next Level;"
                  " until-scene Level 1-2; press ButtonUp; wait 60; press ButtonLeft; wait 60;"
                  " press Undo Last Move; press ButtonUp; wait 60; press ButtonUp; wait 60; press Next Level;"
                  " until-scene Level 1-3; press Pause; press Pause Settings; drag Music Volume 0.3;"
                  " drag Effects Volume 0.6; press Close Settings; press Back To World Map; until-scene WorldMap;"
                  " press Back; until-scene MainMenu; press Quit"},
      {"gamepad", "key PadDown; key PadA; key PadA; key PadUp; key PadA; until-scene WorldMap; wait 60;"
                  " key PadA; until-scene Level 1-1; key PadDown;"
                  " wait 60; key PadA; until-scene Level 1-2; key PadDown; wait 60; key PadRight; wait 60; key PadB;"
                  " key PadDown; wait 60; key PadDown; wait 60; key PadA; until-scene Level 1-3; key PadStart;"
                  " key PadDown; key PadDown; key PadDown; key PadA; key PadLeft; key PadLeft; key PadDown; key PadLeft; key PadB;"
                  " key PadDown; key PadA; until-scene WorldMap; key PadB; until-scene MainMenu; key PadDown;"
                  " key PadDown; key PadDown; key PadDown; key PadA"},
  };
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.how);
    Game g;
    ASSERT_TRUE(g.run(w.script)) << g.error << "\n" << g.out.str().substr(g.out.str().size() > 3000 ? g.out.str().size() - 3000 : 0);
    EXPECT_EQ(field(g.last(), "quit"), "true");
    const std::string store = field(g.last(), "store");
    EXPECT_NE(store.find("\"LevelPassed1\": 2"), std::string::npos) << store;
    EXPECT_NE(store.find("\"musicVol\""), std::string::npos) << store;
    EXPECT_NE(store.find("\"sfxVol\""), std::string::npos) << store;
    // The loss was taken back, then the level won from there.
    bool lost = false, undone = false;
    for (const std::string& l : g.lines) {
      const std::string p = field(l, "player");
      if (field(l, "scene").find("Level 1-2") == std::string::npos || p == "null") continue;
      if (field(p, "isDeath") == "true") lost = true;
      if (lost && field(p, "isDeath") == "false" && field(p, "Move") == "1") undone = true;
    }
    EXPECT_TRUE(lost && undone);
  }
}

}  // namespace
}  // namespace sandtomb
