// The four steps as the board names them and as the player sees them. The
// level views show the board turned by 180 degrees: the board's Up (+z) is
// the screen's Down and the board's Left (-x) the screen's Right. The key
// map, the move letters of the headless tools and the arrows they print all
// read this one table.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace sandtomb {

struct Direction {
  char board;           // the move letter: U D L R
  const char* control;  // the control that letter presses
  char screen;          // the side of the screen the step goes towards: U D L R
};

inline constexpr std::array<Direction, 4> kDirections{{
    {'U', "ButtonUp", 'D'},
    {'D', "ButtonDown", 'U'},
    {'L', "ButtonLeft", 'R'},
    {'R', "ButtonRight", 'L'},
}};

// The control that steps towards that side of the screen, or null.
constexpr const char* controlTowardsScreen(char screen) {
  for (const Direction& d : kDirections)
    if (d.screen == screen) return d.control;
  return nullptr;
}

// The control a board letter presses: "ButtonUp" for 'U' .. "ButtonRight"
// for 'R', "ButtonStand" for 'W', "ButtonUndo" for 'Z'; null for anything else.
constexpr const char* moveControlName(char letter) {
  for (const Direction& d : kDirections)
    if (d.board == letter) return d.control;
  if (letter == 'W') return "ButtonStand";
  if (letter == 'Z') return "ButtonUndo";
  return nullptr;
}

// Move letters from the board's names to the screen's, and back. Upper-case
// letters only; everything else (W, Z, '.') is the same in both and is kept.
std::string screenMoves(std::string_view boardMoves);
std::string boardMoves(std::string_view screenMoves);

}  // namespace sandtomb
