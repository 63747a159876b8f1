// What the board assembly makes of a level: objects, names, tags, volumes,
// walls, the gate, the controls and the camera.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/ui.h"
#include "maze_fixture.h"

namespace sandtomb::test {
namespace {

// One inner wall, an open gate, a trap, a plate, a treasure, two mummies.
constexpr const char* kEverything = R"(
+-+-+-+-+-+-+-+-+
|. . . . . . 2 E|
+ + + + + + + + +
|. . . . . . .|.|
+ + + + + + + +g+
|. . . T . . . .|
+ + + + + + + + +
|. . . . . . K .|
+ + + + + + + + +
|. $ . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . 4 .|
+ + + + + + + + +
|. . . . . . . .|
+-+-+-+-+-+-+-+X+
)";

// Objects are compared in creation order. The 64 cells come first, then the other parts in a fixed
// order, with the mummies as the drawing reads.
TEST(MazeAssembly, ObjectsComeInTheAgreedOrderWithTheirNamesTagsAndVolumes) {
  // The drawing runs against the grid from side to side: its right-hand column is column 0, while
  // its top row is row 0. The E at the top right is therefore cell (0, 0), and the T at the fourth
  // place from the left is in column 7 - 3 = 4.
  Maze m(kEverything);
  std::vector<std::string> order;
  for (engine::Object* o : m.e.allObjects())
    if (!o->parent() && o->name() != "Wall") order.push_back(o->name());
  // This has to stop the test when cells are missing, because the lines below index up to 63 and
  // step 64 entries in.
  ASSERT_GE(order.size(), 64u);
  EXPECT_EQ(order[0], "Block_0_0");
  EXPECT_EQ(order[1], "Block_1_0");
  // The column runs fastest, so the ninth object starts row 1.
  EXPECT_EQ(order[8], "Block_0_1");
  EXPECT_EQ(order[63], "Block_7_7");
  const std::vector<std::string> rest(order.begin() + 64, order.end());
  EXPECT_EQ(rest, (std::vector<std::string>{"Exit", "Trap", "Key", "LockDoor", "GateFrame", "Treasure", "Player",
                                            "EnemyTier2", "EnemyTier4", "LevelCanvas", "Main Camera"}));

  engine::Object& cell = m.object("Block_2_1");
  EXPECT_EQ(cell.tag(), "block");
  // Cells are 10 units wide and placed by their centres: 2 * 10 + 5 = 25 and 1 * 10 + 5 = 15.
  EXPECT_EQ(cell.position(), (engine::Vec3{25, 0, 15}));
  ASSERT_TRUE(cell.trigger());
  EXPECT_TRUE(cell.trigger()->isStatic);
  EXPECT_EQ(cell.trigger()->halfExtents, board::kCellVolume);

  engine::Object& exit = m.object("Exit");
  EXPECT_EQ(exit.tag(), "blockwin");
  // The exit cell is column 0, row 7, with its centre at z = 75; one cell further on is 85.
  EXPECT_EQ(exit.position(), (engine::Vec3{5, 0, 85})) << "the slot beyond the exit side of the exit cell";

  engine::Object& trap = m.object("Trap");
  EXPECT_EQ(trap.tag(), "trap");
  EXPECT_NE(trap.getComponent<Trap_Script>(), nullptr);
  // The sum of position and offset is checked because the volume, not the object's origin, has to
  // be centred on column 4: 4 * 10 + 5 = 45.
  EXPECT_EQ(trap.position().x + trap.trigger()->offset.x, 45.0f);
  EXPECT_EQ(trap.position().y + trap.trigger()->offset.y, 1.0f);

  engine::Object& player = m.object("Player");
  EXPECT_EQ(player.tag(), "player");
  EXPECT_EQ(player.position(), (engine::Vec3{5, 3, 5}));
  EXPECT_FALSE(player.trigger()->isStatic);
  EXPECT_NE(player.findChild("Player_Idle"), nullptr);
  EXPECT_NE(player.findChild("Player_Walking"), nullptr);

  // Mummies tag themselves at start and carry an animated model.
  engine::Object& m4 = m.object("EnemyTier4");
  EXPECT_EQ(m4.tag(), "enemytier4");
  EXPECT_NE(m.e.findObjectOfExactType<EnemyTier4>(), nullptr);
  engine::Object* model = m4.findChild("Model");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->getComponent<engine::Renderable>()->mesh, "mummy4");
  EXPECT_NE(model->getComponent<engine::Animator>(), nullptr);
}

TEST(MazeAssembly, MummiesAreFoundInTheDrawingsReadingOrderWhateverTheirKinds) {
  Maze m(R"(
+-+-+-+-+-+-+-+-+
|4 . 1 . . . . .|
+ + + + + + + + +
|. 3 . E . . . .|
+ + + + + + + + +
|2 . . 1 . . . .|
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
)");
  std::vector<int> kinds;
  for (const Mummy* mummy : findMummies(m.e)) kinds.push_back(mummy->kind().number);
  // The two mummies of kind 1 stand apart in the list, so grouping or sorting by kind would fail
  // here.
  EXPECT_EQ(kinds, (std::vector<int>{4, 1, 3, 2, 1}));
  // Each mummy is an object of a class derived from Mummy, so code that wants them all has to go
  // through findMummies.
  EXPECT_TRUE(m.e.findObjectsOfExactType<Mummy>().empty()) << "the engine's lookups match the exact class";
}

TEST(MazeAssembly, WallsAreHeldOnBothCellsAndDrawnOncePerEdge) {
  Maze m(kEverything);
  // The inner wall between columns 0 and 1 of row 1.
  EXPECT_TRUE(m.cell(0, 1).WallRight);
  // Both cells carry the flag because a mummy's decision looks only at the walls of its own cell.
  EXPECT_TRUE(m.cell(1, 1).WallLeft);
  EXPECT_FALSE(m.cell(0, 0).WallRight);

  int walls = 0;
  bool innerWallSeen = false;
  for (engine::Object* o : m.e.allObjects()) {
    if (o->name() != "Wall") continue;
    ++walls;
    // The edge between columns 0 and 1 lies at x = 10, and the middle of row 1 at z = 15.
    if (o->position() == engine::Vec3{10, 0, 15}) {
      innerWallSeen = true;
      EXPECT_EQ(o->eulerAngles().y, 90.0f) << "an edge between columns";
    }
  }
  EXPECT_TRUE(innerWallSeen);
  EXPECT_EQ(walls, 4 * 8 - 1 + 1) << "the border less the exit, and the inner wall; never the gate";

  // The gate starts open: flags clear, object down.
  EXPECT_FALSE(m.cell(0, 1).WallUp);
  EXPECT_FALSE(m.cell(0, 2).WallDown);
  EXPECT_EQ(m.gate().position(), (engine::Vec3{5, -10, 20}));
}

TEST(MazeAssembly, ControlsSitOnTheLevelCanvasWithScreenArrows) {
  Maze m(kEverything);
  engine::Object& canvas = m.object("LevelCanvas");
  EXPECT_NE(canvas.getComponent<engine::Canvas>(), nullptr);
  // Each arrow points opposite to its button's name. Up raises z, which runs down the drawing, and
  // Left lowers x, which runs to its right.
  const std::map<std::string, std::string> sprites{{"ButtonUp", "arrow_down"},   {"ButtonDown", "arrow_up"},
                                                   {"ButtonLeft", "arrow_right"}, {"ButtonRight", "arrow_left"},
                                                   {"ButtonStand", ""},           {"ButtonUndo", "undo"}};
  for (const auto& [name, sprite] : sprites) {
    SCOPED_TRACE(name);
    engine::Object& c = m.object(name);
    EXPECT_EQ(c.parent(), &canvas);
    EXPECT_NE(c.getComponent<engine::RectTransform>(), nullptr);
    EXPECT_NE(c.getComponent<engine::Button>(), nullptr);
    EXPECT_EQ(c.getComponent<engine::Image>()->sprite, sprite);
  }
  EXPECT_NE(m.object("ButtonStand").findChild("StandText")->getComponent<engine::Text>(), nullptr);
  EXPECT_EQ(m.object("ButtonStand").getComponent<engine::RectTransform>()->sizeDelta, (engine::Vec2{150, 100}));
  EXPECT_EQ(m.object("ButtonUndo").getComponent<engine::RectTransform>()->sizeDelta, (engine::Vec2{150, 100}));

  engine::Camera* cam = engine::mainCamera(m.e);
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->object().name(), "Main Camera");
  // The board is 8 cells of 10 units, so x = 40 and z = 40 put the camera over its middle.
  EXPECT_EQ(cam->object().position(), (engine::Vec3{40, 60, 40}));
}

}  // namespace
}  // namespace sandtomb::test
