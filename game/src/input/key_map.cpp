/*
 * Turns the name of a key or pad button into a description of what it does, using one fixed table.
 * keyAction() looks a name up there; rows built by press() name up to three controls and may add a
 * KeyNav step, while the last rows navigate, toggle fullscreen or quit without naming a control.
 * Nothing is pressed here: the caller gets a KeyAction and has to act on it.
 */
#include "game/input/key_map.h"

#include <utility>

#include "game/input/directions.h"

namespace sandtomb {

namespace {

using K = KeyAction::Kind;
using N = KeyNav;

// Evaluated at compile time for the table, so the views there point at constants that live as long
// as the program.
constexpr KeyAction press(std::string_view a, N nav = N::None, std::string_view b = {}, std::string_view c = {}) {
  return {K::PressControl, {a, b, c}, nav};
}

// The outcome panels' own undo, restart and hint come after the level's.
constexpr std::string_view kUndo = "ButtonUndo", kLossUndo = "Undo Last Move";
constexpr std::string_view kHint = "ButtonHint", kLossHint = "Lost Hint";

// Names are matched whole, modifiers included: Z and Ctrl+Z need a row each, and a combination
// without a row finds nothing even if its plain key has one.
constexpr std::pair<std::string_view, KeyAction> kKeys[] = {
    // Each arrow steps towards its side of the screen.
    {"Up", press(controlTowardsScreen('U'), N::Up)},
    {"W", press(controlTowardsScreen('U'), N::Up)},
    {"PadUp", press(controlTowardsScreen('U'), N::Up)},
    {"Down", press(controlTowardsScreen('D'), N::Down)},
    {"S", press(controlTowardsScreen('D'), N::Down)},
    {"PadDown", press(controlTowardsScreen('D'), N::Down)},
    {"Left", press(controlTowardsScreen('L'), N::Left)},
    {"A", press(controlTowardsScreen('L'), N::Left)},
    {"PadLeft", press(controlTowardsScreen('L'), N::Left)},
    {"Right", press(controlTowardsScreen('R'), N::Right)},
    {"D", press(controlTowardsScreen('R'), N::Right)},
    {"PadRight", press(controlTowardsScreen('R'), N::Right)},
    {"Space", press("ButtonStand", N::Press)},
    {"Enter", press("ButtonStand", N::Press)},
    {"Period", press("ButtonStand")},
    {"PadA", press("ButtonStand", N::Press)},
    {"Z", press(kUndo, N::None, kLossUndo)},
    {"U", press(kUndo, N::None, kLossUndo)},
    {"Backspace", press(kUndo, N::None, kLossUndo)},
    {"Ctrl+Z", press(kUndo, N::None, kLossUndo)},
    {"PadB", press(kUndo, N::Back, kLossUndo)},
    {"Y", press("ButtonRedo")},
    {"Ctrl+Y", press("ButtonRedo")},
    {"Ctrl+Shift+Z", press("ButtonRedo")},
    {"PadRightBumper", press("ButtonRedo")},
    {"H", press(kHint, N::None, kLossHint)},
    {"PadBack", press(kHint, N::None, kLossHint)},
    {"Tab", press("ButtonThreat")},
    {"PadLeftBumper", press("ButtonThreat")},
    // A level played to be watched: pause, a step of one turn, faster.
    {"P", press("Watch Pause")},
    {"N", press("Watch Step")},
    {"F", press("Watch Speed")},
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

// Scans in table order, so if a name were listed twice the first row would win.
KeyAction keyAction(std::string_view key) {
  for (const auto& [name, action] : kKeys)
    if (name == key) return action;
  // An unlisted name is no error: it gives a default KeyAction.
  return {};
}

}  // namespace sandtomb
