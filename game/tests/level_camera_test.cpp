/*
 * Checks that the camera control switches between fixed top and tilted views, and that it chooses
 * the next view by the camera's current height. CameraScene assembles the level flow for one board
 * size without building the board itself, press() works the control through the engine, and
 * expectView compares the resulting pose.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/components.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/level/camera_controls.h"
#include "game/level/level_flow.h"
#include "levelfile/level_desc.h"

namespace sandtomb {
namespace {

// A level of the given board size with everything around play, and the
// scene's first camera standing where the board assembly puts it.
struct CameraScene {
  engine::Engine e;

  explicit CameraScene(int boardSize) {
    registerLevelTemplates(e);
    e.registerScene(3, "Level 1-1", [boardSize](engine::Engine& en) {
      engine::Object& cam = en.createObject("Main Camera");
      cam.setTag("MainCamera");
      cam.addComponent<engine::Camera>();
      // For size 8 this is (40, 80, 40), while the tests expect a first view at height 60, so the
      // start of the level must have changed the view.
      cam.setPosition({5.0f * boardSize, 10.0f * boardSize, 5.0f * boardSize});
      LevelDesc level;
      level.size = boardSize;
      assembleLevelFlow(en, level);
    });
    e.loadSceneNow(3);
    e.frame();
  }
  engine::Object& camera() { return engine::mainCamera(e)->object(); }
  void press() {
    engine::Object* control = e.find("ButtonCamera");
    ASSERT_NE(control, nullptr);
    e.pressControl(*control);
    // One frame runs with the control held and one after its release, so a press takes two frames.
    e.frame();
    e.releaseControl(*control);
    e.frame();
  }
};

struct View {
  engine::Vec3 position;
  float pitch;
};

// Positions must match exactly and angles within 0.001. The caller's line goes into the trace,
// since a failure would otherwise point only in here.
void expectView(engine::Object& cam, View v, int line) {
  SCOPED_TRACE(line);
  EXPECT_EQ(cam.position(), v.position);
  EXPECT_NEAR(cam.eulerAngles().x, v.pitch, 1e-3);
  EXPECT_NEAR(cam.eulerAngles().y, 180, 1e-3);
  EXPECT_NEAR(cam.eulerAngles().z, 0, 1e-3);
}

TEST(CameraControlTest, EachBoardStartsInItsTopViewAndTogglesItsOwnPair) {
  struct Case {
    int boardSize;
    View top, tilted;
  };
  for (const Case& c : std::vector<Case>{{8, {{40, 60, 40}, 90}, {{40, 50, 70}, 65}},
                                         {10, {{50, 80, 50}, 90}, {{50, 65, 90}, 65}},
                                         {12, {{60, 90, 60}, 90}, {{60, 85, 100}, 70}}}) {
    SCOPED_TRACE(c.boardSize);
    CameraScene s(c.boardSize);
    expectView(s.camera(), c.top, __LINE__);
    s.press();
    expectView(s.camera(), c.tilted, __LINE__);
    s.press();
    expectView(s.camera(), c.top, __LINE__);
    s.press();
    expectView(s.camera(), c.tilted, __LINE__);
  }
}

TEST(CameraControlTest, EachBoardSizeGetsItsControl) {
  // The temporary scene lives until the end of the statement, so the component is still there when
  // the pointer is compared.
  EXPECT_NE(CameraScene(8).e.find("ButtonCamera")->getComponent<ButtonCamera>(), nullptr);
  EXPECT_NE(CameraScene(12).e.find("ButtonCamera")->getComponent<ButtonCamera8x8>(), nullptr);
}

TEST(CameraControlTest, AnUnknownHeightKeepsThePressLatchedUntilOneMatches) {
  CameraScene s(8);
  auto* control = s.e.find("ButtonCamera")->getComponent<ButtonCamera>();
  s.camera().setPosition({40, 60.001f, 40});  // near, but heights compare exactly
  s.press();
  s.press();
  EXPECT_TRUE(control->Pressed);
  EXPECT_EQ(s.camera().position(), (engine::Vec3{40, 60.001f, 40}));
  // Height 50 is the tilted view of the size 8 pair. No new press follows, so the switch to the
  // top view comes from the latched one.
  s.camera().setPosition({0, 50, 0});
  s.e.frame();
  EXPECT_FALSE(control->Pressed);
  expectView(s.camera(), {{40, 60, 40}, 90}, __LINE__);
  s.e.frame();
  // Two latched presses made one switch, not two.
  expectView(s.camera(), {{40, 60, 40}, 90}, __LINE__);
}

TEST(CameraControlTest, LargeBoardControlPicksItsPairByTheCurrentHeight) {
  CameraScene s(10);
  // Height 85 belongs to the tilted view of the 60/90/60 pair and 65 to that of the 50/80/50 pair,
  // so one control on a size 10 board reaches both.
  s.camera().setPosition({0, 85, 0});
  s.press();
  expectView(s.camera(), {{60, 90, 60}, 90}, __LINE__);
  s.camera().setPosition({0, 65, 0});
  s.press();
  expectView(s.camera(), {{50, 80, 50}, 90}, __LINE__);
}

}  // namespace
}  // namespace sandtomb
