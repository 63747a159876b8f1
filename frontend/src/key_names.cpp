/*
 * Translates key codes, pad buttons and stick positions into key names, with an empty string for
 * no name. The translating functions keep no state; GamepadKeys remembers the last reading, passes
 * its held direction back to stickDirection and reports only differences.
 */
#include "key_names.h"

#include <cmath>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace sandtomb::frontend {

std::string keyName(int key, int mods) {
  bool ctrl = (mods & GLFW_MOD_CONTROL) != 0;
  bool alt = (mods & GLFW_MOD_ALT) != 0;
  bool shift = (mods & GLFW_MOD_SHIFT) != 0;
  // Tested before plain Ctrl+Z, which would match this press too.
  if (ctrl && shift && key == GLFW_KEY_Z) return "Ctrl+Shift+Z";
  if (ctrl && key == GLFW_KEY_Z) return "Ctrl+Z";
  if (ctrl && key == GLFW_KEY_Y) return "Ctrl+Y";
  if (ctrl && key == GLFW_KEY_Q) return "Ctrl+Q";
  if (alt && (key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER)) return "Alt+Enter";
  // Any other Ctrl or Alt combination stops here, so Ctrl+R does not act as R; Shift alone is
  // ignored.
  if (ctrl || alt) return {};
  switch (key) {
    case GLFW_KEY_UP: return "Up";
    case GLFW_KEY_DOWN: return "Down";
    case GLFW_KEY_LEFT: return "Left";
    case GLFW_KEY_RIGHT: return "Right";
    case GLFW_KEY_W: return "W";
    case GLFW_KEY_A: return "A";
    case GLFW_KEY_S: return "S";
    case GLFW_KEY_D: return "D";
    case GLFW_KEY_SPACE: return "Space";
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER: return "Enter";
    case GLFW_KEY_PERIOD:
    case GLFW_KEY_KP_DECIMAL: return "Period";
    case GLFW_KEY_Z: return "Z";
    case GLFW_KEY_U: return "U";
    case GLFW_KEY_Y: return "Y";
    case GLFW_KEY_H: return "H";
    case GLFW_KEY_TAB: return "Tab";
    case GLFW_KEY_P: return "P";
    case GLFW_KEY_N: return "N";
    case GLFW_KEY_F: return "F";
    case GLFW_KEY_BACKSPACE: return "Backspace";
    case GLFW_KEY_R: return "R";
    case GLFW_KEY_V: return "V";
    case GLFW_KEY_ESCAPE: return "Escape";
    case GLFW_KEY_F11: return "F11";
    default: return {};
  }
}

std::string gamepadButtonName(int b) {
  switch (b) {
    case kPadDpadUp: return "PadUp";
    case kPadDpadDown: return "PadDown";
    case kPadDpadLeft: return "PadLeft";
    case kPadDpadRight: return "PadRight";
    case kPadA: return "PadA";
    case kPadB: return "PadB";
    case kPadX: return "PadX";
    case kPadY: return "PadY";
    case kPadStart: return "PadStart";
    case kPadBack: return "PadBack";
    case kPadLeftBumper: return "PadLeftBumper";
    case kPadRightBumper: return "PadRightBumper";
    default: return {};
  }
}

std::string stickDirection(float x, float y, const std::string& wasName) {
  constexpr float kOn = 0.6f, kOff = 0.3f;
  float mag = std::max(std::fabs(x), std::fabs(y));
  // A held direction outlasts a swing to another side: after "PadRight", the stick must drop to
  // 0.3 or less on both axes before a new direction can start, which then needs 0.6.
  if (!wasName.empty() && mag > kOff) return wasName;
  if (mag < kOn) return {};
  // An exact diagonal counts as vertical: 0.7, 0.7 gives "PadDown".
  if (std::fabs(x) > std::fabs(y)) return x > 0 ? "PadRight" : "PadLeft";
  return y > 0 ? "PadDown" : "PadUp";
}

// A default PadState releases everything still held, since each difference from the last reading
// is reported.
bool GamepadKeys::read(const PadState& pad, const KeyChange& key) {
  bool changed = false;
  for (int b = 0; b < kPadButtons; ++b) {
    if (pad.buttons[b] == down_[b]) continue;
    down_[b] = pad.buttons[b];
    changed = true;
    if (const std::string name = gamepadButtonName(b); !name.empty()) key(name, down_[b]);
  }
  const std::string dir = stickDirection(pad.stickX, pad.stickY, stick_);
  if (dir != stick_) {
    changed = true;
    // The old direction is released before a new one is pressed, and stick_ changes only after
    // both calls because the first passes it by reference.
    if (!stick_.empty()) key(stick_, false);
    if (!dir.empty()) key(dir, true);
    stick_ = dir;
  }
  return changed;
}

}  // namespace sandtomb::frontend
