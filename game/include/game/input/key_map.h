// What a key or gamepad button does in the game, shared by the desktop front
// end and the headless runner. Each direction key presses the control that
// steps towards its side of the screen (game/input/directions.h): the Down
// arrow presses "ButtonUp", the Left arrow "ButtonRight".
#pragma once

#include <string>
#include <string_view>

namespace sandtomb {

struct KeyAction {
  enum class Kind { None, PressControl, EngineKey, Quit, ToggleFullscreen } kind = Kind::None;
  std::string target;  // the control's object name, or the engine key's name
};

// Key names: "Up", "Down", "Left", "Right", "W", "A", "S", "D", "Space",
// "Enter", "Period", "Z", "U", "Backspace", "Ctrl+Z", "R", "Escape", "F11",
// "Alt+Enter", "Ctrl+Q"; gamepad buttons: "PadUp", "PadDown", "PadLeft",
// "PadRight", "PadA", "PadB", "PadY", "PadStart".
KeyAction keyAction(std::string_view key);

}  // namespace sandtomb
