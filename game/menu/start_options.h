// The start menu controller: starts play in the menu's own scene or fades to
// a colour, loads the chosen scene in the background and fades back in.
#pragma once

#include <cstdint>

#include "engine/audio.h"
#include "engine/engine.h"

namespace sandtomb {

struct MenuSettings {
  float menuFadeTime = 0.5f;
  engine::Color sceneChangeFadeColor{0, 0, 0, 1};
  int nextSceneIndex = 0;
  engine::ClipRef mainMenuMusicLoop;
  engine::ClipRef musicLoopToChangeTo;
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

 private:
  float fastFadeIn = 0.01f;
  engine::CanvasGroup* menuCanvasGroup = nullptr;
  std::uint64_t sceneLoadedToken_ = 0;
};

}  // namespace sandtomb
