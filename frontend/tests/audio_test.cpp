// The mixer's decibels as the gains that reach the sound device, during
// snapshot blends too; and the clips we make for the game's sound names.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "audio_math.h"
#include "engine/engine.h"
#include "game/menu/main_menu.h"
#include "synth.h"

namespace sandtomb::frontend {
namespace {

TEST(AudioMath, DecibelsToGain) {
  const std::pair<float, float> cases[] = {
      {0.0f, 1.0f},       {-6.0206f, 0.5f},  {-20.0f, 0.1f},  {-13.8629f, 0.2027f},  // a slider at 0.5 (20 ln 0.5)
      {-79.9f, 1.0116e-4f}, {-80.0f, 0.0f},  {-184.21f, 0.0f}, {6.0206f, 2.0f},
      {40.0f, 3.1623f},  // held at +10 dB
  };
  for (auto [db, gain] : cases) EXPECT_NEAR(decibelsToGain(db), gain, gain * 1e-3f + 1e-7f) << db;
  EXPECT_EQ(decibelsToGain(-std::numeric_limits<float>::infinity()), 0.0f);  // a slider at 0
  EXPECT_EQ(decibelsToGain(std::numeric_limits<float>::quiet_NaN()), 0.0f);  // a negative slider value
}

struct MixerGroups : ::testing::Test {
  engine::Engine e;
  engine::AudioSource* music = nullptr;
  engine::AudioSource* sfx = nullptr;
  void SetUp() override {
    engine::Object& o = e.createObject("Sound");
    music = &o.addComponent<engine::AudioSource>();
    music->mixerGroup = "music";
    music->volume = 0.8f;
    sfx = &o.addComponent<engine::AudioSource>();
    sfx->volume = 0.5f;
  }
};

TEST_F(MixerGroups, GroupsTakeTheirOwnParameter) {
  e.mixer().setFloat("musicVol", -20.0f);
  e.mixer().setFloat("sfxVol", -6.0206f);
  EXPECT_NEAR(sourceGain(e.mixer(), *music, 1.0f, false), 0.08f, 1e-4f);
  // A one-shot's factor multiplies the source's volume and its group's level.
  EXPECT_NEAR(sourceGain(e.mixer(), *sfx, 0.7f, false), 0.5f * 0.7f * 0.5f, 1e-4f);
  EXPECT_EQ(sourceGain(e.mixer(), *sfx, 0.7f, true), 0.0f);
  // Before anything sets them, the groups play at full level.
  engine::Engine fresh;
  EXPECT_EQ(groupGain(fresh.mixer(), "music"), 1.0f);
  EXPECT_EQ(groupGain(fresh.mixer(), "sfx"), 1.0f);
}

TEST_F(MixerGroups, SnapshotBlendsInDecibels) {
  e.mixer().defineSnapshot("down", {{"musicVol", -40.0f}});
  e.mixer().defineSnapshot("up", {{"musicVol", 0.0f}});
  e.mixer().setFloat("musicVol", 0.0f);
  e.mixer().transitionTo("down", 0.5f);
  // Halfway through the blend is halfway in decibels: -20 dB, a tenth.
  e.mixer().advance(0.25);
  EXPECT_NEAR(groupGain(e.mixer(), "music"), 0.1f, 1e-4f);
  e.mixer().advance(0.5);
  EXPECT_NEAR(groupGain(e.mixer(), "music"), 0.01f, 1e-5f);
  EXPECT_EQ(groupGain(e.mixer(), "sfx"), 1.0f);  // the other group is untouched
  e.mixer().transitionTo("up", 0.0f);
  EXPECT_EQ(groupGain(e.mixer(), "music"), 1.0f);
}

TEST(Synth, ClipsHaveTheirLengthAndSound) {
  const std::pair<const char*, ClipKind> names[] = {
      {"expwalk60b", ClipKind::Footsteps}, {"mumwalk60a", ClipKind::Shuffle}, {"isPlayerWin", ClipKind::Fanfare},
      {"isPlayerDeath", ClipKind::Sting},  {"menuMusic", ClipKind::Music},    {"odd", ClipKind::Chime},
      {"uiClick", ClipKind::Click},        {"uiRefused", ClipKind::Knock},    {"pressRefused", ClipKind::Knock},
      {"keyPlate", ClipKind::Plate},       {"gateMove", ClipKind::Gate},      {"trapSprung", ClipKind::Trap},
      {"undoMove", ClipKind::Undo},        {"mummyRemoved", ClipKind::Crumble}, {"mummiesMeet", ClipKind::Meeting},
      {"levelRestart", ClipKind::Restart}, {"uiFocus", ClipKind::Tick}};
  for (auto [name, kind] : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(clipKindFor(name, 2.0f), kind);
    auto pcm = synthesizeClip(name, 1.5f, 8000);
    ASSERT_EQ(pcm.size(), 12000u);
    int peak = 0;
    for (auto s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 1000) << "audible";
    EXPECT_LT(std::abs(pcm.front()) + std::abs(pcm.back()), 200) << "no click at the ends";
    EXPECT_EQ(pcm, synthesizeClip(name, 1.5f, 8000)) << "the same every run";
  }
  // A long clip of an unknown name is music; broken lengths still give a sound.
  EXPECT_EQ(clipKindFor("track2", 90.0f), ClipKind::Music);
  EXPECT_EQ(clipKindFor("xyz", 30.0f), ClipKind::Music);
  EXPECT_EQ(synthesizeClip("x", 0.0f, 8000).size(), 80u);
  EXPECT_FALSE(synthesizeClip("x", std::numeric_limits<float>::quiet_NaN(), 8000).empty());
}

// The short sounds are made as the game starts; a track of music only when
// it is about to play, so that the tracks are not all held at once.
TEST(Synth, OnlyTheShortSoundsAreMadeAhead) {
  for (const char* name : kTrackClips) EXPECT_FALSE(madeAhead(name, 84.0f)) << name;
  EXPECT_FALSE(madeAhead(kMenuThemeClip, 96.0f));
  for (const char* name : {"uiClick", "mumwalk60a", "isPlayerWin", "levelRestart"}) EXPECT_TRUE(madeAhead(name, 0.5f)) << name;
}

TEST(Synth, ThePlaylistsTracksAreThreeTunes) {
  std::vector<std::vector<std::int16_t>> tracks;
  for (const char* name : kTrackClips) {
    EXPECT_EQ(clipKindFor(name, 84.0f), ClipKind::Music) << name;
    tracks.push_back(synthesizeClip(name, 4.0f, 8000));
  }
  EXPECT_NE(tracks[0], tracks[1]);
  EXPECT_NE(tracks[1], tracks[2]);
  EXPECT_NE(tracks[0], tracks[2]);
}

// Clips are made a pass at a time, a few a frame; the player may put a wanted
// clip first while another is half made. Taking turns pass by pass gives
// each the samples it has when made at once, and no pass outgrows its bound.
TEST(Synth, ClipsMadeInTurnsPassByPassAreTheClipsMadeAtOnce) {
  ClipSynthesis music("menuMusic", 12.0f, 8000), fanfare("isPlayerWin", 2.4f, 8000);
  int musicPasses = 0;
  while (!music.done() || !fanfare.done()) {
    for (ClipSynthesis* s : {&music, &fanfare}) {
      if (s->done()) continue;
      const std::size_t worked = s->step();
      EXPECT_GT(worked, 0u);
      EXPECT_LE(worked, ClipSynthesis::kPassSamples);
      musicPasses += s == &music;
    }
  }
  EXPECT_EQ(music.step(), 0u) << "nothing left once done";
  EXPECT_GT(musicPasses, 50);
  EXPECT_EQ(music.take(), synthesizeClip("menuMusic", 12.0f, 8000));
  EXPECT_EQ(fanfare.take(), synthesizeClip("isPlayerWin", 2.4f, 8000));
}

}  // namespace
}  // namespace sandtomb::frontend
