/*
 * Checks the volume sliders, the settings window's toggle and the three-clip playlist. A slider's
 * raw value goes to the settings store, and its decibel level to a mixer parameter with the same
 * key. Menu builds the small game on a store that may be filled beforehand, since the sliders take
 * their values from it as the scene comes up. The playlist tests use a bare object with an audio
 * source and notice each start by a change of its play serial.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/menu/volume_settings.h"
#include "menu_fixture.h"

using namespace sandtomb;
using menu_test::registerSmallGame;
using menu_test::tap;

TEST(VolumeSettings, SliderValueToMixerLevel) {
  struct Case {
    float v, db;
  };
  // Natural logarithm: a base-10 one would give -6.02, -20 and -80. The
  // mixer's silence, -80 dB, is the floor.
  for (Case c : {Case{1.0f, 0.0f}, Case{0.5f, -13.862944f}, Case{0.1f, -46.051702f}, Case{0.02f, -78.240460f},
                 Case{0.0001f, -80.0f}, Case{0.0f, -80.0f}, Case{-0.5f, -80.0f},
                 Case{std::numeric_limits<float>::quiet_NaN(), -80.0f}}) {
    SCOPED_TRACE(c.v);
    EXPECT_NEAR(sliderToDecibels(c.v), c.db, 1e-4f);
  }
}

namespace {

struct Menu {
  engine::Engine e;
  explicit Menu(std::vector<std::pair<const char*, float>> stored = {}) {
    // The values must be stored before the scene loads, or the sliders would come up as on a first
    // run.
    for (auto& [k, v] : stored) e.settings().setFloat(k, v);
    registerSmallGame(e);
    e.loadSceneNow(0);
    e.frame();
  }
  // Found whether or not the settings window is open.
  engine::Slider& slider(const char* name) {
    // Throws when the name is not found, so a test stops with the missing slider's name instead of
    // using a bad reference.
    for (engine::Object* o : e.allObjects())
      if (o->name() == name) return *o->getComponent<engine::Slider>();
    throw std::runtime_error(std::string("no slider ") + name);
  }
};

}  // namespace

TEST(VolumeSettings, FirstRunLeavesTheSlidersAndTheStoreAlone) {
  Menu m;
  tap(m.e, "Settings");
  EXPECT_EQ(m.slider("Music Volume").value(), 1.0f);
  EXPECT_EQ(m.slider("Effects Volume").value(), 1.0f);
  // With no stored key, no value is put on a slider and so no binding runs. The store stays empty
  // and the mixer has no such parameters, even after the window has been opened.
  EXPECT_TRUE(m.e.settings().values().empty());
  EXPECT_FALSE(m.e.mixer().has("musicVol"));
  EXPECT_FALSE(m.e.mixer().has("sfxVol"));
}

TEST(VolumeSettings, StoredValuesComeBackOnTheSliders) {
  // The settings window is not opened in this test, so restoring must work while it is closed.
  Menu m({{"musicVol", 0.25f}, {"sfxVol", 0.75f}});
  EXPECT_EQ(m.slider("Music Volume").value(), 0.25f);
  EXPECT_EQ(m.slider("Effects Volume").value(), 0.75f);
  // Putting a value on a slider notifies its binding, which applies it.
  EXPECT_NEAR(m.e.mixer().getFloat("musicVol"), 20 * std::log(0.25f), 1e-4f);
  EXPECT_NEAR(m.e.mixer().getFloat("sfxVol"), 20 * std::log(0.75f), 1e-4f);
}

TEST(VolumeSettings, MovingASliderSetsItsMixerLevelAndStoresTheRawValue) {
  Menu m;
  tap(m.e, "Settings");
  m.slider("Music Volume").setValue(0.5f);
  EXPECT_NEAR(m.e.mixer().getFloat("musicVol"), -13.86f, 0.01f);
  EXPECT_EQ(m.e.settings().getFloat("musicVol"), 0.5f);
  // Each slider writes its own key alone; moving one must not create an entry for the other.
  EXPECT_FALSE(m.e.settings().hasKey("sfxVol"));

  m.slider("Effects Volume").setValue(0.2f);
  // Returning to full volume must be applied and stored like any other move, although 1 is also
  // the value of a first run.
  m.slider("Effects Volume").setValue(1.0f);
  EXPECT_EQ(m.e.mixer().getFloat("sfxVol"), 0.0f);
  EXPECT_EQ(m.e.settings().getFloat("sfxVol"), 1.0f);

  // The slider's own range keeps it off 0; its far left is silence.
  m.slider("Music Volume").setValue(0.0f);
  EXPECT_EQ(m.slider("Music Volume").value(), 0.0001f);
  EXPECT_EQ(m.e.mixer().getFloat("musicVol"), -80.0f);
}

TEST(VolumeSettings, ToggleFollowsTheWindowsOwnFlag) {
  engine::Engine e;
  engine::Object& parent = e.createObject("Parent");
  engine::Object& window = e.createObject("Window", &parent);
  auto& gs = e.createObject("Settings").addComponent<GameSettings_Script>();
  // With the parent off, the window is not shown although its own flag is still on. A toggle that
  // went by visibility would switch the flag on here, not off.
  parent.setActive(false);
  gs.ToggleSettingsWindow(&window);
  EXPECT_FALSE(window.activeSelf());
  gs.ToggleSettingsWindow(&window);
  EXPECT_TRUE(window.activeSelf());

  Menu m;
  engine::Object* menuWindow = m.e.find("Menu")->findChild("SettingsWindow");
  ASSERT_NE(menuWindow, nullptr);
  EXPECT_FALSE(menuWindow->activeSelf());
  tap(m.e, "Settings");
  EXPECT_TRUE(menuWindow->activeSelf());
  // Opening the window also moves the selection to the music slider.
  EXPECT_EQ(m.e.ui().selected(), m.e.find("Music Volume"));
  tap(m.e, "Close Settings");
  EXPECT_FALSE(menuWindow->activeSelf());
}

namespace {

struct Play {
  std::string clip;
  double at;
};

// Plays the playlist for `seconds` of frames of `frameSeconds`, recording
// every start of a clip.
std::vector<Play> playlist(double frameSeconds, double seconds, float a, float b, float c, bool* loops = nullptr) {
  engine::Engine e;
  engine::Object& o = e.createObject("Music");
  auto& src = o.addComponent<engine::AudioSource>();
  auto& mp = o.addComponent<MusicPlayer_Script>();
  mp.audioClip1 = e.audio().define("A", a);
  mp.audioClip2 = e.audio().define("B", b);
  mp.audioClip3 = e.audio().define("C", c);
  std::vector<Play> plays;
  std::uint64_t serial = 0;
  while (e.time() < seconds) {
    e.frame(frameSeconds);
    // The serial is read once a frame, so two starts within one frame would be recorded as one.
    // The clips used are much longer than a frame.
    if (src.playSerial() != serial) {
      serial = src.playSerial();
      plays.push_back({src.clip->name, src.playStartTime()});
    }
  }
  if (loops) *loops = src.loop && src.isPlaying();
  return plays;
}

}  // namespace

TEST(MusicPlayer, PlaysTheFirstClipSevenTimesThenTheOthersThenLoopsTheFirst) {
  for (double frame : {1.0 / 60, 1.0 / 240}) {
    SCOPED_TRACE(frame);
    const float a = 0.3f, b = 0.5f, c = 0.2f;
    bool loops = false;
    // The nine plays before the loop last 7 * 0.3 + 0.5 + 0.2 = 2.8 s. The 5 s on top cover the
    // waits between clips and let the last clip loop many times, which must not count as new
    // starts: the list stays at ten.
    std::vector<Play> plays = playlist(frame, 7 * a + b + c + 5.0, a, b, c, &loops);
    ASSERT_EQ(plays.size(), 10u);
    const std::vector<std::string> order{"A", "A", "A", "A", "A", "A", "A", "B", "C", "A"};
    for (std::size_t i = 0; i < plays.size(); ++i) EXPECT_EQ(plays[i].clip, order[i]) << i;
    EXPECT_TRUE(loops);
    // Each next clip starts at the first check after the previous one ends:
    // once a frame, or every 0.01 s where frames are shorter.
    const double check = std::ceil(0.01 / frame - 1e-9) * frame;
    for (std::size_t i = 1; i < plays.size(); ++i) {
      const float len = plays[i - 1].clip == "A" ? a : plays[i - 1].clip == "B" ? b : c;
      const double gap = plays[i].at - plays[i - 1].at;
      EXPECT_GE(gap, len - 1e-6) << i;
      EXPECT_LE(gap, len + check + 1e-6) << i;
    }
  }
}

TEST(MusicPlayer, StandsStillWhileGameTimeIsPaused) {
  engine::Engine e;
  engine::Object& o = e.createObject("Music");
  auto& src = o.addComponent<engine::AudioSource>();
  auto& mp = o.addComponent<MusicPlayer_Script>();
  mp.audioClip1 = e.audio().define("A", 0.1f);
  mp.audioClip2 = e.audio().define("B", 0.1f);
  mp.audioClip3 = e.audio().define("C", 0.1f);
  e.frame();
  const std::uint64_t serial = src.playSerial();
  e.setTimeScale(0);
  // Ten running frames are enough for the next start below, so 120 paused ones without a start
  // show that the wait counts game time, not frames.
  for (int i = 0; i < 120; ++i) e.frame();
  EXPECT_EQ(src.playSerial(), serial);
  e.setTimeScale(1);
  for (int i = 0; i < 10; ++i) e.frame();
  EXPECT_GT(src.playSerial(), serial);
}
