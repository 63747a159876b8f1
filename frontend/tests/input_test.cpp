// Every key and gamepad button reaches the control on its side of the screen.
#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <string>
#include <vector>

#include "game/input/key_map.h"
#include "key_names.h"

namespace sandtomb::frontend {
namespace {

using Kind = KeyAction::Kind;

struct KeyCase {
  int key;
  int mods;
  const char* name;
  Kind kind;
  const char* target;
};

TEST(Input, KeysReachTheirControls) {
  const KeyCase cases[] = {
      // The board is seen turned round: the top of the screen is the board's Down.
      {GLFW_KEY_UP, 0, "Up", Kind::PressControl, "ButtonDown"},
      {GLFW_KEY_W, 0, "W", Kind::PressControl, "ButtonDown"},
      {GLFW_KEY_DOWN, 0, "Down", Kind::PressControl, "ButtonUp"},
      {GLFW_KEY_S, 0, "S", Kind::PressControl, "ButtonUp"},
      {GLFW_KEY_LEFT, 0, "Left", Kind::PressControl, "ButtonRight"},
      {GLFW_KEY_A, 0, "A", Kind::PressControl, "ButtonRight"},
      {GLFW_KEY_RIGHT, 0, "Right", Kind::PressControl, "ButtonLeft"},
      {GLFW_KEY_D, 0, "D", Kind::PressControl, "ButtonLeft"},
      {GLFW_KEY_SPACE, 0, "Space", Kind::PressControl, "ButtonStand"},
      {GLFW_KEY_ENTER, 0, "Enter", Kind::PressControl, "ButtonStand"},
      {GLFW_KEY_KP_ENTER, 0, "Enter", Kind::PressControl, "ButtonStand"},
      {GLFW_KEY_PERIOD, 0, "Period", Kind::PressControl, "ButtonStand"},
      {GLFW_KEY_Z, 0, "Z", Kind::PressControl, "ButtonUndo"},
      {GLFW_KEY_U, 0, "U", Kind::PressControl, "ButtonUndo"},
      {GLFW_KEY_BACKSPACE, 0, "Backspace", Kind::PressControl, "ButtonUndo"},
      {GLFW_KEY_Z, GLFW_MOD_CONTROL, "Ctrl+Z", Kind::PressControl, "ButtonUndo"},
      {GLFW_KEY_Y, 0, "Y", Kind::PressControl, "ButtonRedo"},
      {GLFW_KEY_Y, GLFW_MOD_CONTROL, "Ctrl+Y", Kind::PressControl, "ButtonRedo"},
      {GLFW_KEY_Z, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT, "Ctrl+Shift+Z", Kind::PressControl, "ButtonRedo"},
      {GLFW_KEY_H, 0, "H", Kind::PressControl, "ButtonHint"},
      {GLFW_KEY_TAB, 0, "Tab", Kind::PressControl, "ButtonThreat"},
      {GLFW_KEY_P, 0, "P", Kind::PressControl, "Watch Pause"},
      {GLFW_KEY_N, 0, "N", Kind::PressControl, "Watch Step"},
      {GLFW_KEY_F, 0, "F", Kind::PressControl, "Watch Speed"},
      {GLFW_KEY_R, 0, "R", Kind::PressControl, "Reset Maze"},
      {GLFW_KEY_V, 0, "V", Kind::PressControl, "ButtonCamera"},
      {GLFW_KEY_ESCAPE, 0, "Escape", Kind::Navigate, ""},
      {GLFW_KEY_F11, 0, "F11", Kind::ToggleFullscreen, ""},
      {GLFW_KEY_ENTER, GLFW_MOD_ALT, "Alt+Enter", Kind::ToggleFullscreen, ""},
      {GLFW_KEY_Q, GLFW_MOD_CONTROL, "Ctrl+Q", Kind::Quit, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = keyName(c.key, c.mods);
    EXPECT_EQ(name, c.name);
    KeyAction a = keyAction(name);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.target(), c.target);
  }
}

TEST(Input, UnusedKeysAndStrayModifiersDoNothing) {
  // Ctrl+W must not step, Q alone must not quit, Alt+Z must not undo.
  for (auto [key, mods] : {std::pair{GLFW_KEY_W, GLFW_MOD_CONTROL}, std::pair{GLFW_KEY_Q, 0},
                           std::pair{GLFW_KEY_Z, GLFW_MOD_ALT}, std::pair{GLFW_KEY_F1, 0}}) {
    EXPECT_EQ(keyAction(keyName(key, mods)).kind, Kind::None) << key << " " << mods;
  }
  // Shift and Num Lock do not get in the way.
  EXPECT_EQ(keyName(GLFW_KEY_Z, GLFW_MOD_SHIFT | GLFW_MOD_NUM_LOCK), "Z");
}

TEST(Input, GamepadButtonsReachTheirControls) {
  const std::pair<int, const char*> cases[] = {
      {GLFW_GAMEPAD_BUTTON_DPAD_UP, "ButtonDown"},    {GLFW_GAMEPAD_BUTTON_DPAD_DOWN, "ButtonUp"},
      {GLFW_GAMEPAD_BUTTON_DPAD_LEFT, "ButtonRight"}, {GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, "ButtonLeft"},
      {GLFW_GAMEPAD_BUTTON_A, "ButtonStand"},         {GLFW_GAMEPAD_BUTTON_B, "ButtonUndo"},
      {GLFW_GAMEPAD_BUTTON_Y, "Reset Maze"},         {GLFW_GAMEPAD_BUTTON_X, "ButtonCamera"},
      {GLFW_GAMEPAD_BUTTON_BACK, "ButtonHint"},      {GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER, "ButtonRedo"},
      {GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, "ButtonThreat"},
  };
  for (auto [button, target] : cases) {
    KeyAction a = keyAction(gamepadButtonName(button));
    EXPECT_EQ(a.kind, Kind::PressControl) << button;
    EXPECT_EQ(a.target(), target) << button;
  }
  EXPECT_EQ(keyAction(gamepadButtonName(GLFW_GAMEPAD_BUTTON_START)).nav, KeyNav::Back);
  EXPECT_EQ(gamepadButtonName(GLFW_GAMEPAD_BUTTON_GUIDE), "");
}

TEST(Input, StickActsLikeTheDirectionPad) {
  // GLFW's stick y grows downwards.
  EXPECT_EQ(stickDirection(0, -0.9f, ""), "PadUp");
  EXPECT_EQ(stickDirection(0, 0.9f, ""), "PadDown");
  EXPECT_EQ(stickDirection(-0.9f, 0.1f, ""), "PadLeft");
  EXPECT_EQ(stickDirection(0.8f, -0.3f, ""), "PadRight");
  EXPECT_EQ(stickDirection(0.2f, 0.1f, ""), "");
  // Held until well back in the middle, so a wobble near the edge is one press.
  EXPECT_EQ(stickDirection(0.45f, 0, "PadRight"), "PadRight");
  EXPECT_EQ(stickDirection(0.45f, 0, ""), "");
  EXPECT_EQ(stickDirection(0.1f, 0, "PadRight"), "");
}

// One gamepad read frame after frame, as both shells read theirs: each
// change becomes one key down or up, and nothing else does.
TEST(Input, AGamepadsChangesBecomeKeys) {
  struct Reading {
    const char* what;
    std::vector<int> held;  // buttons down
    float x, y;             // the left stick
    const char* keys;       // the keys that go down (+) and up (-), in order
    bool changed;           // what the reading says (a resting game wakes)
  };
  const Reading readings[] = {
      {"at rest", {}, 0, 0, "", false},
      {"A pressed", {kPadA}, 0, 0, "+PadA", true},
      {"A held", {kPadA}, 0, 0, "", false},
      {"B joins it", {kPadA, kPadB}, 0, 0, "+PadB", true},
      {"both let go", {}, 0, 0, "-PadA -PadB", true},
      {"a button the game does not use", {kPadLeftThumb}, 0, 0, "", true},
      {"the stick pushed left", {kPadLeftThumb}, -0.9f, 0, "+PadLeft", true},
      {"eased, still held", {kPadLeftThumb}, -0.4f, 0, "", false},
      {"swung down", {kPadLeftThumb}, 0, 0.9f, "", false},
      {"back in the middle", {}, 0, 0, "-PadLeft", true},
      {"straight to up", {}, 0, -0.9f, "+PadUp", true},
  };
  GamepadKeys pad;
  for (const Reading& r : readings) {
    PadState state;
    for (int b : r.held) state.buttons[b] = true;
    state.stickX = r.x;
    state.stickY = r.y;
    std::string keys;
    const bool changed = pad.read(state, [&](const std::string& name, bool down) {
      keys += (keys.empty() ? "" : " ") + std::string(down ? "+" : "-") + name;
    });
    EXPECT_EQ(keys, r.keys) << r.what;
    EXPECT_EQ(changed, r.changed) << r.what;
  }
}

}  // namespace
}  // namespace sandtomb::frontend
