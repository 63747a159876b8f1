#include "desktop_game.h"

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

#include <cstdio>
#include <future>
#include <thread>
#include <vector>

#include "data_paths.h"
#include "engine/components.h"
#include "game/common/build_index.h"
#include "game/input/key_map.h"
#include "game/progress/progress_keys.h"
#include "game/scenes/game_scenes.h"
#include "image_util.h"
#include "key_names.h"
#include "levelfile/level_file.h"

namespace sandtomb::desktop {

namespace {
DesktopGame* self(GLFWwindow* w) { return static_cast<DesktopGame*>(glfwGetWindowUserPointer(w)); }
using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
}  // namespace

DesktopGame::DesktopGame(Options o) : opts_(std::move(o)) { startedAt_ = Clock::now(); }

DesktopGame::~DesktopGame() {
  audio_.shutdown();
  if (window_) {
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
  glfwWindowHint(GLFW_SAMPLES, opts_.frames > 0 ? 0 : 4);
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

  auto mark = [this](const char* what) {
    if (!std::getenv("SANDTOMB_TRACE_START")) return;
    long rssKb = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      long pages = 0, resident = 0;
      if (std::fscanf(f, "%ld %ld", &pages, &resident) == 2) rssKb = resident * (sysconf(_SC_PAGESIZE) / 1024);
      std::fclose(f);
    }
    std::fprintf(stderr, "start: %-10s %7.1f ms %7ld kB resident\n", what, seconds(Clock::now() - startedAt_) * 1000, rssKb);
  };
  mark("window");
  bool drawingReady = scene_.init();
  mark("3d");
  drawingReady = fontReady.get() && atlas_.upload() && drawingReady;
  mark("font");
  if (!drawingReady || !ui_.init(&atlas_)) {
    error = "could not set up drawing (shaders or the font)";
    return false;
  }

  std::string dataDir = dataFolder(opts_.dataDir);
  if (!engine::makeDirectories(dataDir)) std::fprintf(stderr, "sandtomb: cannot create %s; progress will not be kept\n", dataDir.c_str());
  store_ = std::make_unique<engine::FileSettingsStore>(settingsPath(opts_.dataDir), progress::settingsFileOptions());
  engine_.setSettings(store_.get());
  app_.verbose = opts_.verbose;
  engine_.setApplication(&app_);
  // No advert network on the desktop: the engine's own service counts the
  // game's requests and shows nothing.

  int firstScene = 0;
  std::string levels = dirExists(dataRoot + "/levels") ? dataRoot + "/levels" : defaultLevelsDir();
  registerGameScenes(engine_, levels);
  if (haveFileLevel) {
    registerOwnLevel(engine_, fileLevel);
    firstScene = kOwnLevelIndex;
  }
  if (opts_.pyramid) firstScene = buildIndexOf(*opts_.pyramid, *opts_.level);
  if (!engine_.hasScene(firstScene)) {
    error = "the game has no scene " + std::to_string(firstScene);
    return false;
  }
  mark("drawing");
  audio_.init(opts_.mute, opts_.verbose);
  audio_.prepare(engine_.audio());
  mark("sound");
  // Wherever it starts, the game is reached as from the start menu.
  host_.startAt(firstScene);
  mark("scene");
  lastFrame_ = nextDeadline_ = Clock::now();
  return true;
}

void DesktopGame::keyDown(const std::string& name) {
  if (host_.input().keyDown(name) == InputEffect::ToggleFullscreen) toggleFullscreen();
}

void DesktopGame::keyUp(const std::string& name) { host_.input().keyUp(name); }

void DesktopGame::onKey(int key, int action, int mods) {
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
  if (button != GLFW_MOUSE_BUTTON_LEFT) return;
  engine::Vec2 p = cursorCanvas();
  if (action == GLFW_PRESS)
    host_.input().pointerDown(p);
  else if (action == GLFW_RELEASE)
    host_.input().pointerUp(p);
}

void DesktopGame::onCursor(double x, double y) {
  cursorX_ = x;
  cursorY_ = y;
  host_.input().pointerMove(cursorCanvas());
}

void DesktopGame::pollGamepads() {
  for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
    GLFWgamepadstate st;
    if (!glfwJoystickIsGamepad(jid) || !glfwGetGamepadState(jid, &st)) continue;
    for (int b = 0; b <= GLFW_GAMEPAD_BUTTON_LAST; ++b) {
      bool down = st.buttons[b] == GLFW_PRESS;
      bool& was = padButtons_[jid * 64 + b];
      if (down == was) continue;
      was = down;
      std::string name = gamepadButtonName(b);
      if (name.empty()) continue;
      if (down) keyDown(name);
      else keyUp(name);
    }
    std::string dir = stickDirection(st.axes[GLFW_GAMEPAD_AXIS_LEFT_X], st.axes[GLFW_GAMEPAD_AXIS_LEFT_Y], stickHeld_);
    if (dir != stickHeld_) {
      if (!stickHeld_.empty()) keyUp(stickHeld_);
      if (!dir.empty()) keyDown(dir);
      stickHeld_ = dir;
    }
    break;  // the first gamepad plays
  }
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

void DesktopGame::render() {
  int fw = 0, fh = 0;
  glfwGetFramebufferSize(window_, &fw, &fh);
  if (fw <= 0 || fh <= 0) return;  // minimised
  scene_.draw(engine_, fw, fh);
  UiFrame uf;
  uf.pressed = host_.input().pointerHeld();
  uf.focused = host_.input().focused();
  uf.presentations = &presentations_;
  uf.now = engine_.time();
  ui_.draw(engine_, fw, fh, uf);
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

// Scripted inputs: down on their frame, up on the next. A control named on
// the command line is pressed where the pointer would press it.
void DesktopGame::scriptedInputs() {
  InputRouter& in = host_.input();
  for (auto& s : opts_.inputs) {
    if (s.frame != frameNo_ && s.frame + 1 != frameNo_) continue;
    const bool down = s.frame == frameNo_;
    if (s.isKey) {
      if (down) keyDown(s.name);
      else keyUp(s.name);
    } else if (engine::Object* o = engine_.find(s.name)) {
      const engine::Vec2 p = InputRouter::middleOf(*o);
      if (down) in.pointerDown(p);
      else in.pointerUp(p);
    }
  }
}

bool DesktopGame::frame() {
  if (glfwWindowShouldClose(window_)) return false;
  ++frameNo_;
  glfwPollEvents();
  scriptedInputs();
  pollGamepads();

  auto now = Clock::now();
  // Scripted runs are exactly 1/60 s a frame, so they give the same frames everywhere.
  double dt = opts_.frames > 0 ? 1.0 / 60.0 : std::clamp(seconds(now - lastFrame_), 0.0, 0.1);
  lastFrame_ = now;
  host_.frame(dt);
  presentations_.update(engine_, engine_.time());
  audio_.update(engine_);
  if (engine_.quitRequested()) glfwSetWindowShouldClose(window_, GLFW_TRUE);

  render();
  bool last = opts_.frames > 0 && frameNo_ >= opts_.frames;
  if (last && !opts_.screenshot.empty() && !writeScreenshot()) exitCode_ = 1;
  glfwSwapBuffers(window_);
  if (frameNo_ == 1) {
    firstFrameAt_ = Clock::now();
    if (opts_.frames > 0) std::printf("first frame: %.1f ms after start\n", seconds(firstFrameAt_ - startedAt_) * 1000);
  }
  if (last) {
    double total = seconds(Clock::now() - firstFrameAt_);
    if (opts_.frames > 1)
      std::printf("frames: %d in %.3f s after the first: %.1f frames a second (%zu objects drawn)\n", opts_.frames - 1,
                  total, (opts_.frames - 1) / std::max(total, 1e-9), scene_.lastDrawn());
    std::fflush(stdout);
    return false;
  }
  // Honour the game's frame-rate request when the display runs faster.
  int target = app_.targetFrameRate();
  if (opts_.frames == 0 && target > 0) {
    nextDeadline_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
    auto t = Clock::now();
    if (nextDeadline_ > t) std::this_thread::sleep_until(nextDeadline_);
    else if (t - nextDeadline_ > std::chrono::milliseconds(100)) nextDeadline_ = t;
  }
  return true;
}

}  // namespace sandtomb::desktop
