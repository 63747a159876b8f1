#include "game/scenes/game_host.h"

#include "game/common/build_index.h"
#include "game/menu/main_menu.h"
#include "game/menu/menu_kit.h"
#include "game/menu/quit_question.h"
#include "game/menu/start_options.h"
#include "game/scenes/game_scenes.h"

namespace sandtomb {

GameHost::GameHost(engine::Engine& e) : e_(e), router_(e) {
  router_.onDeliver = [this](const engine::Object& control, bool press) { replay_.delivered(e_, control, press); };
  router_.onQuit = [this] { requestQuit(); };
  sceneLoadedToken_ = e_.subscribeSceneLoaded([this](const engine::SceneInfo&) {
    replay_.sceneLoaded(e_);
    inPlay_.sceneLoaded(e_);
  });
  replay_.sceneLoaded(e_);
  inPlay_.sceneLoaded(e_);
}

GameHost::~GameHost() { e_.unsubscribeSceneLoaded(sceneLoadedToken_); }

void GameHost::frame(double seconds) {
  router_.beforeFrame();
  e_.frame(seconds);
  if (replay_.afterFrame(e_)) replay_.takeBackLoss(e_);
  continueIfAsked();
  inPlay_.afterFrame(e_, replay_);
}

// Once the level "Continue" loads has had its first frame; a start menu
// left for anywhere else forgets the request.
void GameHost::continueIfAsked() {
  auto* request = e_.findObjectOfExactType<ContinueRequest>();
  const int index = e_.activeScene().buildIndex;
  if (!request || !request->requested || index == kMainMenuIndex) return;
  request->requested = false;
  if (index != request->buildIndex) return;
  if (const std::optional<InPlayRecord> record = InPlayRecord::parse(request->record))
    inPlay_.resume(e_, replay_, *record);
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

int GameHost::sceneDepth() const {
  const int index = e_.activeScene().buildIndex;
  if (index == kMainMenuIndex) return 0;
  return isPlayScene(index) || index == kEndingIndex ? 2 : 1;
}

bool GameHost::goBackTo(int depth) {
  if (depth < 0 || depth >= sceneDepth()) return false;
  // Through the pause kit where it is, so a paused game runs again.
  auto* pause = e_.findObjectOfExactType<PauseHandler>();
  if (pause)
    depth == 0 ? pause->GoToMainMenu() : pause->GoToWorldMap();
  else
    e_.loadScene(depth == 0 ? kMainMenuIndex : kWorldMapIndex);
  return true;
}

void registerOwnLevel(engine::Engine& e, const LevelDesc& level) {
  e.registerScene(kOwnLevelIndex, "Own Level", [level](engine::Engine& eng) { buildLevelScene(eng, level); });
}

}  // namespace sandtomb
