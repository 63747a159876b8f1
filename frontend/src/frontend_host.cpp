#include "frontend_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/components.h"
#include "game/scenes/game_scenes.h"
#include "game/ui/motion.h"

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
  // A press held for the explorer's turn, a level watched playing on, or
  // sounds still being made, keep the frames coming.
  const bool busy = host_.input().holding() || host_.watchPlaying() || audio_.making();
  return !busy && unchangedFrames_ >= kSettleFrames && engine_.secondsToNextEvent() > 0;
}

void FrontendHost::setPixelRatio(double ratio) {
  // The board at no more than two device pixels to a CSS pixel.
  constexpr double kBoardPixelRatio = 2;
  boardScale_ = static_cast<float>(std::min(1.0, kBoardPixelRatio / std::max(ratio, 1.0)));
}

bool FrontendHost::prepareFrame() {
  const engine::Screen sc = engine_.ui().screen();
  const bool still = reducedMotion(engine_);
  scene_.setReducedMotion(still);
  presentations_.setReducedMotion(still);
  // Stretching a board drawn smaller needs a plain window (no multisampling,
  // no edge filter) to copy it into.
  const bool smaller = boardScale_ < 1 && !filtered_ && samples_ < 2;
  bool changed;
  if (smaller) {
    boardPart_ = boardPart(sc);
    auto pixels = [&](float v) { return std::max(1, static_cast<int>(std::lround(v * boardScale_))); };
    changed = scene_.prepare(engine_, {sc.width, sc.height, boardPart_, pixels(boardPart_.w), pixels(boardPart_.h)});
  } else {
    changed = scene_.prepare(engine_, sc.width, sc.height);
  }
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
  } else if (boardScale_ < 1 && !filtered_ && samples_ < 2) {
    drawBoardStretched(sc.width, sc.height);
  } else {
    scene_.draw();
  }
  if (!hideInterface_) ui_.draw();
  if (filtered_) post_.finish();
}

// Where the board stands in the window's pixels: the camera's framing, with
// room around it for the pieces' tops; the whole window without one.
engine::Rect FrontendHost::boardPart(const engine::Screen& sc) const {
  const engine::Rect window{0, 0, static_cast<float>(sc.width), static_cast<float>(sc.height)};
  const engine::Camera* cam = engine::mainCamera(engine_);
  if (!cam || !cam->framing) return window;
  const engine::Rect& v = cam->framing->viewport;
  const engine::Vec2 lo = sc.toPixels({v.x, v.y}), hi = sc.toPixels({v.right(), v.top()});
  const float pad = 0.08f * std::max(hi.x - lo.x, hi.y - lo.y);
  const float x0 = std::max(0.0f, std::floor(lo.x - pad)), y0 = std::max(0.0f, std::floor(lo.y - pad));
  const float x1 = std::min(window.w, std::ceil(hi.x + pad)), y1 = std::min(window.h, std::ceil(hi.y + pad));
  return x1 > x0 && y1 > y0 ? engine::Rect{x0, y0, x1 - x0, y1 - y0} : window;
}

// The board drawn at its own size away from the window, then stretched onto
// its part of the window's framebuffer, the rest cleared to the background
// (the interface is drawn over both).
void FrontendHost::drawBoardStretched(int width, int height) {
  const GLuint fbo = boardTarget_.bind(scene_.width(), scene_.height());
  scene_.setTarget(fbo);
  scene_.draw();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  scene_.setTarget(0);
  const engine::Color bg = scene_.background();
  glViewport(0, 0, width, height);
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  const engine::Rect& p = boardPart_;
  stretch_.draw(boardTarget_.colour(), static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.w),
                static_cast<int>(p.h));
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
