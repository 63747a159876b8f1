#include "game/input/key_map.h"

#include <array>
#include <utility>

#include "game/input/directions.h"

namespace sandtomb {

KeyAction keyAction(std::string_view key) {
  using K = KeyAction::Kind;
  static const std::array<std::pair<std::string_view, KeyAction>, 28> table{{
      // Each arrow steps towards its side of the screen.
      {"Up", {K::PressControl, controlTowardsScreen('U')}},
      {"W", {K::PressControl, controlTowardsScreen('U')}},
      {"PadUp", {K::PressControl, controlTowardsScreen('U')}},
      {"Down", {K::PressControl, controlTowardsScreen('D')}},
      {"S", {K::PressControl, controlTowardsScreen('D')}},
      {"PadDown", {K::PressControl, controlTowardsScreen('D')}},
      {"Left", {K::PressControl, controlTowardsScreen('L')}},
      {"A", {K::PressControl, controlTowardsScreen('L')}},
      {"PadLeft", {K::PressControl, controlTowardsScreen('L')}},
      {"Right", {K::PressControl, controlTowardsScreen('R')}},
      {"D", {K::PressControl, controlTowardsScreen('R')}},
      {"PadRight", {K::PressControl, controlTowardsScreen('R')}},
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
