#include "frontend_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/components.h"
#include "game/scenes/game_scenes.h"

namespace sandtomb::frontend {

namespace {
// Logic frames without change before the game counts as at rest.
constexpr int kSettleFrames = 30;
}  // namespace

FrontendHost::FrontendHost() = default;

FrontendHost::~FrontendHost() { audio_.shutdown(); }

void FrontendHost::shutdownDrawing() {
  if (!drawingUp_) return;
  post_.shutdown();
  boardTarget_.release();
  stretch_.shutdown();
  ui_.shutdown();
  atlas_.shutdown();
  scene_.shutdown();
  drawingUp_ = false;
}

bool FrontendHost::initDrawing(Antialias antialias, int samples, bool hideInterface, std::string& error) {
  hideInterface_ = hideInterface;
  samples_ = samples;
  drawingUp_ = true;
  bool ready = scene_.init();
  filtered_ = antialias == Antialias::Filter || (antialias == Antialias::Multisample && samples < 2);
  if (filtered_) ready = post_.init() && ready;
  ready = stretch_.init() && ready;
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

bool FrontendHost::atRest() const {
  // A press held for the explorer's turn, or sounds still being made, keep
  // the frames coming.
  const bool busy = host_.input().holding() || audio_.making();
  return !busy && unchangedFrames_ >= kSettleFrames && engine_.secondsToNextEvent() > 0;
}

void FrontendHost::setPixelRatio(double ratio) {
  // The board at no more than two device pixels to a CSS pixel.
  constexpr double kBoardPixelRatio = 2;
  boardScale_ = static_cast<float>(std::min(1.0, kBoardPixelRatio / std::max(ratio, 1.0)));
}

bool FrontendHost::prepareFrame() {
  const engine::Screen sc = engine_.ui().screen();
  // Stretching a board drawn smaller needs a plain window (no multisampling,
  // no edge filter) to copy it into.
  const bool smaller = boardScale_ < 1 && !filtered_ && samples_ < 2;
  const int boardW = smaller ? std::max(1, static_cast<int>(std::lround(sc.width * boardScale_))) : sc.width;
  const int boardH = smaller ? std::max(1, static_cast<int>(std::lround(sc.height * boardScale_))) : sc.height;
  bool changed = scene_.prepare(engine_, boardW, boardH);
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
  if (!hideInterface_ && ui_.cover()) {
    scene_.clear(*ui_.cover(), sc.width, sc.height);
  } else if (scene_.width() < sc.width) {
    drawBoardStretched(sc.width, sc.height);
  } else {
    scene_.draw();
  }
  if (!hideInterface_) ui_.draw();
  if (filtered_) post_.finish();
}

// The board drawn at its own size away from the window, then stretched onto
// the window's framebuffer (which the interface is drawn over).
void FrontendHost::drawBoardStretched(int width, int height) {
  const GLuint fbo = boardTarget_.bind(scene_.width(), scene_.height());
  scene_.setTarget(fbo);
  scene_.draw();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  scene_.setTarget(0);
  stretch_.draw(boardTarget_.colour(), width, height);
}

bool FrontendHost::refresh(const LogicClock::Refresh& r, const engine::Screen& screen, bool mustDraw) {
  if (!(screen == engine_.ui().screen())) mustDraw = true;
  engine_.ui().setScreen(screen);
  lastRefresh_ = r;
  engine_.passIdleTime(lastRefresh_.rested);
  for (int i = 0; i < lastRefresh_.frames; ++i) host_.frame(LogicClock::kStep);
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
    unchangedFrames_ += lastRefresh_.frames;
  }
  restFor_ = atRest() ? engine_.secondsToNextEvent() : 0;
  return draw;
}

}  // namespace sandtomb::frontend
