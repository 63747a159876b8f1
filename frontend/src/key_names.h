// GLFW keys and gamepad buttons as the key map's names ("Up", "Ctrl+Z",
// "PadA", ...).
#pragma once

#include <functional>
#include <string>

namespace sandtomb::frontend {

// A gamepad's buttons, numbered as GLFW numbers them (the browser's GLFW
// has no gamepads: the web shell maps the Gamepad API's layout onto these).
enum PadButton : int {
  kPadA, kPadB, kPadX, kPadY, kPadLeftBumper, kPadRightBumper, kPadBack, kPadStart, kPadGuide,
  kPadLeftThumb, kPadRightThumb, kPadDpadUp, kPadDpadRight, kPadDpadDown, kPadDpadLeft, kPadButtons
};

// Empty for keys the game does not use. `mods` is GLFW's modifier mask.
std::string keyName(int glfwKey, int mods);
std::string gamepadButtonName(int padButton);

// A stick axis pair as a direction pad: "PadUp" etc. or empty when centred.
// GLFW's y axis grows downwards. `wasName` keeps a held direction until the
// stick comes back well inside the dead zone.
std::string stickDirection(float x, float y, const std::string& wasName);

// A gamepad as a platform reads it: its buttons, numbered as above, and its
// left stick (y growing downwards).
struct PadState {
  bool buttons[kPadButtons] = {};
  float stickX = 0, stickY = 0;
};

// What one gamepad presses, read a frame at a time: each button and stick
// direction that went down or came up since the last reading becomes the
// key map's name, handed to `key` with whether it is now down.
class GamepadKeys {
 public:
  using KeyChange = std::function<void(const std::string& name, bool down)>;
  // True when any button or the stick's direction changed (a button the key
  // map does not use, too: it wakes a resting game all the same).
  bool read(const PadState& pad, const KeyChange& key);

 private:
  bool down_[kPadButtons] = {};
  std::string stick_;
};

}  // namespace sandtomb::frontend
