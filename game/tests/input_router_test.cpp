// The router's held press: one deep, the newest wins, pressed when the turn
// comes back within 0.6 s, dropped when later or when a panel comes up.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/ui.h"
#include "game/input/input_router.h"
#include "game/ui/ui_parts.h"

namespace sandtomb {
namespace {

// A control of the explorer's turn that becomes ready on a given frame.
class TurnButton : public engine::Component, public TurnControl {
 public:
  std::uint64_t readyFrom = 0;
  int presses = 0;
  std::uint64_t pressedOn = 0;
  void onPress() override {
    ++presses;
    pressedOn = engine().frameCount();
  }
  bool readyForPress() const override { return engine().frameCount() >= readyFrom; }
};

struct Board {
  engine::Engine e;
  InputRouter in{e};
  engine::Object& canvas = ui::makeCanvas(e, "Canvas", 0);
  TurnButton& up = add("ButtonUp", -200);
  TurnButton& stand = add("ButtonStand", 200);

  TurnButton& add(const char* name, float x) {
    auto& b = ui::makeButton(e, name, canvas, {.position = {x, 0}, .size = {100, 100}}, "");
    return b.object().addComponent<TurnButton>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      in.beforeFrame();
      e.frame();
    }
  }
  void key(const char* name) {
    in.keyDown(name);
    frames(1);
    in.keyUp(name);
  }
};

TEST(InputRouterTest, HoldsOnePressForTheTurnWithinItsTime) {
  struct Case {
    std::uint64_t readyOn;  // frame on which the turn comes back
    int presses;
  };
  // 0.6 s are 36 frames of 1/60 s.
  for (Case c : {Case{10, 1}, Case{36, 1}, Case{40, 0}}) {
    SCOPED_TRACE(c.readyOn);
    Board b;
    b.frames(1);
    b.stand.readyFrom = c.readyOn;
    EXPECT_EQ(b.in.keyDown("Space"), InputEffect::Held);
    b.in.keyUp("Space");
    b.frames(60);
    EXPECT_EQ(b.stand.presses, c.presses);
    if (c.presses) {
      EXPECT_EQ(b.stand.pressedOn, c.readyOn + 1) << "pressed as soon as the turn is back";
    }
    EXPECT_FALSE(b.in.holding());
  }
}

TEST(InputRouterTest, ANewerPressReplacesTheHeldOne) {
  Board b;
  b.frames(1);
  b.up.readyFrom = b.stand.readyFrom = 20;
  b.key("Down");  // the Down arrow presses "ButtonUp"
  b.key("Space");
  b.frames(30);
  EXPECT_EQ(b.up.presses, 0);
  EXPECT_EQ(b.stand.presses, 1);
  // Once the turn is there, presses go straight through.
  b.key("Down");
  EXPECT_EQ(b.up.presses, 1);
}

TEST(InputRouterTest, ASwipePressesTheControlOnThatSideOfTheScreen) {
  Board b;
  b.frames(1);
  // A stroke down the screen is the Down arrow: "ButtonUp", on the screen's lower side.
  EXPECT_EQ(b.in.swipe({900, 700}, {920, 500}), InputEffect::Pressed);
  EXPECT_EQ(b.in.swipe({900, 700}, {930, 680}), InputEffect::None) << "too short";
  b.frames(2);
  EXPECT_EQ(b.up.presses, 1);
}

TEST(InputRouterTest, APanelComingUpDropsTheHeldPress) {
  Board b;
  b.frames(1);
  b.stand.readyFrom = 20;
  b.key("Space");
  engine::Object& top = ui::makeCanvas(b.e, "Top", 20);
  ui::makePanel(b.e, "GameOverPanel", top, {0, 0, 0, 0.7f});
  b.frames(30);
  EXPECT_EQ(b.stand.presses, 0);
  EXPECT_FALSE(b.in.holding());
  // The pointer is stopped there too.
  EXPECT_EQ(b.in.pointerDown(InputRouter::middleOf(b.stand.object())), InputEffect::None);
}

}  // namespace
}  // namespace sandtomb
