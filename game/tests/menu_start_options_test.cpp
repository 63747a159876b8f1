/*
 * Follows the start operation from the button press to its end, frame by frame: the fade, the
 * scene load, the music change and the log line that closes each branch. The small game covers the
 * branch that loads another scene and whole trips through the world map, while a bare controller
 * covers the fade in place. Which branch runs depends on nextSceneIndex, and what gets loaded
 * depends on sceneToStart. Frame numbers are counted from the press, whose own call already makes
 * the first fade write.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/menu/main_menu.h"
#include "game/menu/menu_kit.h"
#include "game/menu/persistence.h"
#include "game/menu/start_options.h"
#include "menu_fixture.h"

using namespace sandtomb;
using menu_test::frames;
using menu_test::registerSmallGame;
using menu_test::runUntilScene;
using menu_test::tap;

namespace {

// Looked up by name at each call, so the layer must be live; the long fade test relies on it being
// found before, during and after the scene load.
engine::CanvasGroup& fadeLayer(engine::Engine& e) { return *e.find("FadeImage")->getComponent<engine::CanvasGroup>(); }

// The names of the clips the music sources sound: one at a time.
std::vector<std::string> musicPlaying(engine::Engine& e) {
  // Two sources sounding together would give two names, so comparing with a one-element list also
  // proves that no other music plays.
  std::vector<std::string> out;
  for (auto* src : e.findObjectsOfExactType<engine::AudioSource>())
    if (src->mixerGroup == "music" && src->mainPlaying()) out.push_back(src->clip->name);
  return out;
}

// Counts whole-line matches, so a test can tell a message logged twice from one logged once.
int logCount(engine::Engine& e, const char* line) {
  int n = 0;
  for (auto& l : e.app().logs()) n += l == line;
  return n;
}

// A bare controller in build index 0 with settings as a new asset has them:
// fade in place, no music.
struct BareMenu {
  engine::Engine e;
  // The controller gets a raw pointer to this, so the settings must live as long as it uses them.
  // Tests may change them after the load: the fade time is not read before the press.
  std::shared_ptr<MenuSettings> settings = std::make_shared<MenuSettings>();
  StartOptions* so = nullptr;
  engine::Object* panel = nullptr;

  BareMenu() {
    e.registerScene(0, "MainMenu", [this](engine::Engine& eng) {
      engine::Object& menu = eng.createObject("Menu");
      menu.addComponent<engine::AudioSource>().mixerGroup = "music";
      menu.addComponent<engine::CanvasGroup>();
      // `so` and `panel` are filled in while scene 0 loads, so they are valid once the constructor
      // is done.
      so = &menu.addComponent<StartOptions>();
      so->menuSettingsData = settings.get();
      menu.addComponent<MenuPanels>().mainMenuPanel = panel = &eng.createObject("MainPanel", &menu);
      menu.addComponent<MenuMusic>();
    });
    // Scene 1 is what the controller's default sceneToStart names. It is registered so that an
    // unwanted load would show up as a changed active scene.
    e.registerScene(1, "WorldMap", [](engine::Engine&) {});
    e.loadSceneNow(0);
    e.frame();
  }
  engine::CanvasGroup& menuGroup() { return *so->object().getComponent<engine::CanvasGroup>(); }
};

}  // namespace

TEST(StartOptions, NewSceneBranchFadesLoadsTheChosenSceneAndFadesBack) {
  engine::Engine e;
  registerSmallGame(e, [](StartOptions& so, MenuSettings& s) {
    s.nextSceneIndex = 7;  // a switch only: sceneToStart is what loads
    so.sceneToStart = 19;
  });
  e.loadSceneNow(0);
  e.frame();
  auto* so = e.findObjectOfExactType<StartOptions>();
  // Fetched while the panel is still shown, because find does not return a hidden object.
  engine::Object* panel = e.find("MainPanel");
  engine::Image* fadeImage = e.find("FadeImage")->getComponent<engine::Image>();
  EXPECT_EQ(fadeImage->color, (engine::Color{0, 0, 0, 1}));

  so->StartButtonClicked();
  EXPECT_FLOAT_EQ(fadeLayer(e).alpha, 0.04f);  // the first write is one step in
  EXPECT_EQ(e.mixer().currentSnapshot(), kVolumeDownSnapshot);

  // Each holds the first frame at which its event was seen; -1 means not yet.
  int alphaOneAt = -1, panelHiddenAt = -1, loadedAt = -1, inGameAt = -1, alphaZeroAt = -1, loggedAt = -1;
  for (int k = 1; k <= 70; ++k) {
    e.frame();
    const float a = fadeLayer(e).alpha;
    if (alphaOneAt < 0 && a == 1.0f) alphaOneAt = k;
    if (panelHiddenAt < 0 && !panel->activeSelf()) panelHiddenAt = k;
    if (loadedAt < 0 && e.activeScene().buildIndex != 0) {
      loadedAt = k;
      EXPECT_EQ(e.activeScene().buildIndex, 19);
    }
    if (inGameAt < 0 && so->inGameScene) {
      inGameAt = k;
      // The first write of the fade back: 1 - 0.04 = 0.96 at frame 32, so the remaining 24 steps
      // end at 0 on frame 56.
      EXPECT_FLOAT_EQ(a, 0.96f);
    }
    if (inGameAt > 0 && alphaZeroAt < 0 && a == 0.0f) alphaZeroAt = k;
    if (loggedAt < 0 && logCount(e, StartOptions::kNewSceneLog) > 0) loggedAt = k;
  }
  // The fade time of 0.5 over a step of 0.02 gives 25 writes of 0.04. The press makes the first,
  // so frame 24 makes the last and reaches exactly 1.
  EXPECT_EQ(alphaOneAt, 24);     // 25 writes of the fixed step, the call's included
  EXPECT_EQ(panelHiddenAt, 30);  // menuFadeTime later
  EXPECT_EQ(loadedAt, 31);       // the background load completes a frame later
  EXPECT_EQ(inGameAt, 32);
  EXPECT_EQ(alphaZeroAt, 56);
  EXPECT_EQ(loggedAt, 57);
  // The loop runs 13 frames past the log line at frame 57, so a second one would have been
  // counted.
  EXPECT_EQ(logCount(e, StartOptions::kNewSceneLog), 1);
  EXPECT_EQ(logCount(e, StartOptions::kSameSceneLog), 0);
  EXPECT_FALSE(so->inMainMenu);
  // The load's handler faded the music back up.
  EXPECT_EQ(e.mixer().currentSnapshot(), kVolumeUpSnapshot);
  EXPECT_EQ(e.mixer().getFloat(kMusicFadeParam), 0.0f);
}

TEST(StartOptions, DefaultControllerFadesTheMenuOutInPlaceAndLoadsNothing) {
  BareMenu m;
  EXPECT_EQ(m.so->sceneToStart, 1);
  m.so->StartButtonClicked();
  EXPECT_FALSE(m.so->inMainMenu);
  for (int k = 1; k <= 24; ++k) {
    // Checked before the frame runs: at k = 1 this sees the write made by the press itself.
    EXPECT_LT(m.menuGroup().alpha, 1.0f);
    m.e.frame();
    if (k < 24) {
      EXPECT_GT(m.menuGroup().alpha, 0.0f) << k;
    }
  }
  EXPECT_EQ(m.menuGroup().alpha, 0.0f);
  // The panel outlives the fade by a frame: alpha reaches 0 at frame 24, and the panel is hidden
  // and the line logged at frame 25.
  EXPECT_TRUE(m.panel->activeSelf());
  EXPECT_EQ(logCount(m.e, StartOptions::kSameSceneLog), 0);
  m.e.frame();
  EXPECT_FALSE(m.panel->activeSelf());
  EXPECT_EQ(logCount(m.e, StartOptions::kSameSceneLog), 1);
  // Time enough for a stray load or music change to show; the scene change in the other branch
  // came 31 frames after the press.
  frames(m.e, 60);
  EXPECT_EQ(m.e.activeScene().buildIndex, 0);
  EXPECT_FALSE(m.so->inGameScene);
  // No clip to change to: no volume transition and no music anywhere.
  EXPECT_EQ(m.e.mixer().currentSnapshot(), "");
  EXPECT_EQ(m.so->object().getComponent<engine::AudioSource>()->clip, nullptr);
  EXPECT_EQ(logCount(m.e, StartOptions::kNewSceneLog), 0);
}

TEST(StartOptions, SameSceneBranchChangesTheMusicAfterTheFadeTime) {
  engine::Engine e;
  registerSmallGame(e, [](StartOptions&, MenuSettings& s) { s.nextSceneIndex = 0; });
  e.loadSceneNow(0);
  e.frame();
  auto* so = e.findObjectOfExactType<StartOptions>();
  auto* music = so->object().getComponent<engine::AudioSource>();
  ASSERT_EQ(music->clip->name, kMenuThemeClip);
  so->StartButtonClicked();
  EXPECT_EQ(e.mixer().currentSnapshot(), kVolumeDownSnapshot);
  // One frame short of the change. The fade is over by frame 25, hence the log line, but the music
  // waits for the full 0.5 seconds, which is 30 frames.
  frames(e, 29);
  EXPECT_EQ(music->clip->name, kMenuThemeClip);
  EXPECT_EQ(logCount(e, StartOptions::kSameSceneLog), 1);
  e.frame();
  EXPECT_EQ(e.mixer().currentSnapshot(), kVolumeUpSnapshot);
  // The kit hands over to the playlist, whose first track is the one to change to.
  e.frame();
  // The menu's own source falls silent; the track now heard comes from the playlist's source.
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(musicPlaying(e), std::vector<std::string>{kTrackClips[0]});
  EXPECT_EQ(e.activeScene().buildIndex, 0);
}

// The fade lasts menuFadeTime / fixed step frames; nothing fades at 0 or below.
TEST(StartOptions, FadeLengthFollowsTheFixedStep) {
  struct Case {
    float fadeTime;
    int frames;
  };
  // With a step of 0.02, 0.5 gives 25 frames, 1.0 gives 50 and 0.1 gives 5. At 0 and -1 the line
  // is logged within the press, so no frame is needed and alpha stays at 1.
  for (Case c : {Case{0.5f, 25}, Case{1.0f, 50}, Case{0.1f, 5}, Case{0.0f, 0}, Case{-1.0f, 0}}) {
    SCOPED_TRACE(c.fadeTime);
    BareMenu m;
    m.settings->menuFadeTime = c.fadeTime;
    m.so->StartButtonClicked();
    int k = 0;
    // The limit makes a missing log line fail the comparison below instead of looping forever.
    while (logCount(m.e, StartOptions::kSameSceneLog) == 0 && k < 200) {
      m.e.frame();
      ++k;
    }
    EXPECT_EQ(k, c.frames);
    EXPECT_EQ(m.menuGroup().alpha, c.fadeTime > 0 ? 0.0f : 1.0f);
  }
}

TEST(StartOptions, MusicChangesOnlyWhenAClipToChangeToIsSet) {
  for (bool withClip : {true, false}) {
    SCOPED_TRACE(withClip);
    engine::Engine e;
    registerSmallGame(e, [withClip](StartOptions&, MenuSettings& s) {
      // Without this clip the menu theme must play on into the world map and the mixer must keep
      // the snapshot it had before the press.
      if (!withClip) s.musicLoopToChangeTo = nullptr;
    });
    e.loadSceneNow(0);
    e.frame();
    auto* music = e.find("Menu")->getComponent<engine::AudioSource>();
    EXPECT_EQ(music->clip->name, kMenuThemeClip);
    const std::string before = e.mixer().currentSnapshot();
    tap(e, "Play");
    ASSERT_TRUE(runUntilScene(e, "WorldMap"));
    frames(e, 30);
    EXPECT_EQ(musicPlaying(e), std::vector<std::string>{withClip ? kTrackClips[0] : kMenuThemeClip});
    if (!withClip) {
      EXPECT_EQ(e.mixer().currentSnapshot(), before);
    }
  }
}

TEST(StartOptions, MenuToLevelAndBackThroughTheWorldMap) {
  engine::Engine e;
  registerSmallGame(e);
  e.loadSceneNow(0);
  e.frame();
  tap(e, "Play");
  ASSERT_TRUE(runUntilScene(e, "WorldMap"));
  auto* so = e.findObjectOfExactType<StartOptions>();
  ASSERT_NE(so, nullptr);  // the menu object came along
  EXPECT_FALSE(so->inMainMenu);
  EXPECT_FALSE(e.find("MainPanel"));

  // The playlist took over from the menu's loop and plays on into the levels.
  frames(e, 2);
  EXPECT_EQ(musicPlaying(e), std::vector<std::string>{kTrackClips[0]});
  auto* playlist = e.find("Playlist")->getComponent<engine::AudioSource>();
  // The serial is compared again inside the level: the same clip name alone could also mean that
  // the track had been restarted.
  const std::uint64_t started = playlist->playSerial();

  // A level button pressed before the start operation decides what loads.
  tap(e, "Level 2-1");
  EXPECT_EQ(so->sceneToStart, 19);
  // Picking a level just records the choice; a second's worth of frames shows that nothing loads
  // until Start is pressed.
  frames(e, 60);
  EXPECT_EQ(e.activeScene().name, "WorldMap");
  tap(e, "Start");
  ASSERT_TRUE(runUntilScene(e, "Level 2-1"));
  EXPECT_EQ(e.activeScene().buildIndex, 19);
  EXPECT_EQ(e.findObjectOfExactType<StartOptions>(), so);
  EXPECT_EQ(musicPlaying(e), std::vector<std::string>{kTrackClips[0]});
  EXPECT_EQ(playlist->playSerial(), started) << "not started over";

  tap(e, "To World Map");
  ASSERT_TRUE(runUntilScene(e, "WorldMap"));
  EXPECT_EQ(e.findObjectOfExactType<StartOptions>(), so);
  // No level is picked this time: the surviving controller still holds 19, so Start leads to Level
  // 2-1 again.
  tap(e, "Start");
  ASSERT_TRUE(runUntilScene(e, "Level 2-1"));
  tap(e, "To Main Menu");
  ASSERT_TRUE(runUntilScene(e, "MainMenu"));
  // The old menu object came along into this scene; these frames let it go, so that one controller
  // is left. `so` is not used from here on.
  frames(e, 2);

  // A fresh menu, exactly one, in charge again.
  ASSERT_EQ(e.findObjectsOfExactType<StartOptions>().size(), 1u);
  auto* fresh = e.findObjectOfExactType<StartOptions>();
  EXPECT_TRUE(fresh->inMainMenu);
  // Back at the default 1 rather than the 19 chosen earlier, which shows that the new menu took
  // nothing over from the old one.
  EXPECT_EQ(fresh->sceneToStart, 1);
  ASSERT_NE(e.find("MainPanel"), nullptr);
  EXPECT_EQ(e.find("Menu")->getComponent<engine::AudioSource>()->clip->name, kMenuThemeClip);
  tap(e, "Play");
  EXPECT_TRUE(runUntilScene(e, "WorldMap"));
}
