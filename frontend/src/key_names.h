// GLFW keys and gamepad buttons as the key map's names ("Up", "Ctrl+Z",
// "PadA", ...).
#pragma once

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

}  // namespace sandtomb::frontend
