// Where a pointer lands on the interface canvas, and how the win and
// game-over panels come in.
#include <gtest/gtest.h>

#include "canvas_fit.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "presentation.h"

namespace sandtomb::frontend {
namespace {

TEST(CanvasFitting, PointerLandsOnTheCanvasPoint) {
  struct Case {
    int w, h;
    float px, py;       // pointer, y down
    float cx, cy;       // canvas, y up
  };
  const Case cases[] = {
      {1920, 1080, 0, 0, 0, 1080},      // top left corner
      {1280, 720, 640, 360, 960, 540},  // the middle at two thirds
      {1280, 720, 1280, 720, 1920, 0},
      // A square window: the canvas is centred with bars above and below.
      {1000, 1000, 500, 218.75f, 960, 1080},
      {1000, 1000, 0, 781.25f, 0, 0},
      // A tall-wide window: bars at the sides.
      {3000, 1080, 540, 1080, 0, 0},
  };
  for (const auto& c : cases) {
    engine::Vec2 p = CanvasFit::of(c.w, c.h).toCanvas(c.px, c.py, c.h);
    EXPECT_NEAR(p.x, c.cx, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(p.y, c.cy, 0.01f) << c.w << "x" << c.h;
  }
}

struct Presentation : ::testing::Test {
  engine::Engine e;
  engine::Object* root = nullptr;
  engine::Animator* anim = nullptr;
  engine::Object* named = nullptr;  // named like its trigger
  engine::Object* gamePanel = nullptr;  // shown by the game itself
  Presentations pres;
  void SetUp() override {
    root = &e.createObject("GameOverManager");
    anim = &root->addComponent<engine::Animator>();
    named = &e.createObject("LevelPassed", root);
    gamePanel = &e.createObject("GameOverPanel", root);
    named->setActive(false);
    gamePanel->setActive(false);
    pres.update(e, 0.0);
  }
};

TEST_F(Presentation, PanelsComeInWhenShown) {
  EXPECT_EQ(pres.revealOf(*named, 0.0), 1.0f) << "nothing runs before a panel shows";
  anim->setTrigger("LevelPassed");
  pres.update(e, 1.0);
  EXPECT_TRUE(named->activeSelf());
  EXPECT_FALSE(anim->getTrigger("LevelPassed")) << "taken";
  EXPECT_FLOAT_EQ(pres.revealOf(*named, 1.0), 0.0f);
  EXPECT_NEAR(pres.revealOf(*named, 1.0 + Presentations::kRevealSeconds / 2), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(pres.revealOf(*named, 9.0), 1.0f);
  // Raised again every frame while the level stays won: the reveal keeps its start.
  anim->setTrigger("LevelPassed");
  pres.update(e, 1.2);
  EXPECT_NEAR(pres.revealOf(*named, 1.2), 1.2f / 0.45f - 1.0f / 0.45f, 1e-4f);

  // A panel the game shows by itself comes in the same way, children with it.
  engine::Object& button = e.createObject("Try Again", gamePanel);
  gamePanel->setActive(true);
  pres.update(e, 2.0);
  EXPECT_FLOAT_EQ(pres.revealOf(button, 2.0), 0.0f);
  EXPECT_FLOAT_EQ(pres.revealOf(button, 3.0), 1.0f);
  // Triggers without a panel of their name are left for the game.
  anim->setTrigger("GameOver");
  pres.update(e, 3.0);
  EXPECT_TRUE(anim->getTrigger("GameOver"));
}

}  // namespace
}  // namespace sandtomb::frontend
