#include "game/level/level_flow.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/components.h"
#include "game/level/board_events.h"
#include "game/level/camera_controls.h"
#include "game/level/game_manager.h"
#include "game/input/input_router.h"
#include "game/level/level_controller.h"
#include "game/level/level_hud.h"
#include "game/level/level_replay.h"
#include "game/level/mummy_animation.h"
#include "game/level/outcome_presentation.h"
#include "game/level/piece_looks.h"
#include "game/level/sound_fx.h"
#include "game/maze/level_assembly.h"
#include "game/menu/how_to_play.h"
#include "game/menu/persistence.h"
#include "game/menu/watch_request.h"
#include "game/progress/progress_keys.h"
#include "game/ui/interface_sounds.h"
#include "game/ui/palette.h"
#include "game/ui/ui_parts.h"

namespace sandtomb {

namespace {

// Each camera template stands in its board's top view, the view that board's
// camera control toggles from: 8 by 8 at height 60, 10 by 10 at 80 (pair A of
// the larger control), 12 by 12 at 90 (its pair B).
struct CameraTemplate {
  const char* name;
  CameraView view;
};
constexpr std::array kCameraTemplates{
    CameraTemplate{"Main Camera 8x8", kTopView8},
    CameraTemplate{"Main Camera 10x10", kTopViewA},
    CameraTemplate{"Main Camera", kTopViewB},
};


engine::Object& levelCanvas(engine::Engine& e) {
  if (engine::Object* c = e.find("LevelCanvas")) return *c;
  return ui::makeCanvas(e, "LevelCanvas", 0, ui::CanvasArea::Window);
}

template <class Controller, void (Controller::*Op)()>
std::function<void()> callOnController(engine::Engine& e) {
  // Looked up when pressed: the registered controller of this scene.
  return [&e] {
    if (auto* c = e.findObjectOfExactType<Controller>()) (c->*Op)();
  };
}

void addCameraControl(engine::Engine& e, engine::Object& canvas, int boardSize) {
  auto& button = ui::makeButton(e, "ButtonCamera", canvas,
                                {.anchor = {1, 0.5f}, .position = {-120, 0}, .size = {200, 100}}, "View");
  if (boardSize == 8)
    button.object().addComponent<ButtonCamera>();
  else
    button.object().addComponent<ButtonCamera8x8>();
}

struct PanelButton {
  const char* name;  // unique in the scene: the in-level "Main Menu" stays active
  const char* label;
  std::function<void()> action;
};

engine::Object& addOutcomePanel(engine::Engine& e, engine::Object& parent, const char* name, const char* title,
                                const std::vector<PanelButton>& buttons) {
  engine::Object& panel = ui::makeDimmingBackdrop(e, name, parent);
  ui::fitToWindow(panel, {1100, engine::kCanvasHeight});
  ui::inDisplayFace(ui::makeLabel(e, "Title", panel, {0.5f, 0.5f}, {0, 250}, {1000, 120}, title, 72)).color = palette::kGold;
  float y = 60;
  engine::Object* first = nullptr;
  for (const PanelButton& b : buttons) {
    engine::Object& o =
        ui::makeButton(e, b.name, panel, {.position = {0, y}, .size = {420, 100}}, b.label, b.action).object();
    if (!first) first = &o;
    y -= 125;
  }
  // Keys and the gamepad start on the first choice.
  panel.addComponent<MenuObject>().firstSelectedObject = first;
  panel.setActive(false);
  return panel;
}

void addPresentation(engine::Engine& e, const LevelDesc& level) {
  using LC = LevelController;
  // The outcome panels dim the whole window.
  engine::Object& root = ui::makeCanvas(e, "GameOverManager", 20, ui::CanvasArea::Window);
  root.addComponent<engine::Animator>();
  root.addComponent<GameManager>();
  auto& lossUndo = root.addComponent<LossUndo>();
  auto& presentation = root.addComponent<OutcomePresentation>();
  // Under the panels, which hand it their dimming.
  presentation.dim = &addOutcomeDim(e, root);
  std::vector<PanelButton> winButtons;
  // Only the pyramids' levels have a next one.
  if (isLevelScene(e.activeScene().buildIndex))
    winButtons.push_back({"Next Level", "Next level", callOnController<LC, &LC::LoadNextLevel>(e)});
  winButtons.push_back({"Replay", "Play again", callOnController<LC, &LC::RestartLevel>(e)});
  winButtons.push_back({"Won World Map", "World map", callOnController<LC, &LC::LoadWorldMap>(e)});
  winButtons.push_back({"Won Main Menu", "Main menu", callOnController<LC, &LC::LoadMainMenu>(e)});
  presentation.winPanel = &addOutcomePanel(e, root, "WinPanel", "Level passed!", winButtons);
  auto& result = ui::makeLabel(e, "Result", *presentation.winPanel, {0.5f, 0.5f}, {0, 160}, {1000, 70}, "", 44);
  result.color = palette::kBone;
  auto& counter = result.object().addComponent<TurnCounter>();
  counter.par = level.par;
  counter.onWinPanel = true;
  // Every turn can be undone, the losing one too.
  presentation.gameOverPanel = &addOutcomePanel(
      e, root, "GameOverPanel", "Game over",
      {{"Undo Last Move", "Undo last move", [&lossUndo] { lossUndo.Request(); }},
       {"Try Again", "Try again", callOnController<LC, &LC::RestartLevel>(e)},
       {"Lost World Map", "World map", callOnController<LC, &LC::LoadWorldMap>(e)},
       {"Lost Main Menu", "Main menu", callOnController<LC, &LC::LoadMainMenu>(e)}});
  // "Back" from a loss is back one turn.
  if (engine::Object* undo = presentation.gameOverPanel->findChild("Undo Last Move")) undo->addComponent<BackControl>();
}

void addLevelSign(engine::Engine& e, engine::Object& canvas, const LevelDesc& level) {
  const int b = e.activeScene().buildIndex;
  // A pyramid's level is named by its place; one's own level by its title.
  std::string text = level.title.empty() ? "Your level" : level.title;
  const auto p = pyramidOf(b);
  if (p) text = levelName(*p, placeInPyramid(b, *p));
  // In the top-right corner until the level's layout places it.
  auto& sign = ui::makeLabel(e, "LevelNumber", canvas, {1, 1}, {-220, -100}, {400, 70}, text, kSignNameText);
  sign.color = palette::kBone;
  // A title, however long, stays on the sign (signTitle says how): in its
  // box hanging under the number, and the turns under that, in the block's
  // spare line (kSignBlock).
  sign.smallestFontSize = kSignTitleSmallest;
  auto hangUnder = [](engine::Text& label, float top) {
    label.object().getComponent<engine::RectTransform>()->pivot = {0.5f, 1};
    label.object().getComponent<engine::RectTransform>()->anchoredPosition = {0, top};
  };
  constexpr float kGap = 4;
  float below = -kGap;
  if (p && !level.title.empty()) {
    auto& title =
        ui::makeLabel(e, "LevelTitle", sign.object(), {0.5f, 0}, {}, kSignTitleBox, level.title, kSignTitleText);
    title.smallestFontSize = kSignTitleSmallest;
    title.color = palette::kBone;
    hangUnder(title, below);
    below -= kSignTitleBox.y;
  }
  auto& turns = ui::makeLabel(e, "TurnCounter", sign.object(), {0.5f, 0}, {}, {kSignTitleBox.x, 50}, "", 34);
  turns.color = palette::kBone;
  hangUnder(turns, below);
  turns.object().addComponent<TurnCounter>().par = level.par;
}

// The first level of the pyramids that brings a kind of piece explains it,
// until dismissed. One's own level files are a designer's: no tips there,
// nor in a level played to be watched.
void addHowToPlay(engine::Engine& e, const LevelDesc& level) {
  if (!isLevelScene(e.activeScene().buildIndex) || WatchRequest::of(e)) return;
  if (const int topics = unseenTopics(e, topicsOf(level))) buildHowToPlay(e, nullptr, topics, true).Show();
}

void addPieceSounds(engine::Engine& e) {
  engine::Object& obj = e.createObject("SoundFX");
  auto& source = obj.addComponent<engine::AudioSource>();
  source.mixerGroup = "sfx";
  auto& fx = obj.addComponent<SoundFX_Script>();
  PieceClips clips = pieceClips(e);
  fx.mumwalk60a = clips.mummyWalk;
  fx.expwalk60b = clips.explorerWalk;
  fx.isPlayerDeath = clips.death;
  fx.isPlayerWin = clips.win;
  obj.addComponent<EventSounds>().clips = eventClips(e);
  // The mummies' steps, on a voice of their own beside the effects source.
  e.createObject("MummySteps").addComponent<engine::AudioSource>().mixerGroup = "sfx";
}

void addMummyAnimation(engine::Engine& e) {
  static constexpr std::array<std::string_view, 4> kMummyNames{"EnemyTier1", "EnemyTier2", "EnemyTier3", "EnemyTier4"};
  for (engine::Object* obj : e.allObjects()) {
    if (std::find(kMummyNames.begin(), kMummyNames.end(), obj->name()) == kMummyNames.end()) continue;
    engine::Object* model = obj->findChild("Model");
    if (!model) continue;
    if (!model->getComponent<engine::Animator>()) model->addComponent<engine::Animator>();
    model->addComponent<Mummy_Mon_Script>();
  }
}

}  // namespace

PieceClips pieceClips(engine::Engine& e) {
  return {namedClip(e, "mumwalk60a", 0.5f), namedClip(e, "expwalk60b", 0.5f), namedClip(e, "isPlayerDeath", 1.8f),
          namedClip(e, "isPlayerWin", 2.4f)};
}

void registerLevelTemplates(engine::Engine& e) {
  for (const CameraTemplate& t : kCameraTemplates) {
    e.registerTemplate(t.name, [t](engine::Engine& eng) -> engine::Object& {
      engine::Object& cam = eng.createObject(t.name);
      cam.setTag("MainCamera");
      // The tomb's dark around the lit board.
      engine::Camera& camera = cam.addComponent<engine::Camera>();
      camera.background = palette::kTomb;
      camera.pullBack = pullBackAtPitch(t.view.pitch);
      cam.setPosition(t.view.position);
      cam.setEulerAngles({t.view.pitch, 180, 0});
      return cam;
    });
  }
  // No advert network serves the desktop or the browser: the warning is an
  // empty object, so nothing is drawn or waited for, while the pacing runs
  // (and is counted) as ever.
  e.registerTemplate("AdsWarning", [](engine::Engine& eng) -> engine::Object& { return eng.createObject("AdsWarning"); });
}

void assembleLevelFlow(engine::Engine& e, const LevelDesc& level) {
  // Board markers name the 8 and 10 boards; 12 has none.
  if (level.size == 8) e.createObject("Block8_8");
  if (level.size == 10) e.createObject("Block10_10");
  if (level.coffin) e.createObject("Coffin");

  engine::Object& canvas = levelCanvas(e);
  // The camera control starts before the level controller: its start puts
  // the scene's first camera into pair A, and then the level controller
  // replaces that camera by the template in the board's own top view (which
  // is pair B on 12 by 12 boards).
  addCameraControl(e, canvas, level.size);
  e.createObject("LevelController").addComponent<LevelController>();

  addPresentation(e, level);
  addPieceSounds(e);
  addMummyAnimation(e);
  e.createObject("BoardEvents").addComponent<BoardEvents>();
  e.createObject("PieceLooks").addComponent<PieceLooks>();
  addLevelSign(e, canvas, level);
  addHowToPlay(e, level);

  ui::makeButton(e, "Reset Maze", canvas, {.anchor = {0, 1}, .position = {190, -70}, .size = {240, 80}}, "Restart",
                 callOnController<LevelController, &LevelController::RestartLevel>(e));
  ui::makeButton(e, "Main Menu", canvas, {.anchor = {0, 1}, .position = {190, -190}, .size = {240, 80}}, "Menu",
                 callOnController<LevelController, &LevelController::LoadMainMenu>(e));

  e.createObject("Advert").addComponent<engine::InterstitialAdvert>();
}

}  // namespace sandtomb
