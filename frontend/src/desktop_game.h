// The desktop game: one window, the engine, and what draws, plays and feeds
// it. `frame()` runs one frame, so a browser's main loop can drive it too.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "audio_player.h"
#include "desktop_application.h"
#include "engine/engine.h"
#include "game/scenes/game_host.h"
#include "options.h"
#include "post_filter.h"
#include "presentation.h"
#include "scene_renderer.h"
#include "text.h"
#include "ui_renderer.h"

struct GLFWwindow;

namespace sandtomb::desktop {

class DesktopGame {
 public:
  explicit DesktopGame(Options o);
  ~DesktopGame();
  // Opens the window and loads the first scene; false with `error` set.
  bool start(std::string& error);
  // One frame; false once the game is over.
  bool frame();
  int exitCode() const { return exitCode_; }

  // GLFW callbacks: each becomes a call of the game host's input router.
  void onKey(int key, int action, int mods);
  void onMouseButton(int button, int action);
  void onCursor(double x, double y);
  // Something happened that a frame must look at (and draw, if `redraw`).
  void wake(bool redraw);
  // Frames drawn so far (a frame at rest draws nothing).
  long framesDrawn() const { return framesDrawn_; }

 private:
  void keyDown(const std::string& name);
  void keyUp(const std::string& name);
  bool pollGamepads();  // true when a button or the stick changed
  bool gamepadPresent() const;
  engine::Screen screen() const;
  bool prepareFrame();
  void waitWhileIdle();
  void toggleFullscreen();
  void scriptedInputs();
  engine::Vec2 cursorCanvas() const;
  void render();
  bool writeScreenshot();

  Options opts_;
  GLFWwindow* window_ = nullptr;
  engine::Engine engine_;
  GameHost host_{engine_};
  std::unique_ptr<engine::FileSettingsStore> store_;
  DesktopApplication app_;
  AudioPlayer audio_;
  SceneRenderer scene_;
  TextAtlas atlas_;
  UiRenderer ui_;
  PostFilter post_;
  bool filtered_ = false;  // drawn through the edge filter
  int samples_ = 0;        // of the window's framebuffer
  bool woken_ = false, mustDraw_ = true;
  int unchangedFrames_ = 0;
  long framesDrawn_ = 0;
  static constexpr int kDefaultFrameRate = 60;
  Presentations presentations_;
  std::string stickHeld_;
  std::map<int, bool> padButtons_;
  double cursorX_ = 0, cursorY_ = 0;
  int windowedX_ = 100, windowedY_ = 100, windowedW_ = 1280, windowedH_ = 720;
  int frameNo_ = 0;
  int exitCode_ = 0;
  std::chrono::steady_clock::time_point startedAt_, lastFrame_, firstFrameAt_, nextDeadline_;
};

}  // namespace sandtomb::desktop
