#include "desktop_game.h"

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>
#include <malloc.h>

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

namespace sandtomb::frontend {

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

static_assert(kPadA == GLFW_GAMEPAD_BUTTON_A && kPadStart == GLFW_GAMEPAD_BUTTON_START &&
              kPadDpadLeft == GLFW_GAMEPAD_BUTTON_DPAD_LEFT && kPadButtons == GLFW_GAMEPAD_BUTTON_LAST + 1);

DesktopGame* self(GLFWwindow* w) { return static_cast<DesktopGame*>(glfwGetWindowUserPointer(w)); }
using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
}  // namespace

DesktopGame::DesktopGame(Options o) : opts_(std::move(o)) { startedAt_ = Clock::now(); }

DesktopGame::~DesktopGame() {
  // However the game ends, what is held back (a slider's value) is saved.
  if (store_) store_->saveBeforeQuit(engine::SettingsStore::kQuitLockWait);
  game_.audio().shutdown();
  if (window_) {
    game_.shutdownDrawing();
    glfwDestroyWindow(window_);
  }
  glfwTerminate();
}

bool DesktopGame::start(std::string& error) {
  std::string problem;
  const std::string dataRoot = findDataRoot({executableDir(), opts_.assetsDir, "--assets", std::getenv("SANDTOMB_DATA")},
                                            {kFontFile, kFirstLevelFile}, problem);
  if (dataRoot.empty()) {
    error = "cannot find the game's data: " + problem + "; name its folder with --assets DIR or SANDTOMB_DATA";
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
  std::string fontsDir = dataRoot + "/" + kFontsFolder;
  auto fontReady = std::async(std::launch::async, [this, fontsDir] { return game_.loadFonts(fontsDir); });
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
  // Closing the window is a quit like the others: it may be asked about.
  glfwSetWindowCloseCallback(window_, [](GLFWwindow* win) {
    glfwSetWindowShouldClose(win, GLFW_FALSE);
    self(win)->onClose();
  });
  glfwSetWindowFocusCallback(window_, [](GLFWwindow* win, int focused) { self(win)->onFocus(focused != 0); });
  glfwSetScrollCallback(window_, [](GLFWwindow* win, double, double) { self(win)->wake(false); });

  auto mark = [this](const char* what) {
    if (!std::getenv("SANDTOMB_TRACE_START")) return;
    std::fprintf(stderr, "start: %-10s %7.1f ms %7ld kB resident\n", what, seconds(Clock::now() - startedAt_) * 1000,
                 residentKb());
  };
  mark("window");
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  samples_ = samples;
  const bool fontsLoaded = fontReady.get();
  game_.hideTopText(opts_.hideText);
  if (!game_.initDrawing(opts_.antialias, samples, opts_.hideInterface, error) || !fontsLoaded) {
    error = "could not set up drawing (shaders or the font)";
    return false;
  }
  mark("drawing");

  store_ = openSettingsIn(dataFolder(opts_.dataDir));
  app_.verbose = opts_.verbose;
  app_.putOnClipboard = [this](const std::string& text) { glfwSetClipboardString(window_, text.c_str()); };
  app_.readClipboard = [this]() -> std::optional<std::string> {
    const char* text = glfwGetClipboardString(window_);
    if (!text) return std::nullopt;
    return std::string(text);
  };

  GameStart begin;
  begin.levelsDir = dataRoot + "/" + kLevelsFolder;
  if (haveFileLevel) {
    begin.ownLevel = fileLevel;
    begin.firstScene = kOwnLevelIndex;
  }
  if (opts_.pyramid) begin.firstScene = buildIndexOf(*opts_.pyramid, *opts_.level);
  begin.store = store_.get();
  begin.app = &app_;
  begin.mute = opts_.mute;
  begin.verbose = opts_.verbose;
  begin.scripted = opts_.frames > 0;
  if (!game_.startGame(begin, error)) return false;
  mark("scene");
  lastFrame_ = nextDeadline_ = Clock::now();
  return true;
}

void DesktopGame::keyDown(const std::string& name) {
  if (game_.input().keyDown(name) == InputEffect::ToggleFullscreen) toggleFullscreen();
}

void DesktopGame::keyUp(const std::string& name) { game_.input().keyUp(name); }

void DesktopGame::onKey(int key, int action, int mods) {
  wake(false);
  if (action == GLFW_REPEAT) return;
  // A key let go after its modifier still lets go of what it pressed.
  if (action == GLFW_RELEASE) {
    keyUp(keyName(key, 0));
    return;
  }
  std::string name = keyName(key, mods);
  if (!name.empty()) keyDown(name);
}

engine::Vec2 DesktopGame::cursorCanvas() const {
  int ww = 0, wh = 0, fw = 0, fh = 0;
  glfwGetWindowSize(window_, &ww, &wh);
  glfwGetFramebufferSize(window_, &fw, &fh);
  float sx = ww > 0 ? static_cast<float>(fw) / static_cast<float>(ww) : 1.0f;
  float sy = wh > 0 ? static_cast<float>(fh) / static_cast<float>(wh) : 1.0f;
  return CanvasFit::of(fw, fh).toCanvas(static_cast<float>(cursorX_) * sx, static_cast<float>(cursorY_) * sy, fh);
}

void DesktopGame::onMouseButton(int button, int action) {
  wake(false);
  if (button != GLFW_MOUSE_BUTTON_LEFT) return;
  engine::Vec2 p = cursorCanvas();
  if (action == GLFW_PRESS)
    game_.input().pointerDown(p);
  else if (action == GLFW_RELEASE)
    game_.input().pointerUp(p);
}

void DesktopGame::onCursor(double x, double y) {
  wake(false);
  cursorX_ = x;
  cursorY_ = y;
  game_.input().pointerMove(cursorCanvas());
}

bool DesktopGame::pollGamepads() {
  for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
    GLFWgamepadstate st;
    if (!glfwJoystickIsGamepad(jid) || !glfwGetGamepadState(jid, &st)) continue;
    PadState pad;
    for (int b = 0; b < kPadButtons; ++b) pad.buttons[b] = st.buttons[b] == GLFW_PRESS;
    pad.stickX = st.axes[GLFW_GAMEPAD_AXIS_LEFT_X];
    pad.stickY = st.axes[GLFW_GAMEPAD_AXIS_LEFT_Y];
    // The first gamepad plays.
    return gamepad_.read(pad, [this](const std::string& name, bool down) { down ? keyDown(name) : keyUp(name); });
  }
  return false;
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

engine::Screen DesktopGame::screen() {
  int fw = 0, fh = 0;
  glfwGetFramebufferSize(window_, &fw, &fh);
  float sx = 1, sy = 1;
  glfwGetWindowContentScale(window_, &sx, &sy);
  engine::Screen s;
  s.width = fw;
  s.height = fh;
  // The touch target grows with the display's density, never below 48 pixels.
  s.minTargetPixels = 48.0f * std::max(1.0f, std::max(sx, sy));
  game_.setPixelRatio(std::max(sx, sy));
  return s;
}

bool DesktopGame::writeScreenshot(const std::string& path) {
  int fw = 0, fh = 0;
  glfwGetFramebufferSize(window_, &fw, &fh);
  std::vector<std::uint8_t> px(static_cast<std::size_t>(fw) * static_cast<std::size_t>(fh) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, fw, fh, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  std::string why;
  if (!writePng(path, fw, fh, px.data(), true, &why)) {
    std::fprintf(stderr, "sandtomb: cannot write %s: %s\n", path.c_str(), why.c_str());
    return false;
  }
  return true;
}

// Scripted inputs: down on their frame, up on the next. A control named on
// the command line is pressed where the pointer would press it (one drawn
// nowhere is handed the press); one missing or covered on its frame ends
// the run, as a step of the headless runner does.
bool DesktopGame::scriptedInputs() {
  InputRouter& in = game_.input();
  for (auto& s : opts_.inputs) {
    if (s.frame != frameNo_ && s.frame + 1 != frameNo_) continue;
    const bool down = s.frame == frameNo_;
    if (!down && s.held) continue;
    if (s.isKey) {
      if (down) keyDown(s.name);
      else keyUp(s.name);
      continue;
    }
    engine::Object* o = in.controlNamed(s.name);
    if (down && (!o || (InputRouter::onScreen(*o) && !in.reachable(*o)))) {
      const std::string why = o ? in.coveredBy(*o) : "no active control named '" + s.name + "'";
      std::fprintf(stderr, "sandtomb: --press %d:%s: %s\n", s.frame, s.name.c_str(), why.c_str());
      exitCode_ = 4;
      return false;
    }
    if (o && !InputRouter::onScreen(*o)) in.deliver(*o, down);
    else if (down) in.pointerDown(InputRouter::middleOf(*o));
    else in.pointerUp(o ? InputRouter::middleOf(*o) : engine::Vec2{});
  }
  return true;
}

void DesktopGame::onClose() {
  wake(true);
  game_.requestQuit();
}

// Back in the window, the map shows what other games saved meanwhile.
void DesktopGame::onFocus(bool focused) {
  wake(false);
  if (focused && store_) store_->reload();
}

void DesktopGame::wake(bool redraw) {
  woken_ = true;
  if (redraw) mustDraw_ = true;
}

// At rest, nothing is drawn and the game waits for input, a gamepad press or
// the next timed event (with a look every few seconds all the same).
void DesktopGame::waitWhileIdle() {
  constexpr double kLookAnyway = 3.0, kGamepadPoll = 1.0 / 30;
  const double next = std::min(game_.secondsToNextEvent(), kLookAnyway);
  const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(next));
  woken_ = false;
  const bool pad = gamepadPresent();
  while (!woken_ && !glfwWindowShouldClose(window_)) {
    const double left = seconds(until - Clock::now());
    if (left <= 0) break;
    glfwWaitEventsTimeout(pad ? std::min(left, kGamepadPoll) : left);
    if (pad && pollGamepads()) break;
  }
  // The time spent waiting is made up to the game's clocks by the next frame.
  nextDeadline_ = Clock::now();
}

// A drawn frame waits for the display (the swap waits for its refresh). A
// frame that drew nothing, on a display that does not wait, or under --fps,
// sleeps until the next logic frame is due or the next frame of that rate.
void DesktopGame::pace(bool drawn) {
  auto t = Clock::now();
  if (opts_.fps > 0) {
    nextDeadline_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / opts_.fps));
    if (t - nextDeadline_ > std::chrono::milliseconds(100)) nextDeadline_ = t;
  } else {
    const double wait = drawn ? 0.0 : game_.untilNextLogicFrame();
    nextDeadline_ = t + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
  }
  if (nextDeadline_ > t) std::this_thread::sleep_until(nextDeadline_);
}

bool DesktopGame::frame() {
  if (glfwWindowShouldClose(window_)) return false;
  const bool scripted = opts_.frames > 0;
  const bool scriptPending = std::any_of(opts_.inputs.begin(), opts_.inputs.end(),
                                         [&](const ScriptedInput& in) { return in.frame + 1 >= frameNo_; });
  if (!scripted && !scriptPending && game_.atRest()) waitWhileIdle();
  ++frameNo_;
  glfwPollEvents();
  if (!scriptedInputs()) return false;
  pollGamepads();

  auto now = Clock::now();
  // Scripted runs are exactly 1/60 s a frame (1/F with --fps F), so they
  // give the same frames everywhere.
  const double elapsed = scripted ? 1.0 / (opts_.fps > 0 ? opts_.fps : 60) : seconds(now - lastFrame_);
  lastFrame_ = now;
  const bool drawn = game_.frame(elapsed, screen(), scripted || mustDraw_);
  if (drawn) mustDraw_ = false;
  if (game_.engine().quitRequested()) glfwSetWindowShouldClose(window_, GLFW_TRUE);

  bool last = scripted && frameNo_ >= opts_.frames;
  if (last && !opts_.screenshot.empty() && !writeScreenshot(opts_.screenshot)) exitCode_ = 1;
  // Frame by frame, for measuring animations from what is drawn.
  if (!last && opts_.captureFrom > 0 && frameNo_ >= opts_.captureFrom && !writeScreenshot(capturePath(opts_.screenshot, frameNo_)))
    exitCode_ = 1;
  if (drawn) glfwSwapBuffers(window_);
  // For the memory benchmark: resident memory and the heap in use every N
  // frames, and the scene, so that it can tell its rounds went where it sent them.
  static const long traceEvery = std::getenv("SANDTOMB_TRACE_MEMORY") ? std::atol(std::getenv("SANDTOMB_TRACE_MEMORY")) : 0;
  if (traceEvery > 0 && frameNo_ % traceEvery == 0)
    std::fprintf(stderr, "memory: frame %d %ld kB resident %zu heap in %s\n", frameNo_, residentKb(),
                 mallinfo2().uordblks / 1024, game_.engine().activeScene().name.c_str());
  if (frameNo_ == 1) {
    firstFrameAt_ = Clock::now();
    if (scripted)
      std::printf("first frame: %.1f ms after start (edges: %s)\n", seconds(firstFrameAt_ - startedAt_) * 1000,
                  game_.filtered() ? "filtered" : samples_ > 1 ? "multisampled" : "plain");
  }
  if (last) {
    double total = seconds(Clock::now() - firstFrameAt_);
    if (opts_.frames > 1)
      std::printf("frames: %d in %.3f s after the first: %.1f frames a second (%zu objects drawn)\n", opts_.frames - 1,
                  total, (opts_.frames - 1) / std::max(total, 1e-9), game_.objectsDrawn());
    std::fflush(stdout);
    return false;
  }
  if (!scripted) pace(drawn);
  return true;
}

}  // namespace sandtomb::frontend
