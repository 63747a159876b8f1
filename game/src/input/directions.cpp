#include "game/input/directions.h"

namespace sandtomb {

namespace {

// Each direction's letter on one side, turned into its letter on the other.
std::string turned(std::string_view moves, char Direction::*from, char Direction::*to) {
  std::string out(moves);
  for (char& c : out)
    for (const Direction& d : kDirections)
      if (c == d.*from) {
        c = d.*to;
        break;
      }
  return out;
}

}  // namespace

std::string screenMoves(std::string_view boardMoves) { return turned(boardMoves, &Direction::board, &Direction::screen); }
std::string boardMoves(std::string_view screenMoves) { return turned(screenMoves, &Direction::screen, &Direction::board); }

}  // namespace sandtomb
