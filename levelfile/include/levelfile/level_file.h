// Level files: text drawn as the player sees the board, turned into a
// LevelDesc and back. Every malformed file is rejected with one message of
// the form "FILE:LINE:COLUMN: problem".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "levelfile/level_desc.h"

namespace sandtomb {

struct LevelLoad {
  std::optional<LevelDesc> level;
  std::string error;  // "FILE:LINE:COLUMN: problem" when level is empty
  explicit operator bool() const { return level.has_value(); }
};

// Parses the text of a level file. `fileName` is used in messages and kept in
// LevelDesc::file.
LevelLoad parseLevel(std::string_view text, const std::string& fileName);

// Reads and parses a file from disk.
LevelLoad loadLevelFile(const std::string& path);

// Writes a level back as file text that parses to the same description.
// Titles may not hold '#' (it starts a comment) or line breaks; such
// characters are dropped.
std::string writeLevel(const LevelDesc& level);

// Why `title` cannot be written into a level file as it stands (a control
// character, text that is not UTF-8, a '#'), or an empty string.
std::string titleProblem(std::string_view title);

// Board-side helpers shared by the loader, the writer and the solver.
inline GridPos stepFrom(GridPos p, Dir d) {
  switch (d) {
    case Dir::Up: return {p.col, p.row + 1};
    case Dir::Down: return {p.col, p.row - 1};
    case Dir::Left: return {p.col - 1, p.row};
    case Dir::Right: return {p.col + 1, p.row};
  }
  return p;
}
inline std::uint8_t wallBitOf(Dir d) {
  static constexpr std::uint8_t bits[4] = {kWallUp, kWallDown, kWallLeft, kWallRight};
  return bits[static_cast<int>(d)];
}
inline Dir opposite(Dir d) {
  static constexpr Dir opp[4] = {Dir::Down, Dir::Up, Dir::Right, Dir::Left};
  return opp[static_cast<int>(d)];
}

}  // namespace sandtomb
