// The chase decision of every mummy kind, one cell and the explorer's grid
// position at a time.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "game/maze/board.h"
#include "game/maze/mummy.h"
#include "game/maze/player.h"

namespace sandtomb {
namespace {

constexpr float kStartYaw = 45;  // no facing a decision could give

// One situation for all four kinds: where the explorer is, which sides are walled, and what each
// kind must do. blockedYaw is read only where kind 3 or 4 is blocked.
struct ChaseCase {
  const char* what;
  int dx, dz;          // the explorer's column and row relative to the mummy
  const char* walls;   // walls of the mummy's cell: some of "UDLR"
  const char* expect[4];   // kinds 1 to 4: "U" "D" "L" "R", "blocked" or "nothing"
  float blockedYaw[2];     // kinds 3 and 4 after a blocked step
};

// Kinds 1 and 3 try the x axis first, kinds 2 and 4 the z axis, and the other axis is tried when
// the first is level or walled. In the first case, at (-2, 1), that gives L, U, L, U. A side
// leading away from the explorer is never taken, even if it is the only open one. When both are
// walled, at (-1, -1), kind 3 turns left to 270 and kind 4 down to 180, each along its first axis.
const ChaseCase kCases[] = {
    {"off the first axis, open towards the explorer", -2, 1, "", {"L", "U", "L", "U"}, {}},
    {"off on x, level on z, walled towards it", -3, 0, "L", {"blocked", "blocked", "blocked", "blocked"}, {270, 270}},
    {"off on z, level on x, walled towards it", 0, 2, "U", {"blocked", "blocked", "blocked", "blocked"}, {0, 0}},
    {"off on both, x walled, z open", -1, 1, "L", {"U", "U", "U", "U"}, {}},
    {"off on both, z walled, x open", -1, 1, "U", {"L", "L", "L", "L"}, {}},
    {"off on both, both sides towards it walled, open away", -1, -1, "LD",
     {"blocked", "blocked", "blocked", "blocked"}, {270, 180}},
    {"off on both, walled towards it, open on the far sides", -2, 1, "LU",
     {"blocked", "blocked", "blocked", "blocked"}, {270, 0}},
    {"level on z, open along x", 3, 0, "", {"R", "R", "R", "R"}, {}},
    {"off on both, walled only behind on x", 1, -1, "R", {"D", "D", "D", "D"}, {}},
    {"level on x, open along z", 0, -2, "LR", {"D", "D", "D", "D"}, {}},
    {"on the mummy's cell", 0, 0, "UDLR", {"nothing", "nothing", "nothing", "nothing"}, {}},
};

// Joins every flag that is set, so a decision that set two directions would give something like
// "UL" and match no expectation. Without a direction, the step count tells a blocked step from no
// step at all.
std::string chosen(const Mummy& m) {
  std::string s;
  if (m.isMoveUp) s += "U";
  if (m.isMoveDown) s += "D";
  if (m.isMoveLeft) s += "L";
  if (m.isMoveRight) s += "R";
  if (!s.empty()) return s;
  return m.StepCount == 0 ? "nothing" : "blocked";
}

TEST(MazeChase, EveryKindDecidesByItsOwnAxisOrder) {
  for (const ChaseCase& c : kCases) {
    for (int kind = 1; kind <= 4; ++kind) {
      SCOPED_TRACE(std::string(c.what) + ", kind " + std::to_string(kind));
      engine::Engine e;
      // With offsets of at most 3, a mummy at (4, 4) keeps the explorer inside the 8 by 8 grid.
      const int mx = 4, mz = 4;
      engine::Object& cellObj = e.createObject("Block_4_4");
      auto& cell = cellObj.addComponent<Block_Script>();
      cell.BlockPosX = mx;
      cell.BlockPosZ = mz;
      const std::string walls = c.walls;
      cell.WallUp = walls.find('U') != std::string::npos;
      cell.WallDown = walls.find('D') != std::string::npos;
      cell.WallLeft = walls.find('L') != std::string::npos;
      cell.WallRight = walls.find('R') != std::string::npos;

      auto& player = e.createObject("Player").addComponent<Player_Script>();
      player.PlayerPosX = mx + c.dx;
      player.PlayerPosZ = mz + c.dz;

      engine::Object& body = e.createObject("EnemyTier" + std::to_string(kind));
      body.setLocalEulerAngles({0, kStartYaw, 0});
      Mummy& m = addMummy(body, kind);
      // The links and positions are set by hand and no frame runs, so what the checks see comes
      // from Decide alone.
      m.Player = &player;
      m.blockPos = &cell;
      m.EnemyPosX = mx;
      m.EnemyPosZ = mz;

      m.Decide();

      const std::string expect = c.expect[kind - 1];
      EXPECT_EQ(chosen(m), expect);
      // The decision reads the cell's walls afresh.
      EXPECT_EQ(m.isWallUp, cell.WallUp);
      EXPECT_EQ(m.isWallLeft, cell.WallLeft);
      if (expect == "blocked") {
        EXPECT_EQ(m.StepCount, 1.0f);
        // A blocked step still uses up a step. Kinds 1 and 2 have one per turn, so Move becomes 1;
        // kinds 3 and 4 have another to come, so it stays 0.
        EXPECT_EQ(m.Move, kind <= 2 ? 1 : 0) << "a turn is complete after the kind's steps per turn";
        const float yaw = kind <= 2 ? kStartYaw : c.blockedYaw[kind - 3];
        EXPECT_EQ(body.eulerAngles().y, yaw) << "two-step kinds face the way they wanted to go";
      } else {
        // For an open side Decide only sets the direction flag; the step is not counted yet.
        EXPECT_EQ(m.StepCount, 0.0f);
        EXPECT_EQ(m.Move, 0);
        EXPECT_EQ(body.eulerAngles().y, kStartYaw) << "the decision alone never turns a mummy that steps";
      }
    }
  }
}

}  // namespace
}  // namespace sandtomb
