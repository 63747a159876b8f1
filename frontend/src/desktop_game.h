// The desktop shell: a GLFW window (full screen, gamepads, the desktop's link
// opener, quit) around the shared front end; `main` owns the loop.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "desktop_application.h"
#include "frontend_host.h"
#include "key_names.h"
#include "options.h"

struct GLFWwindow;

namespace sandtomb::frontend {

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
  void onClose();
  void onFocus(bool focused);
  // Something happened that a frame must look at (and draw, if `redraw`).
  void wake(bool redraw);
  // Frames drawn so far (a frame at rest draws nothing).
  long framesDrawn() const { return game_.framesDrawn(); }

 private:
  void keyDown(const std::string& name);
  void keyUp(const std::string& name);
  bool pollGamepads();  // true when a button or the stick changed
  bool gamepadPresent() const;
  engine::Screen screen();
  void waitWhileIdle();
  void pace(bool drawn);
  void toggleFullscreen();
  bool scriptedInputs();  // false when one could not be given
  engine::Vec2 cursorCanvas() const;
  bool writeScreenshot(const std::string& path);

  Options opts_;
  GLFWwindow* window_ = nullptr;
  // The store and the application go before the game whose engine points
  // at them, so they outlive it.
  std::unique_ptr<engine::SettingsStore> store_;
  DesktopApplication app_;
  FrontendHost game_;
  int samples_ = 0;  // of the window's framebuffer
  bool woken_ = false, mustDraw_ = true;
  GamepadKeys gamepad_;
  double cursorX_ = 0, cursorY_ = 0;
  int windowedX_ = 100, windowedY_ = 100, windowedW_ = 1280, windowedH_ = 720;
  int frameNo_ = 0;
  int exitCode_ = 0;
  std::chrono::steady_clock::time_point startedAt_, lastFrame_, firstFrameAt_, nextDeadline_;
};

}  // namespace sandtomb::frontend
