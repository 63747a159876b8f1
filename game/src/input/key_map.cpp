#include "game/input/key_map.h"

#include <utility>

namespace sandtomb {

namespace {

using K = KeyAction::Kind;
using N = KeyNav;

constexpr KeyAction press(std::string_view a, N nav = N::None, std::string_view b = {}, std::string_view c = {}) {
  return {K::PressControl, {a, b, c}, nav};
}

// The outcome panels' own undo and restart come after the level's.
constexpr std::string_view kUndo = "ButtonUndo", kLossUndo = "Undo Last Move";

constexpr std::pair<std::string_view, KeyAction> kKeys[] = {
    // By screen side: the screen's top is the board's -z side.
    {"Up", press("ButtonDown", N::Up)},
    {"W", press("ButtonDown", N::Up)},
    {"PadUp", press("ButtonDown", N::Up)},
    {"Down", press("ButtonUp", N::Down)},
    {"S", press("ButtonUp", N::Down)},
    {"PadDown", press("ButtonUp", N::Down)},
    {"Left", press("ButtonRight", N::Left)},
    {"A", press("ButtonRight", N::Left)},
    {"PadLeft", press("ButtonRight", N::Left)},
    {"Right", press("ButtonLeft", N::Right)},
    {"D", press("ButtonLeft", N::Right)},
    {"PadRight", press("ButtonLeft", N::Right)},
    {"Space", press("ButtonStand", N::Press)},
    {"Enter", press("ButtonStand", N::Press)},
    {"Period", press("ButtonStand")},
    {"PadA", press("ButtonStand", N::Press)},
    {"Z", press(kUndo, N::None, kLossUndo)},
    {"U", press(kUndo, N::None, kLossUndo)},
    {"Backspace", press(kUndo, N::None, kLossUndo)},
    {"Ctrl+Z", press(kUndo, N::None, kLossUndo)},
    {"PadB", press(kUndo, N::Back, kLossUndo)},
    {"R", press("Reset Maze", N::None, "Try Again", "Replay")},
    {"PadY", press("Reset Maze", N::None, "Try Again", "Replay")},
    {"V", press("ButtonCamera")},
    {"PadX", press("ButtonCamera")},
    {"Escape", {K::Navigate, {}, N::Back}},
    {"PadStart", {K::Navigate, {}, N::Back}},
    {"F11", {K::ToggleFullscreen, {}, N::None}},
    {"Alt+Enter", {K::ToggleFullscreen, {}, N::None}},
    {"Ctrl+Q", {K::Quit, {}, N::None}},
};

}  // namespace

KeyAction keyAction(std::string_view key) {
  for (const auto& [name, action] : kKeys)
    if (name == key) return action;
  return {};
}

}  // namespace sandtomb
