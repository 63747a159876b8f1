#include "desktop_game.h"

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <future>
#include <thread>
#include <vector>

#include "data_paths.h"
#include "engine/components.h"
#include "game/common/build_index.h"
#include "game/input/key_map.h"
#include "game/scenes/game_scenes.h"
#include "image_util.h"
#include "key_names.h"
#include "levelfile/level_file.h"

extern char** environ;

namespace sandtomb::desktop {

namespace {
long residentKb() {
  long kb = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    long pages = 0, resident = 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) == 2) kb = resident * (sysconf(_SC_PAGESIZE) / 1024);
    std::fclose(f);
  }
  return kb;
}

DesktopGame* self(GLFWwindow* w) { return static_cast<DesktopGame*>(glfwGetWindowUserPointer(w)); }
using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
}  // namespace

void DesktopApplication::openUrl(const std::string& url) {
  Application::openUrl(url);
  pid_t pid = 0;
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0) {
    // Reap it in the background so it leaves no zombie.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  }
}

void DesktopApplication::log(const std::string& line) {
  Application::log(line);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

DesktopGame::DesktopGame(Options o) : opts_(std::move(o)) { startedAt_ = Clock::now(); }

DesktopGame::~DesktopGame() {
  audio_.shutdown();
  if (window_) {
    post_.shutdown();
    ui_.shutdown();
    atlas_.shutdown();
    scene_.shutdown();
    glfwDestroyWindow(window_);
  }
  glfwTerminate();
}

bool DesktopGame::start(std::string& error) {
  std::string dataRoot = findDataRoot(dataRootCandidates(executableDir(), opts_.assetsDir, std::getenv("SANDTOMB_DATA")));
  if (dataRoot.empty()) {
    error = "cannot find the game's data folder (assets/fonts/DejaVuSans.ttf); use --assets DIR or SANDTOMB_DATA";
    return false;
  }
  LevelDesc fileLevel;
  bool haveFileLevel = false;
  if (!opts_.levelFile.empty()) {
    LevelLoad load = loadLevelFile(opts_.levelFile);
    if (!load) {
      error = load.error;
      return false;
    }
    fileLevel = *load.level;
    haveFileLevel = true;
  }

  // The glyphs are packed while the window opens.
  std::string fontsDir = dataRoot + "/assets/fonts";
  auto fontReady = std::async(std::launch::async, [this, fontsDir] { return atlas_.load(fontsDir); });
  if (!glfwInit()) {
    error = "no display: the game needs a graphical session (set DISPLAY, or run it under xvfb-run)";
    return false;
  }
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
  glfwWindowHint(GLFW_SAMPLES, opts_.antialias == Antialias::Multisample ? 4 : 0);
  GLFWmonitor* monitor = opts_.fullscreen ? glfwGetPrimaryMonitor() : nullptr;
  int w = opts_.width, h = opts_.height;
  if (monitor) {
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    w = mode->width;
    h = mode->height;
  }
  window_ = glfwCreateWindow(w, h, "Sandtomb", monitor, nullptr);
  if (!window_) {
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    window_ = glfwCreateWindow(w, h, "Sandtomb", monitor, nullptr);
  }
  if (!window_) {
    error = "could not open an OpenGL ES 3.0 window on this display";
    return false;
  }
  glfwSetWindowUserPointer(window_, this);
  glfwMakeContextCurrent(window_);
  glfwSwapInterval(opts_.frames > 0 ? 0 : 1);
  glfwSetKeyCallback(window_, [](GLFWwindow* win, int key, int, int action, int mods) { self(win)->onKey(key, action, mods); });
  glfwSetMouseButtonCallback(window_, [](GLFWwindow* win, int b, int action, int) { self(win)->onMouseButton(b, action); });
  glfwSetCursorPosCallback(window_, [](GLFWwindow* win, double x, double y) { self(win)->onCursor(x, y); });
  // Whatever the window hears wakes an idle game; an uncovered or resized
  // window is drawn again.
  glfwSetWindowRefreshCallback(window_, [](GLFWwindow* win) { self(win)->wake(true); });
  glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* win, int, int) { self(win)->wake(true); });
  glfwSetWindowFocusCallback(window_, [](GLFWwindow* win, int) { self(win)->wake(false); });
  glfwSetScrollCallback(window_, [](GLFWwindow* win, double, double) { self(win)->wake(false); });

  auto mark = [this](const char* what) {
    if (!std::getenv("SANDTOMB_TRACE_START")) return;
    std::fprintf(stderr, "start: %-10s %7.1f ms %7ld kB resident\n", what, seconds(Clock::now() - startedAt_) * 1000,
                 residentKb());
  };
  mark("window");
  bool drawingReady = scene_.init();
  mark("3d");
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  filtered_ = opts_.antialias == Antialias::Filter || (opts_.antialias == Antialias::Multisample && samples < 2);
  samples_ = samples;
  if (filtered_) drawingReady = post_.init() && drawingReady;
  drawingReady = fontReady.get() && atlas_.upload() && drawingReady;
  mark("font");
  if (!drawingReady || !ui_.init(&atlas_)) {
    error = "could not set up drawing (shaders or the font)";
    return false;
  }

  std::string dataDir = dataFolder(opts_.dataDir);
  if (!engine::makeDirectories(dataDir)) std::fprintf(stderr, "sandtomb: cannot create %s; progress will not be kept\n", dataDir.c_str());
  store_ = std::make_unique<engine::FileSettingsStore>(settingsPath(opts_.dataDir));
  engine_.setSettings(store_.get());
  engine_.setApplication(&app_);
  advert_.setClock(&realTime_);
  engine_.setAdverts(&advert_);

  int firstScene = 0;
  std::string levels = dirExists(dataRoot + "/levels") ? dataRoot + "/levels" : defaultLevelsDir();
  registerGameScenes(engine_, levels);
  if (haveFileLevel) {
    engine_.registerScene(kFirstLevelIndex, levelName(1, 1), [fileLevel](engine::Engine& en) { buildLevelScene(en, fileLevel); });
    firstScene = kFirstLevelIndex;
  }
  if (opts_.pyramid) firstScene = buildIndexOf(*opts_.pyramid, *opts_.level);
  if (!engine_.hasScene(firstScene)) {
    error = "the game has no scene " + std::to_string(firstScene);
    return false;
  }
  mark("drawing");
  audio_.init(opts_.mute);
  audio_.prepare(engine_.audio());
  mark("sound");
  engine_.loadSceneNow(firstScene);
  mark("scene");
  lastFrame_ = nextDeadline_ = Clock::now();
  return true;
}

void DesktopGame::pressByKeyName(const std::string& name) {
  KeyAction a = keyAction(name);
  switch (a.kind) {
    case KeyAction::Kind::PressControl: {
      engine::Object* o = engine_.find(a.target);
      // Outside a level, the waiting keys work the selected control instead.
      if (!o && (name == "Enter" || name == "Space" || name == "PadA")) o = engine_.ui().selected();
      if (o && o->live()) {
        engine_.pressControl(*o);
        heldKeys_[name] = o->id();
      }
      break;
    }
    case KeyAction::Kind::EngineKey: engine_.pressKey(a.target); break;
    case KeyAction::Kind::Quit: app_.quit(); break;
    case KeyAction::Kind::ToggleFullscreen: toggleFullscreen(); break;
    case KeyAction::Kind::None: break;
  }
}

void DesktopGame::releaseByKeyName(const std::string& name) {
  auto it = heldKeys_.find(name);
  if (it == heldKeys_.end()) return;
  if (engine::Object* o = engine_.objectById(it->second); o && !o->destroyed()) engine_.releaseControl(*o);
  heldKeys_.erase(it);
}

bool DesktopGame::advertTakesKey() {
  if (!advert_.visible()) return false;
  // A short grace period, so a key already on its way does not skip the card.
  if (realTime_ - advert_.shownAt() > 0.3) advert_.dismiss();
  return true;
}

void DesktopGame::onKey(int key, int action, int mods) {
  wake(false);
  if (action == GLFW_REPEAT) return;
  if (action == GLFW_PRESS && advertTakesKey()) return;
  std::string name = keyName(key, mods);
  if (action == GLFW_RELEASE) {
    // The key may have been pressed with a modifier that has been let go.
    for (auto it = heldKeys_.begin(); it != heldKeys_.end();) {
      std::string held = it->first;
      ++it;
      if (held == name || held == "Ctrl+" + keyName(key, 0) || held == "Alt+" + keyName(key, 0)) releaseByKeyName(held);
    }
    return;
  }
  if (!name.empty()) pressByKeyName(name);
}

engine::Vec2 DesktopGame::cursorCanvas() const {
  int ww = 0, wh = 0, fw = 0, fh = 0;
  glfwGetWindowSize(window_, &ww, &wh);
  glfwGetFramebufferSize(window_, &fw, &fh);
  float sx = ww > 0 ? static_cast<float>(fw) / static_cast<float>(ww) : 1.0f;
  float sy = wh > 0 ? static_cast<float>(fh) / static_cast<float>(wh) : 1.0f;
  return CanvasFit::of(fw, fh).toCanvas(static_cast<float>(cursorX_) * sx, static_cast<float>(cursorY_) * sy, fh);
}

void DesktopGame::pointerPress(engine::Vec2 p) {
  engine::Object* hit = engine::UiSystem::hitTest(engine_, p);
  if (!hit) return;
  engine_.pressControl(*hit);
  pointerHeld_ = hit->id();
  sliderDrag_ = hit->getComponent<engine::Slider>() != nullptr;
  dragSlider(p);
}

void DesktopGame::dragSlider(engine::Vec2 p) {
  if (!sliderDrag_) return;
  engine::Object* o = engine_.objectById(pointerHeld_);
  if (!o || o->destroyed()) return;
  auto* s = o->getComponent<engine::Slider>();
  auto* rt = o->getComponent<engine::RectTransform>();
  if (!s || !rt || !s->interactable) return;
  engine::Rect r = rt->canvasRect();
  if (r.w <= 0) return;
  float t = std::clamp((p.x - r.x) / r.w, 0.0f, 1.0f);
  s->setValue(s->minValue + t * (s->maxValue - s->minValue));
}

void DesktopGame::onMouseButton(int button, int action) {
  wake(false);
  if (button != GLFW_MOUSE_BUTTON_LEFT) return;
  engine::Vec2 p = cursorCanvas();
  if (advert_.visible()) {
    if (action == GLFW_RELEASE && realTime_ - advert_.shownAt() > 0.3) advert_.dismiss();
    return;
  }
  if (action == GLFW_PRESS) {
    pointerPress(p);
  } else if (action == GLFW_RELEASE && pointerHeld_) {
    if (engine::Object* o = engine_.objectById(pointerHeld_); o && !o->destroyed()) engine_.releaseControl(*o);
    pointerHeld_ = 0;
    sliderDrag_ = false;
  }
}

void DesktopGame::onCursor(double x, double y) {
  wake(false);
  cursorX_ = x;
  cursorY_ = y;
  engine::Vec2 p = cursorCanvas();
  engine_.ui().setHovered(advert_.visible() ? nullptr : engine::UiSystem::hitTest(engine_, p));
  dragSlider(p);
}

bool DesktopGame::pollGamepads() {
  bool changed = false;
  for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
    GLFWgamepadstate st;
    if (!glfwJoystickIsGamepad(jid) || !glfwGetGamepadState(jid, &st)) continue;
    for (int b = 0; b <= GLFW_GAMEPAD_BUTTON_LAST; ++b) {
      bool down = st.buttons[b] == GLFW_PRESS;
      bool& was = padButtons_[jid * 64 + b];
      if (down == was) continue;
      was = down;
      changed = true;
      std::string name = gamepadButtonName(b);
      if (name.empty()) continue;
      if (down && advertTakesKey()) continue;
      if (down) pressByKeyName(name);
      else releaseByKeyName(name);
    }
    std::string dir = stickDirection(st.axes[GLFW_GAMEPAD_AXIS_LEFT_X], st.axes[GLFW_GAMEPAD_AXIS_LEFT_Y], stickHeld_);
    if (dir != stickHeld_) {
      changed = true;
      if (!stickHeld_.empty()) releaseByKeyName(stickHeld_);
      if (!dir.empty() && !advert_.visible()) pressByKeyName(dir);
      stickHeld_ = dir;
    }
    break;  // the first gamepad plays
  }
  return changed;
}

bool DesktopGame::gamepadPresent() const {
  for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid)
    if (glfwJoystickIsGamepad(jid)) return true;
  return false;
}

void DesktopGame::toggleFullscreen() {
  if (GLFWmonitor* m = glfwGetWindowMonitor(window_)) {
    (void)m;
    glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, windowedW_, windowedH_, 0);
  } else {
    glfwGetWindowPos(window_, &windowedX_, &windowedY_);
    glfwGetWindowSize(window_, &windowedW_, &windowedH_);
    GLFWmonitor* mon = glfwGetPrimaryMonitor();
    if (!mon) return;
    const GLFWvidmode* mode = glfwGetVideoMode(mon);
    glfwSetWindowMonitor(window_, mon, 0, 0, mode->width, mode->height, mode->refreshRate);
  }
}

engine::Screen DesktopGame::screen() const {
  int fw = 0, fh = 0;
  glfwGetFramebufferSize(window_, &fw, &fh);
  float sx = 1, sy = 1;
  glfwGetWindowContentScale(window_, &sx, &sy);
  engine::Screen s;
  s.width = fw;
  s.height = fh;
  // The touch target grows with the display's density, never below 48 pixels.
  s.minTargetPixels = 48.0f * std::max(1.0f, std::max(sx, sy));
  return s;
}

bool DesktopGame::prepareFrame() {
  const engine::Screen sc = engine_.ui().screen();
  if (sc.width <= 0 || sc.height <= 0) return false;  // minimised
  bool changed = scene_.prepare(engine_, sc.width, sc.height);
  UiFrame uf;
  uf.pressed = pointerHeld_ ? engine_.objectById(pointerHeld_) : nullptr;
  uf.presentations = &presentations_;
  uf.now = engine_.time();
  uf.advertVisible = advert_.visible();
  uf.advertAge = realTime_ - advert_.shownAt();
  if (!opts_.hideInterface) changed = ui_.prepare(engine_, sc.width, sc.height, uf) || changed;
  return changed;
}

void DesktopGame::render() {
  const GLuint target = filtered_ ? post_.begin(engine_.ui().screen().width, engine_.ui().screen().height) : 0;
  scene_.setTarget(target);
  const bool covered = !opts_.hideInterface && ui_.cover();
  if (covered)
    scene_.clear(*ui_.cover());
  else
    scene_.draw();
  if (!opts_.hideInterface) ui_.draw();
  if (filtered_) post_.finish();
}

bool DesktopGame::writeScreenshot() {
  int fw = 0, fh = 0;
  glfwGetFramebufferSize(window_, &fw, &fh);
  std::vector<std::uint8_t> px(static_cast<std::size_t>(fw) * static_cast<std::size_t>(fh) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, fw, fh, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  if (!writePng(opts_.screenshot, fw, fh, px.data(), true)) {
    std::fprintf(stderr, "sandtomb: cannot write %s\n", opts_.screenshot.c_str());
    return false;
  }
  return true;
}

void DesktopGame::wake(bool redraw) {
  woken_ = true;
  if (redraw) mustDraw_ = true;
}

// At rest, nothing is drawn and the game waits for input, a gamepad press or
// the next timed event (with a look every few seconds all the same).
void DesktopGame::waitWhileIdle() {
  constexpr double kLookAnyway = 3.0, kGamepadPoll = 1.0 / 30;
  const double next = std::min(engine_.secondsToNextEvent(), kLookAnyway);
  const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(next));
  woken_ = false;
  const bool pad = gamepadPresent();
  while (!woken_ && !glfwWindowShouldClose(window_)) {
    const double left = seconds(until - Clock::now());
    if (left <= 0) break;
    glfwWaitEventsTimeout(pad ? std::min(left, kGamepadPoll) : left);
    if (pad && pollGamepads()) break;
  }
  // The frame after a rest is the next moment of play, not a jump.
  lastFrame_ = nextDeadline_ = Clock::now() - std::chrono::milliseconds(16);
}

bool DesktopGame::frame() {
  if (glfwWindowShouldClose(window_)) return false;
  const bool scripted = opts_.frames > 0;
  // Frames without change before the game counts as at rest.
  constexpr int kSettleFrames = 30;
  const bool scriptPending = std::any_of(opts_.inputs.begin(), opts_.inputs.end(),
                                         [&](const ScriptedInput& in) { return in.frame + 1 >= frameNo_; });
  if (!scripted && !scriptPending && unchangedFrames_ >= kSettleFrames && engine_.secondsToNextEvent() > 0) waitWhileIdle();
  ++frameNo_;
  glfwPollEvents();
  // Scripted inputs: pressed on their frame, released on the next.
  for (auto& in : opts_.inputs) {
    if (in.frame != frameNo_ && in.frame + 1 != frameNo_) continue;
    bool press = in.frame == frameNo_;
    if (in.isKey) {
      if (press && !advertTakesKey()) pressByKeyName(in.name);
      else if (!press) releaseByKeyName(in.name);
    } else if (engine::Object* o = engine_.find(in.name)) {
      if (press) engine_.pressControl(*o);
      else engine_.releaseControl(*o);
    }
  }
  pollGamepads();

  auto now = Clock::now();
  // Scripted runs are exactly 1/60 s a frame, so they give the same frames everywhere.
  double dt = scripted ? 1.0 / 60.0 : std::clamp(seconds(now - lastFrame_), 0.0, 0.1);
  lastFrame_ = now;
  realTime_ += dt;
  const engine::Screen sc = screen();
  if (!(sc == engine_.ui().screen())) mustDraw_ = true;
  engine_.ui().setScreen(sc);
  engine_.frame(dt);
  presentations_.update(engine_, engine_.time());
  audio_.update(engine_);
  if (engine_.quitRequested()) glfwSetWindowShouldClose(window_, GLFW_TRUE);

  const bool changed = prepareFrame();
  const bool visible = sc.width > 0 && sc.height > 0;  // not minimised
  const bool draw = visible && (scripted || changed || mustDraw_ || frameNo_ == 1);
  if (draw) {
    render();
    ++framesDrawn_;
    unchangedFrames_ = 0;
    mustDraw_ = false;
  } else {
    ++unchangedFrames_;
  }
  bool last = scripted && frameNo_ >= opts_.frames;
  if (last && !opts_.screenshot.empty() && !writeScreenshot()) exitCode_ = 1;
  if (draw) glfwSwapBuffers(window_);
  // For the memory benchmark: resident memory and the heap in use every N frames.
  static const long traceEvery = std::getenv("SANDTOMB_TRACE_MEMORY") ? std::atol(std::getenv("SANDTOMB_TRACE_MEMORY")) : 0;
  if (traceEvery > 0 && frameNo_ % traceEvery == 0) std::fprintf(stderr, "memory: frame %d %ld kB resident %zu heap\n", frameNo_, residentKb(), mallinfo2().uordblks / 1024);
  if (frameNo_ == 1) {
    firstFrameAt_ = Clock::now();
    if (scripted)
      std::printf("first frame: %.1f ms after start (edges: %s)\n", seconds(firstFrameAt_ - startedAt_) * 1000,
                  filtered_ ? "filtered" : samples_ > 1 ? "multisampled" : "plain");
  }
  if (last) {
    double total = seconds(Clock::now() - firstFrameAt_);
    if (opts_.frames > 1)
      std::printf("frames: %d in %.3f s after the first: %.1f frames a second (%zu objects drawn)\n", opts_.frames - 1,
                  total, (opts_.frames - 1) / std::max(total, 1e-9), scene_.lastDrawn());
    std::fflush(stdout);
    return false;
  }
  // The game asks for 60 frames a second (or what it requested) however it
  // was started; a display that syncs faster, or not at all, is held to it.
  int target = app_.targetFrameRate() > 0 ? app_.targetFrameRate() : kDefaultFrameRate;
  if (!scripted) {
    nextDeadline_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
    auto t = Clock::now();
    if (nextDeadline_ > t) std::this_thread::sleep_until(nextDeadline_);
    else if (t - nextDeadline_ > std::chrono::milliseconds(100)) nextDeadline_ = t;
  }
  return true;
}

}  // namespace sandtomb::desktop
