// A level drawn in a test, as a level file draws it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "levelfile/level_file.h"

namespace sandtomb::solver {

inline LevelDesc levelOf(const std::string& drawing) {
  LevelLoad l = parseLevel(drawing, "fixture");
  EXPECT_TRUE(l) << l.error;
  return l ? *l.level : LevelDesc{};
}

}  // namespace sandtomb::solver
