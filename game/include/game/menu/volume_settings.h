// The volume settings panel and the music playlist.
#pragma once

#include <string>

#include "engine/engine.h"

namespace sandtomb {

// Mixer level in decibels for a slider value: 20 * ln(v), never below -80 dB,
// which the mixer treats as silence (nor for 0, below it, or no number).
float sliderToDecibels(float v);

class GameSettings_Script : public engine::Component {
 public:
  engine::AudioMixer* audioMixer = nullptr;
  engine::Object* musicSlider = nullptr;
  engine::Object* soundFxSlider = nullptr;
  engine::Object* settingsWindow = nullptr;  // the window the settings scene opens too

  void start() override;
  void GetMusicVol();
  void GetSoundFxVol();
  void ToggleSettingsWindow(engine::Object* settingsWindowObj);
  void UpdateMusicVol(engine::Object* sliderValue);
  void UpdateSoundFxVol(engine::Object* sliderValue);
};

// An option of the settings window, "Reduce motion: on" or "off": a press
// turns the stored choice over; the label follows what is stored (another
// game's choice too).
class OptionToggle : public engine::Component {
 public:
  engine::Text* label = nullptr;
  std::string title;          // the words before ": on"
  const char* key = nullptr;  // the settings key, 1 on and 0 off
  bool (*isOn)(engine::Engine&) = nullptr;
  void onPress() override;
  void update() override;
};

// Whether the game says "No way out" when no win is left in a level: 1, as
// when the key is missing, or 0 for players who would rather find out.
inline constexpr const char* kNoWayOutShownKey = "noWayOutShown";
bool noWayOutShown(engine::Engine& e);

// Opens the settings window of the start menu's kit, wherever play is.
void openSettingsWindow(engine::Engine& e);

// Plays the first clip seven times, then the second and the third once, then
// the first for good.
class MusicPlayer_Script : public engine::Component {
 public:
  engine::ClipRef audioClip1;
  engine::ClipRef audioClip2;
  engine::ClipRef audioClip3;
  engine::AudioSource* musicPlayer = nullptr;

  void start() override;
  engine::Routine WaitForTrackToEnd1();
  engine::Routine WaitForTrackToEnd2();
  engine::Routine WaitForTrackToEnd3();
  engine::Routine WaitForTrackToEnd4();

 private:
  void playClip(const engine::ClipRef& clip);
};

}  // namespace sandtomb
