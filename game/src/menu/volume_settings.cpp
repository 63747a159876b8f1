#include "game/menu/volume_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/menu/menu_kit.h"
#include "game/ui/motion.h"

namespace sandtomb {

namespace {
constexpr double kTrackCheckInterval = 0.01;  // seconds of game time between checks

// The next check falls on the first frame a track can have ended, as a
// check every 0.01 s would find it, without waking an idle game meanwhile;
// a looping track is looked at again every second.
constexpr double kLoopCheckInterval = 1.0;
double untilNextCheck(const engine::AudioSource& s) {
  const double end = s.secondsToNextEnd();
  return end == std::numeric_limits<double>::infinity() ? kLoopCheckInterval : std::max(kTrackCheckInterval, end);
}

void putStoredValue(engine::Engine& e, const char* key, engine::Object* sliderObj) {
  if (!sliderObj || !e.settings().hasKey(key)) return;
  if (auto* slider = sliderObj->getComponent<engine::Slider>()) slider->setValue(e.settings().getFloat(key));
}

void applyLevel(engine::Engine& e, engine::AudioMixer* mixer, const char* name, engine::Object* sliderObj) {
  if (!sliderObj) return;
  auto* slider = sliderObj->getComponent<engine::Slider>();
  if (!slider) return;
  const float v = slider->value();
  if (mixer) mixer->setFloat(name, sliderToDecibels(v));
  // The raw slider value is what is remembered, never the mixer level.
  e.settings().setFloat(name, v);
}
}  // namespace

float sliderToDecibels(float v) {
  if (!(v > 0.0f)) return kSilenceDb;
  // The mixer's silence is the floor: the slider's far left is silent, not
  // a level the mixer would read as a number far below it.
  return std::max(20.0f * std::log(v), kSilenceDb);
}

void GameSettings_Script::start() {
  GetMusicVol();
  GetSoundFxVol();
}

void GameSettings_Script::GetMusicVol() { putStoredValue(engine(), "musicVol", musicSlider); }
void GameSettings_Script::GetSoundFxVol() { putStoredValue(engine(), "sfxVol", soundFxSlider); }

void GameSettings_Script::ToggleSettingsWindow(engine::Object* settingsWindowObj) {
  if (!settingsWindowObj) return;
  const bool open = !settingsWindowObj->activeSelf();
  // What another game or tab saved since shows as the window opens.
  if (open) start();
  settingsWindowObj->setActive(open);
}

void OptionToggle::onPress() {
  if (key && isOn) engine().settings().setInt(key, isOn(engine()) ? 0 : 1);
}

void OptionToggle::update() {
  if (!label || !isOn) return;
  std::string text = title + (isOn(engine()) ? ": on" : ": off");
  if (label->text != text) label->text = std::move(text);
}

bool noWayOutShown(engine::Engine& e) { return e.settings().getInt(kNoWayOutShownKey, 1) != 0; }

void openSettingsWindow(engine::Engine& e) {
  if (auto* settings = e.findObjectOfExactType<GameSettings_Script>(); settings && settings->settingsWindow)
    if (!settings->settingsWindow->activeSelf()) settings->ToggleSettingsWindow(settings->settingsWindow);
}

void GameSettings_Script::UpdateMusicVol(engine::Object* sliderValue) {
  applyLevel(engine(), audioMixer, "musicVol", sliderValue);
}

void GameSettings_Script::UpdateSoundFxVol(engine::Object* sliderValue) {
  applyLevel(engine(), audioMixer, "sfxVol", sliderValue);
}

// ---- playlist -----------------------------------------------------------------

void MusicPlayer_Script::start() {
  musicPlayer = object().getComponent<engine::AudioSource>();
  if (!musicPlayer) return;
  playClip(audioClip1);
  startRoutine(WaitForTrackToEnd1());
  startRoutine(WaitForTrackToEnd2());
  startRoutine(WaitForTrackToEnd3());
  startRoutine(WaitForTrackToEnd4());
}

void MusicPlayer_Script::playClip(const engine::ClipRef& clip) {
  musicPlayer->clip = clip;
  musicPlayer->play();
}

engine::Routine MusicPlayer_Script::WaitForTrackToEnd1() {
  for (int restarts = 0; restarts < 6; ++restarts) {
    while (musicPlayer->isPlaying()) co_await engine::waitSeconds(untilNextCheck(*musicPlayer));
    playClip(audioClip1);
  }
}

engine::Routine MusicPlayer_Script::WaitForTrackToEnd2() {
  while (musicPlayer->isPlaying()) co_await engine::waitSeconds(untilNextCheck(*musicPlayer));
  playClip(audioClip2);
}

engine::Routine MusicPlayer_Script::WaitForTrackToEnd3() {
  while (musicPlayer->isPlaying()) co_await engine::waitSeconds(untilNextCheck(*musicPlayer));
  playClip(audioClip3);
}

engine::Routine MusicPlayer_Script::WaitForTrackToEnd4() {
  while (musicPlayer->isPlaying()) co_await engine::waitSeconds(untilNextCheck(*musicPlayer));
  playClip(audioClip1);
  musicPlayer->loop = true;
}

}  // namespace sandtomb
