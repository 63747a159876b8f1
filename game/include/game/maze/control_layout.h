// Where the in-level controls sit on the canvas, relative to its centre.
// The views show the board turned by 180 degrees, so the layout is mirrored
// on both axes: each direction control sits on the side of the screen its
// step moves towards (Up below the cross's centre, Left to its right).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/math.h"

namespace sandtomb {

struct ControlPlace {
  const char* name;
  float scale;
  // "Reset Maze" and "Main Menu" keep the places the scene gives them.
  std::optional<engine::Vec2> position;
};

inline constexpr std::array<ControlPlace, 8> kControlLayout{{
    {"ButtonUp", 1.5f, engine::Vec2{-710, -450}},
    {"ButtonDown", 1.5f, engine::Vec2{-710, -150}},
    {"ButtonLeft", 1.5f, engine::Vec2{-560, -300}},
    {"ButtonRight", 1.5f, engine::Vec2{-860, -300}},
    {"ButtonStand", 1.5f, engine::Vec2{650, -350}},
    {"ButtonUndo", 1.5f, engine::Vec2{650, -100}},
    {"Reset Maze", 1.3f, std::nullopt},
    {"Main Menu", 1.3f, std::nullopt},
}};

// The laid-out place of a control that has one.
constexpr engine::Vec2 controlPosition(std::string_view name) {
  for (const ControlPlace& c : kControlLayout)
    if (c.name == name && c.position) return *c.position;
  return {};
}

}  // namespace sandtomb
