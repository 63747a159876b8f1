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

}  // namespace sandtomb::solver
