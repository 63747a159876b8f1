#include "game/scenes/game_host.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "game/assist/level_watch.h"
#include "game/assist/play_assists.h"
#include "game/common/build_index.h"
#include "game/maze/player.h"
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

// The callback captures this host, so it must not outlive it.
GameHost::~GameHost() { e_.unsubscribeSceneLoaded(sceneLoadedToken_); }

void GameHost::frame(double seconds) {
  // A watch sped up plays more of the game's frames in each of the host's,
  // so the front end's clock need know nothing of it.
  for (int played = 0; played == 0 || played < watchSpeed(); ++played) {
    router_.beforeFrame();
    pressWatchedMove();
    e_.frame(seconds);
  }
  if (replay_.afterFrame(e_)) replay_.takeBackLoss(e_);
  continueIfAsked();
  watchIfAsked();
  inPlay_.afterFrame(e_, replay_);
}

// A watched level's next move, pressed where a player's press goes.
void GameHost::pressWatchedMove() {
  LevelWatch* watch = e_.findObjectOfExactType<LevelWatch>();
  if (engine::Object* move = watch ? watch->dueMove() : nullptr)
    if (router_.tap(*move) == InputEffect::Pressed) watch->movePressed();
}

bool GameHost::watchPlaying() const {
  const LevelWatch* watch = e_.findObjectOfExactType<LevelWatch>();
  return watch && watch->playing();
}

int GameHost::watchSpeed() const {
  const LevelWatch* watch = e_.findObjectOfExactType<LevelWatch>();
  return watch ? std::clamp(watch->speed, 1, LevelWatch::kSpeeds[std::size(LevelWatch::kSpeeds) - 1]) : 1;
}

void GameHost::watchIfAsked() {
  auto* request = e_.findObjectOfExactType<WatchRequest>();
  if (!request) return;
  if (const LevelWatch* watch = e_.findObjectOfExactType<LevelWatch>(); watch && watch->leaveAsked) {
    leaveWatch(*request);
    return;
  }
  if (!request->asked) return;
  WatchRequest::Watch watch = std::move(*request->asked);
  request->asked.reset();
  if (watch.kind == WatchRequest::Kind::Solution) {
    if (!beginSolutionWatch(watch)) return;
  } else {
    watchReturn_ = {};
  }
  request->playing = watch;
  e_.loadSceneNow(watch.buildIndex);
}

// The solver's solution of the level in play, and the way back to the run.
bool GameHost::beginSolutionWatch(WatchRequest::Watch& watch) {
  const PlayAssists* assists = e_.findObjectOfExactType<PlayAssists>();
  const std::optional<std::string> moves = assists ? assists->solution() : std::nullopt;
  if (!moves || e_.activeScene().buildIndex != watch.buildIndex) {
    e_.app().log("This level has no solution to watch.");
    // Said where it was asked, too: the press did something.
    if (engine::Object* asked = e_.find("Watch Solution"))
      if (engine::Object* text = asked->findChild("Label"))
        if (auto* label = text->getComponent<engine::Text>()) label->text = "No solution to watch";
    return false;
  }
  watch.moves = *moves;
  watch.fromLevel = true;
  watchReturn_ = {true, watch.buildIndex, std::nullopt, 0};
  // A level won or lost is played afresh on the way back.
  if (const Player_Script* p = e_.findObjectOfExactType<Player_Script>(); p && !p->isWin && !p->isDeath)
    if (std::optional<InPlayRecord> run = inPlay_.runSoFar(e_, replay_); run && run->turn > 0)
      watchReturn_.run = std::move(run);
  if (const LevelRun* run = e_.findObjectOfExactType<LevelRun>()) watchReturn_.hintsAsked = run->hintsAsked;
  return true;
}

void GameHost::leaveWatch(WatchRequest& request) {
  const bool sawSolution = request.playing && request.playing->kind == WatchRequest::Kind::Solution;
  request.playing.reset();
  const WatchReturn back = std::exchange(watchReturn_, {});
  if (!back.toLevel) {
    e_.loadSceneNow(kWorldMapIndex);
    return;
  }
  if (back.run)
    inPlay_.resume(e_, replay_, *back.run);
  else
    e_.loadSceneNow(back.buildIndex);
  if (LevelRun* run = e_.findObjectOfExactType<LevelRun>()) {
    run->hintsAsked = std::max(run->hintsAsked, back.hintsAsked);
    run->solutionSeen = run->solutionSeen || sawSolution;
  }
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
  if (const LevelWatch* watch = e_.findObjectOfExactType<LevelWatch>()) return watch->watch.fromLevel ? 3 : 2;
  return isPlayScene(index) || index == kEndingIndex ? 2 : 1;
}

bool GameHost::goBackTo(int depth) {
  if (depth < 0 || depth >= sceneDepth()) return false;
  // From a watch, first to where it was asked.
  if (LevelWatch* watch = e_.findObjectOfExactType<LevelWatch>(); watch && depth == sceneDepth() - 1) {
    watch->leave();
    return true;
  }
  // Through the pause kit where it is, so a paused game runs again.
  auto* pause = e_.findObjectOfExactType<PauseHandler>();
  if (pause)
    depth == 0 ? pause->GoToMainMenu() : pause->GoToWorldMap();
  else
    e_.loadScene(depth == 0 ? kMainMenuIndex : kWorldMapIndex);
  return true;
}

// The lambda holds its own copy of the level, so the caller's may go away before the scene is
// built.
void registerOwnLevel(engine::Engine& e, const LevelDesc& level) {
  e.registerScene(kOwnLevelIndex, "Own Level", [level](engine::Engine& eng) { buildLevelScene(eng, level); });
}

}  // namespace sandtomb
