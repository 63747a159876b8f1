// The menu kit beside the start menu controller: the menu panels, the menu
// music with its two mixer snapshots, and the pause handler for levels.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "game/common/build_index.h"
#include "game/menu/start_options.h"

namespace sandtomb {

// The mixer parameter the music snapshots move (decibels, added to
// "musicVol" by the front ends), so that a fade never overwrites the volume
// the player chose.
inline constexpr const char* kMusicFadeParam = "musicFade";
inline constexpr const char* kVolumeDownSnapshot = "VolumeDown";
inline constexpr const char* kVolumeUpSnapshot = "VolumeUp";
inline constexpr float kSilenceDb = -80.0f;


class MenuPanels : public engine::Component {
 public:
  engine::Object* mainMenuPanel = nullptr;
  // The selection system that menu panels hand their first control to.
  engine::UiSystem* selectionSystem = nullptr;

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  void HideMenu();

 private:
  std::uint64_t sceneLoadedToken_ = 0;
};

class MusicPlayer_Script;

class MenuMusic : public engine::Component {
 public:
  engine::AudioSource* musicSource = nullptr;  // the own object's source when not set
  // The playlist that plays once play has started, on a source of its own;
  // none: the kit's own source plays the loops.
  MusicPlayer_Script* playlist = nullptr;

  void awake() override;
  void start() override;

  void FadeDown(float seconds);
  void FadeUp(float seconds);
  // The music of the active scene: the menu loop in build index 0; anywhere
  // else the playlist when there is one, otherwise the loop to change to in
  // build index 1 and the clip already loaded elsewhere.
  void PlayLevelMusic();
  // The playlist's first track starts the playlist, once.
  void PlaySelectedMusic(engine::ClipRef clip);

 private:
  const MenuSettings* settings() const;
  void startPlaylist();
};

class PauseHandler : public engine::Component {
 public:
  engine::Object* pausePanel = nullptr;
  engine::Object* pauseControl = nullptr;  // the on-screen control; Escape presses it too
  bool isPaused = false;

  void onEnable() override;
  void onDisable() override;
  void update() override;

  // Pausing is offered only in a level, once the menu has handed over, and
  // not in one played to be watched.
  bool CanPause() const;
  void Pause();
  void Resume();
  void RestartLevel();
  void GoToWorldMap();
  void GoToMainMenu();

 private:
  void refreshControl();
  double timeScaleBefore_ = 1;
  std::uint64_t sceneLoadedToken_ = 0;
};

}  // namespace sandtomb
