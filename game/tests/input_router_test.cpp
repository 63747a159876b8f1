// The router's queue of presses for the explorer's turns (played in order,
// kept until played, dropped by what ends them), swipes measured in physical
// size, and a press cancelled by sliding off its control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "game/input/input_router.h"
#include "game/ui/ui_parts.h"

namespace sandtomb {
namespace {

// The explorer's turns as the controls see them: each press starts a turn
// of `frames` frames, after which the next press is taken.
struct Turns {
  std::uint64_t readyFrom = 0;
  int frames = 10;
  bool over = false;
  std::vector<std::string> played;  // the controls pressed, in order
};

class TurnButton : public engine::Component, public TurnControl {
 public:
  Turns* turns = nullptr;
  std::uint64_t pressedOn = 0;
  void onPress() override {
    pressedOn = engine().frameCount();
    turns->played.push_back(object().name());
    turns->readyFrom = pressedOn + static_cast<std::uint64_t>(turns->frames);
  }
  bool readyForPress() const override { return engine().frameCount() >= turns->readyFrom; }
  bool turnsOver() const override { return turns->over; }
};

struct Board {
  engine::Engine e;
  InputRouter in{e};
  Turns turns;
  engine::Object& canvas = ui::makeCanvas(e, "Canvas", 0);
  TurnButton& up = add("ButtonUp", -200);
  TurnButton& stand = add("ButtonStand", 200);
  int clicks = 0;
  engine::Button& other = ui::makeButton(e, "Reset Maze", canvas, {.position = {0, 300}, .size = {200, 100}}, "",
                                         [this] { ++clicks; });

  TurnButton& add(const char* name, float x) {
    auto& b = ui::makeButton(e, name, canvas, {.position = {x, 0}, .size = {100, 100}}, "");
    auto& t = b.object().addComponent<TurnButton>();
    t.turns = &turns;
    return t;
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
  std::string played() const {
    std::string s;
    for (const std::string& n : turns.played) s += n == "ButtonUp" ? 'U' : n == "ButtonStand" ? 'W' : '?';
    return s;
  }
};

TEST(InputRouterTest, QueuesPressesInOrderAndPlaysEachAsItsTurnComesBack) {
  Board b;
  b.frames(1);
  // Quick presses, two frames apart, while each turn takes ten: the first is
  // taken at once, four wait, one more is dropped.
  for (const char* k : {"Down", "Space", "Down", "Down", "Space", "Down"}) b.key(k);  // Down presses "ButtonUp"
  EXPECT_EQ(b.in.queuedPresses(), InputRouter::kQueuedPresses);
  b.frames(60);
  EXPECT_EQ(b.played(), "UWUUW");
  EXPECT_FALSE(b.in.holding());
  // Each is pressed on the frame after its turn has come back.
  EXPECT_EQ(b.stand.pressedOn, b.up.pressedOn + static_cast<std::uint64_t>(b.turns.frames) + 1);

  // A press waits as long as the turn takes to come back.
  b.turns.readyFrom = b.e.frameCount() + 600;
  b.key("Space");
  b.frames(598);
  EXPECT_EQ(b.played(), "UWUUW");
  b.frames(3);
  EXPECT_EQ(b.played(), "UWUUWW");
}

TEST(InputRouterTest, WaitingPressesAreDroppedByWhatEndsTheirTurns) {
  enum class Ender { Panel, OtherControl, LevelOver, SceneGone };
  for (Ender ender : {Ender::Panel, Ender::OtherControl, Ender::LevelOver, Ender::SceneGone}) {
    SCOPED_TRACE(static_cast<int>(ender));
    Board b;
    b.frames(1);
    b.turns.readyFrom = 30;
    b.key("Space");
    b.key("Down");
    ASSERT_EQ(b.in.queuedPresses(), 2u);
    switch (ender) {
      case Ender::Panel: {
        engine::Object& top = ui::makeCanvas(b.e, "Top", 20);
        ui::makePanel(b.e, "GameOverPanel", top, {0, 0, 0, 0.7f});
        break;
      }
      case Ender::OtherControl:
        b.in.pointerDown(InputRouter::middleOf(b.other.object()));
        break;
      case Ender::LevelOver:
        b.turns.over = true;
        break;
      case Ender::SceneGone:
        b.e.destroy(b.stand.object());
        break;
    }
    b.frames(1);
    EXPECT_FALSE(b.in.holding());
    b.turns.over = false;
    b.frames(40);
    EXPECT_EQ(b.played(), "");
  }
}

TEST(InputRouterTest, ASwipeIsAboutFiveMillimetresAlongAnAxisWhicheverWayTheScreenIsHeld) {
  // A phone at three device pixels a CSS pixel, upright and on its side.
  for (engine::Screen screen : {engine::Screen{1170, 2532, 144}, engine::Screen{2532, 1170, 144}}) {
    SCOPED_TRACE(screen.width);
    Board b;
    b.e.ui().setScreen(screen);
    b.frames(1);
    const engine::Vec2 from = screen.toCanvas({screen.width / 2.0f, screen.height / 2.0f});
    // A stroke of so many CSS pixels (48 of them are the 9 mm touch target).
    auto stroke = [&](float cssX, float cssY) {
      const float k = 3 / screen.scale();
      return b.in.swipe(from, {from.x + cssX * k, from.y + cssY * k});
    };
    EXPECT_EQ(stroke(0, -20), InputEffect::None) << "a drifting tap, under 4 mm";
    EXPECT_EQ(stroke(24, 24), InputEffect::None) << "a diagonal";
    EXPECT_EQ(stroke(12, -30), InputEffect::Pressed) << "down the screen, a little aslant";
    b.frames(2);
    EXPECT_EQ(b.played(), "U");  // the Down arrow presses "ButtonUp", on the screen's lower side
  }
}

TEST(InputRouterTest, APointerThatSlidesOffItsControlCancelsThePress) {
  Board b;
  b.frames(1);
  const engine::Vec2 at = InputRouter::middleOf(b.other.object());
  b.in.pointerDown(at);
  b.in.pointerMove({at.x + 60, at.y});  // a drift that stays near
  b.frames(1);
  EXPECT_EQ(b.in.pointerHeld(), &b.other.object());
  b.in.pointerMove({at.x + 400, at.y});
  EXPECT_EQ(b.in.pointerHeld(), nullptr);
  b.frames(1);
  b.in.pointerUp({at.x + 400, at.y});
  b.frames(2);
  EXPECT_EQ(b.clicks, 0);
  EXPECT_FALSE(b.other.isPressed());
  // A press that waits for the turn is taken back the same way.
  b.turns.readyFrom = 20;
  const engine::Vec2 stand = InputRouter::middleOf(b.stand.object());
  EXPECT_EQ(b.in.pointerDown(stand), InputEffect::Held);
  b.in.pointerMove({stand.x, stand.y + 300});
  b.in.pointerUp({stand.x, stand.y + 300});
  b.frames(30);
  EXPECT_EQ(b.played(), "");
  // Lifted where it went down, it clicks.
  b.in.pointerDown(at);
  b.frames(1);
  b.in.pointerUp(at);
  b.frames(1);
  EXPECT_EQ(b.clicks, 1);
}

}  // namespace
}  // namespace sandtomb
