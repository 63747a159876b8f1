// The start menu controller: starts play in the menu's own scene or fades to
// a colour, loads the chosen scene in the background and fades back in.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio.h"
#include "engine/engine.h"

namespace sandtomb {

class MenuPanels;
class MenuMusic;

// Shared by reference between the scenes that use it.
struct MenuSettings {
  float menuFadeTime = 0.5f;
  engine::Color sceneChangeFadeColor{0, 0, 0, 1};
  int nextSceneIndex = 0;  // 0: play starts in the menu's scene; else sceneToStart loads
  engine::ClipRef mainMenuMusicLoop;
  engine::ClipRef musicLoopToChangeTo;  // empty: the music never changes
};

class StartOptions : public engine::Component {
 public:
  MenuSettings* menuSettingsData = nullptr;
  int sceneToStart = 1;
  bool changeScenes = false;
  bool changeMusicOnStart = false;
  engine::CanvasGroup* fadeOutImageCanvasGroup = nullptr;
  engine::Image* fadeImage = nullptr;
  bool inMainMenu = true;
  bool inGameScene = false;
  std::string fadeAlphaAnimationClip;
  // Keeps the settings asset alive for as long as a controller uses it.
  std::shared_ptr<MenuSettings> menuSettingsAsset;

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  void StartButtonClicked();
  void StartGameInScene();
  void LoadDelayed();
  engine::Routine LoadDelayedAsync();
  void HideDelayed();
  engine::Routine FadeCanvasGroupAlpha(float startAlpha, float endAlpha, engine::CanvasGroup* canvasGroupToFadeAlpha);
  void PlayNewMusic();
  void SceneWasLoaded();

  static constexpr const char* kSameSceneLog =
      "Coroutine done. Game started in same scene! Put your game starting stuff here.";
  static constexpr const char* kNewSceneLog =
      "Coroutine done. Game started in new scene! Put your game starting stuff here.";

 private:
  MenuMusic* playMusic = nullptr;
  float fastFadeIn = 0.01f;
  MenuPanels* showPanels = nullptr;
  engine::CanvasGroup* menuCanvasGroup = nullptr;
  std::uint64_t sceneLoadedToken_ = 0;
};

}  // namespace sandtomb
