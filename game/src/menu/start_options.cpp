/*
 * Takes the player from the start menu into play, with fades and a change of music. A click either
 * stays in the present scene and fades the menu out, or covers the screen, loads the chosen scene
 * in the background and uncovers it again. Delayed steps run as named invokables and fades as
 * routines, so several can be under way at once; they share inMainMenu, inGameScene and the menu
 * settings.
 */
#include "game/menu/start_options.h"

#include <algorithm>

#include "game/menu/menu_kit.h"

namespace sandtomb {

namespace {
// Sums of the fixed step drift in single precision; without this slack a fade
// of 1 s would take 51 frames instead of 50.
constexpr float kFadeSlack = 1e-5f;
}  // namespace

void StartOptions::awake() {
  showPanels = object().getComponent<MenuPanels>();
  playMusic = object().getComponent<MenuMusic>();
  menuCanvasGroup = object().getComponent<engine::CanvasGroup>();
  // The invoke calls below find their method by this name, so both spellings must agree.
  registerInvokable("LoadDelayed", [this] { LoadDelayed(); });
  registerInvokable("PlayNewMusic", [this] { PlayNewMusic(); });
  if (fadeImage && menuSettingsData) fadeImage->color = menuSettingsData->sceneChangeFadeColor;
}

void StartOptions::onEnable() {
  sceneLoadedToken_ = engine().subscribeSceneLoaded([this](const engine::SceneInfo&) { SceneWasLoaded(); });
}

void StartOptions::onDisable() {
  if (sceneLoadedToken_) engine().unsubscribeSceneLoaded(sceneLoadedToken_);
  // Zero marks that nothing is subscribed, so disabling twice does not unsubscribe twice.
  sceneLoadedToken_ = 0;
}

void StartOptions::StartButtonClicked() {
  if (!menuSettingsData) return;
  const MenuSettings& s = *menuSettingsData;
  if (s.musicLoopToChangeTo && playMusic) playMusic->FadeDown(s.menuFadeTime);
  if (s.nextSceneIndex == 0) {
    StartGameInScene();
    return;
  }
  // The load waits exactly as long as the cover takes to reach full alpha, so the scene changes
  // behind it. A nonzero nextSceneIndex only selects this way; the scene loaded is sceneToStart,
  // read once the delay is over.
  invoke("LoadDelayed", s.menuFadeTime);
  startRoutine(FadeCanvasGroupAlpha(0, 1, fadeOutImageCanvasGroup));
}

void StartOptions::StartGameInScene() {
  inMainMenu = false;
  if (!menuSettingsData) return;
  if (menuSettingsData->musicLoopToChangeTo) invoke("PlayNewMusic", menuSettingsData->menuFadeTime);
  startRoutine(FadeCanvasGroupAlpha(1, 0, menuCanvasGroup));
}

void StartOptions::PlayNewMusic() {
  if (!playMusic || !menuSettingsData) return;
  playMusic->FadeUp(fastFadeIn);
  playMusic->PlaySelectedMusic(menuSettingsData->musicLoopToChangeTo);
}

void StartOptions::LoadDelayed() {
  inMainMenu = false;
  HideDelayed();
  startRoutine(LoadDelayedAsync());
}

engine::Routine StartOptions::LoadDelayedAsync() {
  std::shared_ptr<engine::AsyncOperation> load = engine().loadSceneAsync(sceneToStart);
  while (!load->isDone) co_await engine::nextFrame();
  // Set before the fade starts, because the fade reads it at its end to decide whether to log the
  // new scene.
  inGameScene = true;
  startRoutine(FadeCanvasGroupAlpha(1, 0, fadeOutImageCanvasGroup));
}

void StartOptions::HideDelayed() {
  if (showPanels) showPanels->HideMenu();
}

engine::Routine StartOptions::FadeCanvasGroupAlpha(float startAlpha, float endAlpha,
                                                   engine::CanvasGroup* canvasGroupToFadeAlpha) {
  if (!menuSettingsData || !canvasGroupToFadeAlpha) co_return;
  float elapsed = 0;
  const float total = menuSettingsData->menuFadeTime;
  // Advanced by the fixed step, so a fade lasts the same number of frames at
  // any frame rate.
  while (elapsed < total - kFadeSlack) {
    elapsed += engine().fixedDeltaTime();
    // With a total of 1 s and a step of 0.02 s, t is 0.5 after 25 steps; the last step is forced
    // to 1, so the alpha ends exactly on endAlpha.
    const float t = elapsed >= total - kFadeSlack ? 1.0f : std::clamp(elapsed / total, 0.0f, 1.0f);
    canvasGroupToFadeAlpha->alpha = startAlpha + t * (endAlpha - startAlpha);
    co_await engine::nextFrame();
  }
  if (menuSettingsData->nextSceneIndex == 0) {
    HideDelayed();
    engine().app().log(kSameSceneLog);
  } else if (inGameScene) {
    engine().app().log(kNewSceneLog);
  }
}

void StartOptions::SceneWasLoaded() {
  if (menuSettingsData && menuSettingsData->musicLoopToChangeTo && playMusic) playMusic->PlayLevelMusic();
}

}  // namespace sandtomb
