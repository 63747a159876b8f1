// What a key or gamepad button does in the game, shared by the desktop front
// end and the headless runner. Each direction key presses the control that
// steps towards its side of the screen (game/input/directions.h): the Down
// arrow presses "ButtonUp", the Left arrow "ButtonRight".
// Where none of a key's controls can be pressed (a panel is up, or the screen
// has no such control) the key moves the focus, presses the focused control
// or goes back instead.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace sandtomb {

// What a key does among the controls of a panel or a menu screen.
enum class KeyNav { None, Up, Down, Left, Right, Press, Back };

struct KeyAction {
  enum class Kind { None, PressControl, Navigate, Quit, ToggleFullscreen } kind = Kind::None;
  // The controls the key presses, by object name, the first one the pointer
  // could press: "ButtonUndo", then the loss panel's "Undo Last Move".
  std::array<std::string_view, 3> targets{};
  KeyNav nav = KeyNav::None;

  std::string_view target() const { return targets[0]; }
};

// Key names: "Up", "Down", "Left", "Right", "W", "A", "S", "D", "Space",
// "Enter", "Period", "Z", "U", "Backspace", "Ctrl+Z", "Y", "Ctrl+Y",
// "Ctrl+Shift+Z", "H", "Tab", "P", "N", "F", "R", "V", "Escape", "F11", "Alt+Enter",
// "Ctrl+Q"; gamepad buttons: "PadUp", "PadDown", "PadLeft", "PadRight",
// "PadA", "PadB", "PadX", "PadY", "PadStart", "PadBack", "PadLeftBumper",
// "PadRightBumper".
KeyAction keyAction(std::string_view key);

}  // namespace sandtomb
