// A level drawn in a test, assembled on its own engine and played frame by
// frame. Drawings follow the level files: the top-right cell is column 0,
// row 0; a step Up (+z) goes down the drawing and a step Left (-x) right.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "game/input/directions.h"
#include "game/maze/board.h"
#include "game/maze/controls.h"
#include "game/maze/key_plate.h"
#include "game/maze/level_assembly.h"
#include "game/maze/mummy.h"
#include "game/maze/player.h"
#include "game/maze/undo.h"
#include "levelfile/level_file.h"

namespace sandtomb::test {

// A plate right of the explorer (column 1, row 0) and a closed gate above
// column 0 between rows 1 and 2.
inline constexpr const char* kPlateAndGate = R"(
+-+-+-+-+-+-+-+-+
|. . . . . . K E|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + +G+
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+-+-+-+-+-+-+-+X+
)";

// An empty n by n board with the explorer on the cell at drawing line and
// character n | 1 (the middle) and the exit in the border on `side` of the
// drawing ('t', 'b', 'l' or 'r').
inline std::string emptyBoard(int n, char side = 'b') {
  const int size = 2 * n + 1;
  std::vector<std::string> lines(static_cast<std::size_t>(size), std::string(static_cast<std::size_t>(size), ' '));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      char& c = lines[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      const bool edgeY = y == 0 || y == size - 1, edgeX = x == 0 || x == size - 1;
      if (y % 2 == 0) c = x % 2 == 0 ? '+' : edgeY ? '-' : ' ';
      else c = x % 2 == 0 ? (edgeX ? '|' : ' ') : '.';
    }
  lines[static_cast<std::size_t>(n | 1)][static_cast<std::size_t>(n | 1)] = 'E';
  const std::size_t mid = 3, last = static_cast<std::size_t>(size - 1);
  if (side == 't') lines[0][mid] = 'X';
  if (side == 'b') lines[last][last - mid] = 'X';
  if (side == 'l') lines[last - mid][0] = 'X';
  if (side == 'r') lines[mid][last] = 'X';
  std::string out;
  for (auto& l : lines) out += l + "\n";
  return out;
}

// The drawing with `c` put at line `line`, character `col` (from 0 at the top left).
struct Put {
  int line, col;
  char c;
};
inline std::string withPieces(std::string drawing, std::initializer_list<Put> puts) {
  for (const Put& p : puts) {
    std::size_t at = 0;
    for (int i = 0; i < p.line; ++i) at = drawing.find('\n', at) + 1;
    drawing[at + static_cast<std::size_t>(p.col)] = p.c;
  }
  return drawing;
}

inline const char* controlFor(char letter) {
  const char* name = moveControlName(letter);
  return name ? name : "";
}

class Maze {
 public:
  engine::Engine e;
  LevelDesc level;

  // Parses the drawing, builds the board and runs the first frame.
  explicit Maze(std::string_view drawing) {
    LevelLoad load = parseLevel(drawing, "test.level");
    if (!load) {
      ADD_FAILURE() << load.error;
      return;
    }
    level = *load.level;
    const LevelDesc& l = level;
    e.registerScene(3, "Level 1-1", [&l](engine::Engine& en) { assembleBoard(en, l); });
    e.loadSceneNow(3);
    e.frame();
  }

  engine::Object& object(std::string_view name) {
    engine::Object* o = e.find(name);
    if (!o) throw std::runtime_error("no object " + std::string(name));
    return *o;
  }
  Player_Script& player() { return *e.findObjectOfExactType<Player_Script>(); }
  engine::Object& explorer() { return player().object(); }
  ButtonUndo& undo() { return *e.findObjectOfExactType<ButtonUndo>(); }
  Block_Script& cell(int col, int row) { return *object(cellName(col, row)).getComponent<Block_Script>(); }
  engine::Object& gate() { return object("LockDoor"); }

  // Mummies in the drawing's reading order.
  std::vector<Mummy*> mummies() { return findMummies(e); }
  Mummy& mummy(std::size_t i = 0) { return *mummies().at(i); }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) e.frame();
  }
  std::uint64_t frameNo() const { return e.frameCount(); }

  // Presses a control: the press reaches it on the next frame.
  void press(char letter) { e.pressControl(object(controlFor(letter))); }
  void release(char letter) { e.releaseControl(object(controlFor(letter))); }

  bool acceptsInput() { return player().PlayerTurn && !player().imMoving; }
  bool anyoneStepping() {
    if (player().imMoving) return true;
    for (Mummy* m : mummies())
      if (m->imMoving) return true;
    return false;
  }

  // One input as a player gives it: wait for the explorer's turn, press,
  // release on the next frame, and run until everything has come to rest.
  // Returns false when the explorer's turn does not come back.
  bool turn(char letter) {
    for (int i = 0; !acceptsInput(); ++i) {
      if (i >= 600) return false;
      e.frame();
    }
    press(letter);
    e.frame();
    release(letter);
    int quiet = 0;
    std::vector<engine::Vec3> last = positions();
    for (int spent = 1; spent < 600; ++spent) {
      e.frame();
      std::vector<engine::Vec3> now = positions();
      quiet = now == last ? quiet + 1 : 0;
      last = std::move(now);
      if (acceptsInput() && !anyoneStepping() && quiet >= 3) return true;
    }
    return acceptsInput();
  }
  bool turns(std::string_view letters) {
    for (char c : letters)
      if (!turn(c)) return false;
    return true;
  }

 private:
  std::vector<engine::Vec3> positions() {
    std::vector<engine::Vec3> v{explorer().position()};
    for (Mummy* m : mummies()) v.push_back(m->object().position());
    if (engine::Object* g = e.find("LockDoor")) v.push_back(g->position());
    return v;
  }
};

inline engine::Vec3 centre(int col, int row, float y) { return {board::cellCentre(col), y, board::cellCentre(row)}; }

}  // namespace sandtomb::test
