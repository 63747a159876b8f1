// A level as the level file describes it, in board terms (Up is +z / row + 1,
// Right is +x / column + 1). Built by the level file loader; read by the scene
// assembly, the turn model and the generator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sandtomb {

enum class Dir : std::uint8_t { Up = 0, Down = 1, Left = 2, Right = 3 };

// Wall bits of one cell, on its own four sides.
enum WallBit : std::uint8_t {
  kWallUp = 1,
  kWallDown = 2,
  kWallLeft = 4,
  kWallRight = 8,
};

struct GridPos {
  int col = 0;
  int row = 0;
  friend bool operator==(const GridPos&, const GridPos&) = default;
};

struct MummyDesc {
  int kind = 1;  // 1 to 4
  GridPos pos;
};

// The one gate of a level: the wall between `lower` and its neighbour across
// `side`, which is Up (the neighbour is row + 1) or Right (column + 1).
struct GateDesc {
  GridPos lower;
  Dir side = Dir::Up;
  bool closedAtStart = true;
};

// The exit lies outside the board, beyond `side` of the border cell `cell`.
struct ExitDesc {
  GridPos cell;
  Dir side = Dir::Up;
};

struct LevelDesc {
  std::string file;  // where it was read from, for messages
  std::string title;
  int par = 0;       // 0: none written
  bool coffin = false;
  int size = 8;      // n: the board is n by n cells

  // Wall bits per cell, index row * size + col. A closed gate is set here on
  // both of its cells; an open one is not.
  std::vector<std::uint8_t> walls;

  GridPos explorer;
  std::vector<MummyDesc> mummies;  // in the file's reading order
  std::vector<GridPos> traps;      // in reading order
  std::vector<GridPos> keys;       // in reading order
  std::vector<GridPos> treasures;  // in reading order
  std::optional<GateDesc> gate;
  ExitDesc exit;

  std::uint8_t wallsAt(GridPos p) const { return walls[static_cast<std::size_t>(p.row * size + p.col)]; }
};

}  // namespace sandtomb
