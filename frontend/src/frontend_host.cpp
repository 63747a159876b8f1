#include "frontend_host.h"

#include <chrono>

#include "engine/components.h"
#include "game/scenes/game_scenes.h"
#include "game/ui/motion.h"

namespace sandtomb::frontend {

namespace {
// Frames without change before the game counts as at rest.
constexpr int kSettleFrames = 30;
constexpr int kDefaultFrameRate = 60;
}  // namespace

FrontendHost::FrontendHost() = default;

FrontendHost::~FrontendHost() { audio_.shutdown(); }

void FrontendHost::shutdownDrawing() {
  if (!drawingUp_) return;
  post_.shutdown();
  ui_.shutdown();
  atlas_.shutdown();
  scene_.shutdown();
  drawingUp_ = false;
}

bool FrontendHost::initDrawing(Antialias antialias, int samples, bool hideInterface, std::string& error) {
  hideInterface_ = hideInterface;
  drawingUp_ = true;
  bool ready = scene_.init();
  filtered_ = antialias == Antialias::Filter || (antialias == Antialias::Multisample && samples < 2);
  if (filtered_) ready = post_.init() && ready;
  ready = atlas_.upload() && ready;
  if (!ready || !ui_.init(&atlas_)) {
    error = "could not set up drawing (shaders or the font)";
    return false;
  }
  return true;
}

bool FrontendHost::startGame(const GameStart& start, std::string& error) {
  engine_.setSettings(start.store);
  app_ = start.app;
  engine_.setApplication(app_);
  // No advert network in these builds: the engine's own service counts the
  // game's requests and shows nothing.
  registerGameScenes(engine_, start.levelsDir);
  if (start.ownLevel) registerOwnLevel(engine_, *start.ownLevel);
  if (!engine_.hasScene(start.firstScene)) {
    error = "the game has no scene " + std::to_string(start.firstScene);
    return false;
  }
  // At rest no frame runs and the engine's clock stands still.
  if (!start.scripted)
    host_.input().clock = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
  audio_.init(start.mute, start.verbose);
  audio_.prepare(engine_.audio());
  host_.startAt(start.firstScene);
  return true;
}

int FrontendHost::targetFrameRate() const {
  const int asked = app_ ? app_->targetFrameRate() : 0;
  return asked > 0 ? asked : kDefaultFrameRate;
}

bool FrontendHost::atRest() const {
  // A press held for the explorer's turn, a level watched playing on, or
  // sounds still being made, keep the frames coming.
  const bool busy = host_.input().holding() || host_.watchPlaying() || audio_.making();
  return !busy && unchangedFrames_ >= kSettleFrames && engine_.secondsToNextEvent() > 0;
}

bool FrontendHost::prepareFrame() {
  const engine::Screen sc = engine_.ui().screen();
  const bool still = reducedMotion(engine_);
  scene_.setReducedMotion(still);
  presentations_.setReducedMotion(still);
  bool changed = scene_.prepare(engine_, sc.width, sc.height);
  UiFrame uf;
  uf.pressed = host_.input().pointerHeld();
  uf.focused = host_.input().focused();
  uf.presentations = &presentations_;
  uf.now = engine_.time();
  if (!hideInterface_) changed = ui_.prepare(engine_, sc.width, sc.height, uf) || changed;
  return changed;
}

void FrontendHost::render() {
  const engine::Screen& sc = engine_.ui().screen();
  const GLuint target = filtered_ ? post_.begin(sc.width, sc.height) : 0;
  scene_.setTarget(target);
  if (!hideInterface_ && ui_.cover())
    scene_.clear(*ui_.cover());
  else
    scene_.draw();
  if (!hideInterface_) ui_.draw();
  if (filtered_) post_.finish();
}

bool FrontendHost::frame(double seconds, const engine::Screen& screen, bool mustDraw) {
  if (!(screen == engine_.ui().screen())) mustDraw = true;
  engine_.ui().setScreen(screen);
  host_.frame(seconds);
  presentations_.update(engine_, engine_.time());
  audio_.update(engine_);
  const bool visible = screen.width > 0 && screen.height > 0;  // not minimised
  const bool changed = visible && prepareFrame();
  const bool draw = visible && (changed || mustDraw || firstFrame_);
  if (draw) {
    render();
    ++framesDrawn_;
    unchangedFrames_ = 0;
    firstFrame_ = false;
  } else {
    ++unchangedFrames_;
  }
  return draw;
}

}  // namespace sandtomb::frontend
