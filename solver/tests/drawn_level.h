// A level drawn in a test, as a level file draws it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "levelfile/level_file.h"
#include "solver/turn_model.h"

namespace sandtomb::solver {

inline LevelDesc levelOf(const std::string& drawing) {
  LevelLoad l = parseLevel(drawing, "fixture");
  EXPECT_TRUE(l) << l.error;
  return l ? *l.level : LevelDesc{};
}

// Fixtures are drawn as the player sees them: the board turned by half a
// turn, so a step Left (-x) goes right on the drawing and Up (+z) goes down.
inline Board boardOf(const std::string& text) {
  Board b;
  EXPECT_EQ(prepareBoard(levelOf(text), b), "");
  return b;
}

// The cell at drawing line `line`, drawing column `col` (cells counted from 0).
inline int drawn(const Board& b, int line, int col) { return line * b.size + (b.size - 1 - col); }

// A kind-1 guard stands by the exit, the explorer three cells in; the wall
// beside the guard's column holds it when the explorer draws it out along
// the rows, so the way is to lead it down and come round.
inline constexpr const char* kLure =
    "+-+-+-+-+-+-+-+-+\nX1 . . . . . . .|\n+ +-+ + + + + + +\n|.|. . . . . . .|\n"
    "+ + + + + + + + +\n|.|. . . . . . .|\n+ + + +-+ + + + +\n|. . . E . . . .|\n"
    "+ + + +-+ + + + +\n|. .|. . . . . .|\n+ + + + + + + + +\n|. . . . . . . .|\n"
    "+ + + + + + + + +\n|. . . . . . . .|\n+ + + + + + + + +\n|. . . . . . . .|\n"
    "+-+-+-+-+-+-+-+-+\n";

// Two kind-2 mummies that must be brought onto one cell, which takes two
// turns of waiting, and then circled round a one-cell stub.
inline constexpr const char* kCollision =
    "+-+-+-+-+-+-+-+-+\n|. . . . . . . .|\n+ + + + + + + + +\n|. . . . . . . .|\n"
    "+ + + + + + + + +\n|. . . . . . . .|\n+ + + + + + + + +\n|. . . . . . . .|\n"
    "+ + + + + + + + +\n|. . . . 2 . . .|\n+ + + + + +-+ + +\n|. . . .|. . . .|\n"
    "+ + + + + + + + +\n|2 .|. E . . . .|\n+ + + +-+ + + + +\nX. . . . . . . .|\n"
    "+-+-+-+-+-+-+-+-+\n";

// A corridor down column 0 with a gate shut across it and a key plate on
// the way, which opens it: the plate matters (without it the way round
// column 1 is two steps longer), but the gate with its plate does not
// (with its slot open the par is the same), and the way round, ignoring
// the plate, wins.
inline constexpr const char* kPlateOnTheWay =
    "+-+-+-+-+-+-+-+-+\n|. . . . . . . E|\n+ + + + + + + + +\n|. . . . . . .|.|\n"
    "+ + + + + + + + +\n|. . . . . . .|K|\n+ + + + + + + + +\n|. . . . . . .|.|\n"
    "+ + + + + + + +G+\n|. . . . . . .|.|\n+ + + + + + + + +\n|. . . . . . .|.|\n"
    "+ + + + + + + + +\n|. . . . . . .|.|\n+ + + + + + + + +\n|. . . . . . . .|\n"
    "+-+-+-+-+-+-+-+X+\n";

}  // namespace sandtomb::solver
