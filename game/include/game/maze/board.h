// The board every piece shares: world geometry, the heights that carry state,
// the trigger volume sizes, and the small cell, trap and treasure classes.
#pragma once

#include "engine/engine.h"
#include "levelfile/level_desc.h"

namespace sandtomb {

namespace board {

// One cell is 10 world units a side; column c, row r has its centre at
// (c*10+5, r*10+5), computed in integers.
constexpr int kCellPitch = 10;
inline float cellCentre(int index) { return static_cast<float>(index * kCellPitch + kCellPitch / 2); }

// Heights compared exactly throughout play.
constexpr float kExplorerRest = 3.0f;
constexpr float kExplorerPutBack = 4.0f;  // where undo leaves the explorer
constexpr float kMummyRest = 0.0f;
constexpr float kMummyPutBack = 3.0f;     // where undo leaves a mummy
constexpr float kRemoved = 100.0f;        // a one-step mummy out of play
constexpr float kGateClosed = 0.0f;
constexpr float kGateOpen = -10.0f;

// Per-frame rates, as multiples of the fixed time step. A stepping piece
// aims 1 unit ahead every frame and moves at most its rate, so a step of one
// cell takes 10 frames only while a rate covers that unit.
constexpr float kExplorerWalkRate = 60.0f;
constexpr float kMummyWalkRate = 100.0f;
constexpr float kSinkRate = 30.0f;  // 0.6 a frame: sinking is slower than a step
constexpr float kGateStep = 1.0f;   // units a frame, not scaled
static_assert(kExplorerWalkRate * engine::Engine::kFixedDeltaTime >= 1 &&
                  kMummyWalkRate * engine::Engine::kFixedDeltaTime >= 1,
              "a step of one cell must take 10 frames");

// Trigger volumes (half-extents). A resting piece touches exactly one cell, a
// stepping piece enters the next cell 4 units out, two pieces touch within 4
// units of each other, and nothing on the board reaches a mummy at height 100.
constexpr engine::Vec3 kCellVolume{5, 10, 5};
constexpr engine::Vec3 kPieceVolume{2, 2, 2};
constexpr engine::Vec3 kPlateVolume{3, 3, 3};
constexpr float kPlateVolumeHeight = 1.0f;

// Facing (yaw, degrees) of a piece stepping each way.
inline float facingOf(Dir d) {
  switch (d) {
    case Dir::Up: return 0.0f;
    case Dir::Right: return 90.0f;
    case Dir::Down: return 180.0f;
    case Dir::Left: return 270.0f;
  }
  return 0.0f;
}

// Unit step on the board for each direction word.
inline engine::Vec3 stepVector(Dir d) {
  switch (d) {
    case Dir::Up: return {0, 0, 1};
    case Dir::Down: return {0, 0, -1};
    case Dir::Left: return {-1, 0, 0};
    case Dir::Right: return {1, 0, 0};
  }
  return {};
}

// The same point on a horizontal line through (x, y, z) with a new height.
inline engine::Vec3 atHeight(engine::Vec3 p, float y) { return {p.x, y, p.z}; }

}  // namespace board

// The cell record: grid coordinates and the walls on its four sides. Key
// plates flip the walls; pieces read them.
class Block_Script : public engine::Component {
 public:
  int BlockPosX = 0;
  int BlockPosZ = 0;
  bool WallUp = false;
  bool WallDown = false;
  bool WallLeft = false;
  bool WallRight = false;

  engine::Vec3 centre(float y) const { return {board::cellCentre(BlockPosX), y, board::cellCentre(BlockPosZ)}; }
};

// Marks a trap; the explorer's contact does the rest.
class Trap_Script : public engine::Component {};

// Decoration that spins about its vertical axis.
class Treasure_Script : public engine::Component {
 public:
  float RotationSpeed = 100.0f;

  void update() override;
};

}  // namespace sandtomb
