#include "game/menu/menu_kit.h"

#include "game/menu/volume_settings.h"
#include "game/menu/watch_request.h"

namespace sandtomb {

// ---- panels -------------------------------------------------------------------

void MenuPanels::awake() { selectionSystem = &engine().ui(); }

void MenuPanels::onEnable() {
  sceneLoadedToken_ = engine().subscribeSceneLoaded([this](const engine::SceneInfo& scene) {
    // A menu that led play away gives way to the fresh menu of the start
    // scene when that scene comes back.
    if (scene.buildIndex == 0 && object().survivesLoads()) engine().destroy(object());
  });
}

void MenuPanels::onDisable() {
  // The callback captures this, so it must not outlive the enabled state. A token of 0 means no
  // subscription is held.
  if (sceneLoadedToken_) engine().unsubscribeSceneLoaded(sceneLoadedToken_);
  sceneLoadedToken_ = 0;
}

void MenuPanels::HideMenu() {
  if (mainMenuPanel) mainMenuPanel->setActive(false);
}

// ---- music --------------------------------------------------------------------

void MenuMusic::awake() {
  if (!musicSource) musicSource = object().getComponent<engine::AudioSource>();
  // Up first: defining a snapshot seeds a missing parameter with its value.
  engine().mixer().defineSnapshot(kVolumeUpSnapshot, {{kMusicFadeParam, 0.0f}});
  engine().mixer().defineSnapshot(kVolumeDownSnapshot, {{kMusicFadeParam, kSilenceDb}});
}

void MenuMusic::start() {
  const MenuSettings* s = settings();
  if (!s || !musicSource || engine().activeScene().buildIndex != 0 || !s->mainMenuMusicLoop) return;
  // The theme is left alone if it is already sounding, so it does not start over.
  if (musicSource->clip == s->mainMenuMusicLoop && musicSource->mainPlaying()) return;
  PlaySelectedMusic(s->mainMenuMusicLoop);
}

const MenuSettings* MenuMusic::settings() const {
  auto* so = object().getComponent<StartOptions>();
  return so ? so->menuSettingsData : nullptr;
}

void MenuMusic::FadeDown(float seconds) { engine().mixer().transitionTo(kVolumeDownSnapshot, seconds); }
void MenuMusic::FadeUp(float seconds) { engine().mixer().transitionTo(kVolumeUpSnapshot, seconds); }

void MenuMusic::PlayLevelMusic() {
  const MenuSettings* s = settings();
  if (!s || !musicSource) return;
  const int index = engine().activeScene().buildIndex;
  FadeUp(s->menuFadeTime);
  if (index != 0 && playlist) {
    startPlaylist();
    return;
  }
  // Without a playlist, scene 1 takes the clip to change to and later scenes keep whatever clip
  // the source holds. With one, only scene 0 gets this far.
  engine::ClipRef clip = index == 0 ? s->mainMenuMusicLoop : index == 1 ? s->musicLoopToChangeTo : musicSource->clip;
  if (!clip) return;
  // A loop already sounding goes on rather than starting over.
  if (musicSource->clip == clip && musicSource->mainPlaying()) return;
  PlaySelectedMusic(clip);
}

void MenuMusic::PlaySelectedMusic(engine::ClipRef clip) {
  // The playlist's first track stands for the whole playlist: asking for it starts the playlist
  // instead of looping that single clip.
  if (playlist && clip && clip == playlist->audioClip1) {
    startPlaylist();
    return;
  }
  if (!musicSource || !clip) return;
  musicSource->clip = std::move(clip);
  musicSource->loop = true;
  musicSource->play();
}

// One music source sounds at a time: the kit's loop stops for the playlist,
// which then plays on through every scene until the start menu is back.
void MenuMusic::startPlaylist() {
  if (musicSource) musicSource->stop();
  engine::Object& o = playlist->object();
  if (!o.activeSelf()) o.setActive(true);
}

// ---- pause --------------------------------------------------------------------

void PauseHandler::onEnable() {
  sceneLoadedToken_ = engine().subscribeSceneLoaded([this](const engine::SceneInfo&) {
    // A scene loaded during a pause would otherwise begin with time stopped and the pause panel
    // up.
    if (isPaused) Resume();
    refreshControl();
  });
}

void PauseHandler::onDisable() {
  if (sceneLoadedToken_) engine().unsubscribeSceneLoaded(sceneLoadedToken_);
  sceneLoadedToken_ = 0;
}

bool PauseHandler::CanPause() const {
  auto* so = object().getComponent<StartOptions>();
  // A level played to be watched has its own pause.
  return so && !so->inMainMenu && isPlayScene(engine().activeScene().buildIndex) && !WatchRequest::of(engine());
}

void PauseHandler::update() { refreshControl(); }

void PauseHandler::refreshControl() {
  if (!pauseControl) return;
  // The control shows only where pausing is possible, and hides while the pause panel is up.
  const bool show = CanPause() && !isPaused;
  if (pauseControl->activeSelf() != show) pauseControl->setActive(show);
}

void PauseHandler::Pause() {
  if (isPaused || !CanPause()) return;
  isPaused = true;
  // Saved before the scale is set to 0; the isPaused check above keeps a second call from saving
  // that 0.
  timeScaleBefore_ = engine().timeScale();
  engine().setTimeScale(0);
  if (pausePanel) pausePanel->setActive(true);
  refreshControl();
}

void PauseHandler::Resume() {
  if (!isPaused) return;
  isPaused = false;
  // A saved scale of 0 would leave play frozen after resuming, so 1 replaces it; 0.5 comes back as
  // 0.5.
  engine().setTimeScale(timeScaleBefore_ > 0 ? timeScaleBefore_ : 1);
  if (pausePanel) pausePanel->setActive(false);
  refreshControl();
}

void PauseHandler::RestartLevel() {
  // Resuming first restores the time scale, which belongs to the engine rather than to the scene
  // being replaced.
  Resume();
  engine().loadScene(engine().activeScene().buildIndex);
}

void PauseHandler::GoToWorldMap() {
  Resume();
  engine().loadScene("WorldMap");
}

void PauseHandler::GoToMainMenu() {
  Resume();
  engine().loadScene("MainMenu");
}

}  // namespace sandtomb
