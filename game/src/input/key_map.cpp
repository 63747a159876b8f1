#include "game/input/key_map.h"

#include <array>
#include <utility>

namespace sandtomb {

KeyAction keyAction(std::string_view key) {
  using K = KeyAction::Kind;
  static const std::array<std::pair<std::string_view, KeyAction>, 28> table{{
      // By screen side: the screen's top is the board's -z side.
      {"Up", {K::PressControl, "ButtonDown"}},
      {"W", {K::PressControl, "ButtonDown"}},
      {"PadUp", {K::PressControl, "ButtonDown"}},
      {"Down", {K::PressControl, "ButtonUp"}},
      {"S", {K::PressControl, "ButtonUp"}},
      {"PadDown", {K::PressControl, "ButtonUp"}},
      {"Left", {K::PressControl, "ButtonRight"}},
      {"A", {K::PressControl, "ButtonRight"}},
      {"PadLeft", {K::PressControl, "ButtonRight"}},
      {"Right", {K::PressControl, "ButtonLeft"}},
      {"D", {K::PressControl, "ButtonLeft"}},
      {"PadRight", {K::PressControl, "ButtonLeft"}},
      {"Space", {K::PressControl, "ButtonStand"}},
      {"Enter", {K::PressControl, "ButtonStand"}},
      {"Period", {K::PressControl, "ButtonStand"}},
      {"PadA", {K::PressControl, "ButtonStand"}},
      {"Z", {K::PressControl, "ButtonUndo"}},
      {"U", {K::PressControl, "ButtonUndo"}},
      {"Backspace", {K::PressControl, "ButtonUndo"}},
      {"Ctrl+Z", {K::PressControl, "ButtonUndo"}},
      {"PadB", {K::PressControl, "ButtonUndo"}},
      {"R", {K::PressControl, "Reset Maze"}},
      {"PadY", {K::PressControl, "Reset Maze"}},
      {"Escape", {K::EngineKey, "Escape"}},
      {"PadStart", {K::EngineKey, "Escape"}},
      {"F11", {K::ToggleFullscreen, ""}},
      {"Alt+Enter", {K::ToggleFullscreen, ""}},
      {"Ctrl+Q", {K::Quit, ""}},
  }};
  for (auto& [name, action] : table)
    if (name == key) return action;
  return {};
}

}  // namespace sandtomb
