/*
 * Builds a level's scene from its description: the cells and walls, the things lying on them, the
 * pieces, the controls and a first camera. Cells come first, because each plate is given pointers
 * to the cells beside the gate. The names and tags set here are links the running game relies on,
 * since scripts look up "Player" or "LockDoor" by name and test tags when volumes touch. Columns
 * run along x and rows along z, and Up leads to the higher row.
 */
#include "game/maze/level_assembly.h"

#include <string>

#include "engine/components.h"
#include "engine/ui.h"
#include "game/input/directions.h"
#include "game/maze/board.h"
#include "game/maze/controls.h"
#include "game/maze/key_plate.h"
#include "game/maze/mummy.h"
#include "game/maze/player.h"
#include "game/maze/undo.h"
#include "levelfile/level_file.h"

namespace sandtomb {

// Column first, so column 3 of row 0 is "Block_3_0". Names must be unique: a mummy catches the
// explorer when both hold the same cell name.
std::string cellName(int col, int row) { return "Block_" + std::to_string(col) + "_" + std::to_string(row); }

// Larger boards need a higher camera: size 8 gives 60, 9 and 10 give 80, and 11 upwards gives 90.
float topViewHeight(int size) {
  if (size <= 8) return 60.0f;
  if (size <= 10) return 80.0f;
  return 90.0f;
}

namespace {

using engine::Object;
using engine::Vec2;
using engine::Vec3;

constexpr float kEdgeBetweenRowsYaw = 0.0f;
constexpr float kEdgeBetweenColumnsYaw = 90.0f;

Vec3 centreOf(GridPos p, float y) { return {board::cellCentre(p.col), y, board::cellCentre(p.row)}; }

void addLook(Object& o, const char* mesh) { o.addComponent<engine::Renderable>().mesh = mesh; }

// Midpoint of the edge on side `d` of cell `p`, and the yaw of a wall there.
Vec3 edgeMidpoint(GridPos p, Dir d) { return centreOf(p, 0) + board::stepVector(d) * (board::kCellPitch / 2.0f); }
float edgeYaw(Dir d) { return d == Dir::Up || d == Dir::Down ? kEdgeBetweenRowsYaw : kEdgeBetweenColumnsYaw; }

// The gate is described once, from its lower cell, but its edge can be reached from both sides.
// With lower (2,3) and side Up, both (2,3) Up and (2,4) Down match.
bool isGateEdge(const LevelDesc& level, GridPos p, Dir d) {
  if (!level.gate) return false;
  const GateDesc& g = *level.gate;
  GridPos other = stepFrom(g.lower, g.side);
  return (p == g.lower && d == g.side) || (p == other && d == opposite(g.side));
}

void makeWall(engine::Engine& e, Vec3 at, float yaw) {
  Object& w = e.createObject("Wall");
  w.setLocalPosition(at);
  w.setLocalEulerAngles({0, yaw, 0});
  addLook(w, "wall");
}

// One decoration object per fixed wall: each cell's Down and Left sides,
// plus the Up sides of the top row and the Right sides of the last column.
void makeWalls(engine::Engine& e, const LevelDesc& level) {
  const int n = level.size;
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col) {
      const GridPos p{col, row};
      const std::uint8_t w = level.wallsAt(p);
      // A wall noted on either of the two cells is drawn, and drawn once, because an inner edge is
      // visited only from its higher cell. The gate's edge is left out, as the gate object stands
      // there.
      auto edge = [&](Dir d, std::uint8_t bit, bool neighbourHasIt) {
        if (((w & bit) || neighbourHasIt) && !isGateEdge(level, p, d)) makeWall(e, edgeMidpoint(p, d), edgeYaw(d));
      };
      edge(Dir::Down, kWallDown, row > 0 && (level.wallsAt({col, row - 1}) & kWallUp));
      edge(Dir::Left, kWallLeft, col > 0 && (level.wallsAt({col - 1, row}) & kWallRight));
      if (row == n - 1) edge(Dir::Up, kWallUp, false);
      if (col == n - 1) edge(Dir::Right, kWallRight, false);
    }
}

// The height raises the volume above the object's origin.
engine::TriggerVolume staticVolume(Vec3 half, float height = 0) { return {half, {0, height, 0}, true}; }
engine::TriggerVolume pieceVolume() { return {board::kPieceVolume, {}, false}; }

Object& makeControl(engine::Engine& e, Object& canvas, const char* name, const char* sprite, Vec2 anchor, Vec2 at,
                    Vec2 size) {
  Object& o = e.createObject(name, &canvas);
  auto& rect = o.addComponent<engine::RectTransform>();
  rect.setAnchor(anchor);
  rect.anchoredPosition = at;
  rect.sizeDelta = size;
  o.addComponent<engine::Image>().sprite = sprite;
  // The moves sound through the pieces, not as interface clicks.
  o.addComponent<engine::Button>().quiet = true;
  return o;
}

// A direction control by its board letter.
void addDirectionControl(Object& o, char board) {
  // Every letter other than U, D and L becomes a Right control.
  switch (board) {
    case 'U': o.addComponent<ButtonUp>(); break;
    case 'D': o.addComponent<ButtonDown>(); break;
    case 'L': o.addComponent<ButtonLeft>(); break;
    default: o.addComponent<ButtonRight>(); break;
  }
}

const char* arrowTowards(char screen) {
  switch (screen) {
    case 'U': return "arrow_up";
    case 'D': return "arrow_down";
    case 'L': return "arrow_left";
    default: return "arrow_right";
  }
}

// Each control's arrow points the way it moves the explorer on the screen
// (the views show the board turned by half a turn).
void makeControls(engine::Engine& e) {
  Object& canvas = e.createObject("LevelCanvas");
  canvas.addComponent<engine::RectTransform>().stretchFull();
  // The controls keep to the window's edges, around the board.
  canvas.addComponent<engine::Canvas>().fillsWindow = true;

  // The level's game-over manager lays them out around the board.
  constexpr Vec2 kCentre{0.5f, 0.5f};
  constexpr Vec2 kArrowSize{96, 96};
  // The board letter picks the behaviour and the screen letter only the picture; swapped, an arrow
  // would walk the explorer against its own direction.
  for (const Direction& d : kDirections)
    addDirectionControl(makeControl(e, canvas, d.control, arrowTowards(d.screen), kCentre, {}, kArrowSize), d.board);

  Object& stand = makeControl(e, canvas, "ButtonStand", "", kCentre, {}, kSmallControlSize);
  stand.addComponent<ButtonStand>();
  Object& label = e.createObject("StandText", &stand);
  label.addComponent<engine::RectTransform>().stretchFull();
  label.addComponent<engine::Text>();

  makeControl(e, canvas, "ButtonUndo", "undo", kCentre, {}, kSmallControlSize)
      .addComponent<ButtonUndo>();
}

}  // namespace

void assembleBoard(engine::Engine& e, const LevelDesc& level) {
  const int n = level.size;
  // Stored row by row: on a board of size 6, column 2 of row 3 is at 3 * 6 + 2 = 20.
  std::vector<Block_Script*> cells(static_cast<std::size_t>(n * n), nullptr);
  auto cellAt = [&](GridPos p) -> Block_Script* {
    // Off the board there is no cell, and Key_Script skips a null one.
    if (p.col < 0 || p.row < 0 || p.col >= n || p.row >= n) return nullptr;
    return cells[static_cast<std::size_t>(p.row * n + p.col)];
  };

  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col) {
      Object& o = e.createObject(cellName(col, row));
      o.setTag("block");
      o.setLocalPosition(centreOf({col, row}, 0));
      o.setTrigger(staticVolume(board::kCellVolume));
      auto& b = o.addComponent<Block_Script>();
      const std::uint8_t w = level.wallsAt({col, row});
      b.BlockPosX = col;
      b.BlockPosZ = row;
      // Movement reads these flags, taken from this cell's own bits, so a wall that stops pieces
      // both ways needs its bit on both cells. The drawn walls merge the two sides instead.
      b.WallUp = w & kWallUp;
      b.WallDown = w & kWallDown;
      b.WallLeft = w & kWallLeft;
      b.WallRight = w & kWallRight;
      addLook(o, "tile");
      cells[static_cast<std::size_t>(row * n + col)] = &b;
    }
  makeWalls(e, level);

  Object& exit = e.createObject("Exit");
  exit.setTag("blockwin");
  // One full cell beyond the edge: the explorer leaves the grid to reach it, so the exit cell must
  // have no wall on that side.
  exit.setLocalPosition(centreOf(level.exit.cell, 0) + board::stepVector(level.exit.side) * board::kCellPitch);
  exit.setTrigger(staticVolume(board::kCellVolume));
  addLook(exit, "exit");

  for (GridPos p : level.traps) {
    Object& o = e.createObject("Trap");
    o.setTag("trap");
    o.setLocalPosition(centreOf(p, 0));
    o.setTrigger(staticVolume(board::kPlateVolume, board::kPlateVolumeHeight));
    o.addComponent<Trap_Script>();
    addLook(o, "trap");
  }

  // Every plate works the same single gate, so pressing a second one toggles back what the first
  // did.
  for (GridPos p : level.keys) {
    Object& o = e.createObject("Key");
    o.setLocalPosition(centreOf(p, 0));
    o.setTrigger(staticVolume(board::kPlateVolume, board::kPlateVolumeHeight));
    auto& key = o.addComponent<Key_Script>();
    if (level.gate) {
      const GateDesc& g = *level.gate;
      Block_Script* lower = cellAt(g.lower);
      Block_Script* higher = cellAt(stepFrom(g.lower, g.side));
      // Each cell is filed under the side on which it meets the gate: for lower (2,3) and side Up,
      // the plate flips WallUp of (2,3) and WallDown of (2,4). A side other than Up is taken as
      // Right.
      if (g.side == Dir::Up) {
        key.blockWallUp = lower;
        key.blockWallDown = higher;
      } else {
        key.blockWallRight = lower;
        key.blockWallLeft = higher;
      }
    }
    // The plate's look on a model of its own, which sinks when pressed.
    addLook(e.createObject("PlateModel", &o), "key");
    Object& glow = e.createObject("PlateGlow", &o);
    // Zero scale keeps the glow out of sight until something enlarges it.
    glow.setLocalScale({0, 0, 0});
    addLook(glow, "plate_glow");
  }

  if (level.gate) {
    const GateDesc& g = *level.gate;
    Object& o = e.createObject("LockDoor");
    Vec3 at = edgeMidpoint(g.lower, g.side);
    // Only the height is set here. Whether the gate blocks at the start comes from the cells' wall
    // bits, which must agree with closedAtStart or the grate will look unlike it acts.
    at.y = g.closedAtStart ? board::kGateClosed : board::kGateOpen;
    o.setLocalPosition(at);
    o.setLocalEulerAngles({0, edgeYaw(g.side), 0});
    addLook(o, "gate");
    // The posts and the slot stay when the grate is down.
    Object& frame = e.createObject("GateFrame");
    frame.setLocalPosition(edgeMidpoint(g.lower, g.side));
    frame.setLocalEulerAngles({0, edgeYaw(g.side), 0});
    addLook(frame, "gate_frame");
  }

  // Unlike traps and plates, a treasure gets no trigger volume here.
  for (GridPos p : level.treasures) {
    Object& o = e.createObject("Treasure");
    o.setLocalPosition(centreOf(p, 0));
    o.addComponent<Treasure_Script>();
    addLook(o, "treasure");
  }

  Object& player = e.createObject("Player");
  player.setTag("player");
  // Plates compare the explorer's height with kExplorerRest for equality, so it has to start at
  // exactly this value.
  player.setLocalPosition(centreOf(level.explorer, board::kExplorerRest));
  player.setTrigger(pieceVolume());
  player.addComponent<Player_Script>();
  addLook(e.createObject("Player_Idle", &player), "explorer_idle");
  // On the floor around the explorer; shown while it may move.
  Object& ring = e.createObject("TurnRing", &player);
  // The offset cancels the explorer's resting height, which puts the ring at height 0.
  ring.setLocalPosition({0, -board::kExplorerRest, 0});
  ring.setLocalScale({0, 0, 0});
  addLook(ring, "turn_ring");
  Object& walking = e.createObject("Player_Walking", &player);
  walking.setLocalScale({0, 0, 0});
  addLook(walking, "explorer_walking");

  for (const MummyDesc& m : level.mummies) {
    // Kinds count from 1 and the table from 0, so kind 3 reads entry 2. A kind outside 1 to 4,
    // such as 0 or 7, falls back to kind 1.
    const MummyKind& kind = kMummyKinds[(m.kind >= 1 && m.kind <= 4 ? m.kind : 1) - 1];
    // The walking sounds find mummies by this name. No tag is set here, because Mummy::start()
    // applies the one of its kind.
    Object& o = e.createObject("EnemyTier" + std::to_string(kind.number));
    o.setLocalPosition(centreOf(m.pos, board::kMummyRest));
    o.setTrigger(pieceVolume());
    addMummy(o, kind.number);
    Object& model = e.createObject("Model", &o);
    addLook(model, kind.model);
    model.addComponent<engine::Animator>();
  }

  makeControls(e);

  // Seen from above, turned by 180 degrees, until the level flow puts its own
  // camera in place.
  Object& camera = e.createObject("Main Camera");
  camera.setTag("MainCamera");
  // The board is square, so one middle value serves for both x and z.
  const float middle = static_cast<float>(n * board::kCellPitch) / 2.0f;
  camera.setLocalPosition({middle, topViewHeight(n), middle});
  camera.setLocalEulerAngles({90, 180, 0});
  // The pitch given here is the camera's own 90 degrees from the line above; change the two
  // together.
  camera.addComponent<engine::Camera>().pullBack = pullBackAtPitch(90);
}

}  // namespace sandtomb
