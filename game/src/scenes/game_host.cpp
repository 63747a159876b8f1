#include "game/scenes/game_host.h"

#include "game/common/build_index.h"
#include "game/menu/quit_question.h"
#include "game/menu/start_options.h"
#include "game/scenes/game_scenes.h"

namespace sandtomb {

GameHost::GameHost(engine::Engine& e) : e_(e), router_(e) {
  router_.onDeliver = [this](const engine::Object& control, bool press) { replay_.delivered(e_, control, press); };
  router_.onQuit = [this] { requestQuit(); };
  sceneLoadedToken_ = e_.subscribeSceneLoaded([this](const engine::SceneInfo&) { replay_.sceneLoaded(e_); });
  replay_.sceneLoaded(e_);
}

GameHost::~GameHost() { e_.unsubscribeSceneLoaded(sceneLoadedToken_); }

void GameHost::frame(double seconds) {
  router_.beforeFrame();
  e_.frame(seconds);
  if (replay_.afterFrame(e_)) replay_.takeBackLoss(e_);
}

void GameHost::startAt(int buildIndex) {
  e_.loadSceneNow(kMainMenuIndex);
  if (buildIndex == kMainMenuIndex) return;
  // The menu object marks itself to survive loads in its start step.
  frame();
  if (auto* so = e_.findObjectOfExactType<StartOptions>()) {
    if (isPlayScene(buildIndex)) so->sceneToStart = buildIndex;
    so->inMainMenu = false;
    so->HideDelayed();
    so->inGameScene = true;
  }
  e_.loadSceneNow(buildIndex);
}

void GameHost::requestQuit() { askToQuit(e_); }

void registerOwnLevel(engine::Engine& e, const LevelDesc& level) {
  e.registerScene(kOwnLevelIndex, "Own Level", [level](engine::Engine& eng) { buildLevelScene(eng, level); });
}

}  // namespace sandtomb
