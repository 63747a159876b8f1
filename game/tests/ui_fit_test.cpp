// A group fitted to the window is fitted again when what decides its fit
// changes: the window's size, a control inside it shown or hidden, the group
// itself shown again after a change it missed. Each case must end where a
// group built for the final state from the start stands.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "game/ui/ui_parts.h"

namespace sandtomb {
namespace {

const engine::Screen kDesktop{1280, 720};
// A phone on its side, three device pixels to a CSS pixel.
const engine::Screen kPhoneOnItsSide{1992, 1170, 144};

// A window-filling canvas with a fitted group of two buttons: a low one,
// which the group must grow for to make it a touch target, and a tall one.
struct Panel {
  engine::Engine e;
  engine::Object* group = nullptr;
  engine::Object* low = nullptr;
  engine::Object* tall = nullptr;

  Panel(engine::Screen screen, bool lowShown) {
    e.ui().setScreen(screen);
    engine::Object& canvas = ui::makeCanvas(e, "Canvas", 0, ui::CanvasArea::Window);
    group = &ui::makeElement(e, "Group", canvas, {0.5f, 0.5f}, {0, 200}, {700, 400});
    ui::fitToWindow(*group, {800, 1080});
    low = &ui::makeButton(e, "Low", *group, {.position = {0, 100}, .size = {300, 40}}, "Low").object();
    tall = &ui::makeButton(e, "Tall", *group, {.position = {0, -100}, .size = {300, 120}}, "Tall").object();
    low->setActive(lowShown);
    e.frame();
  }
  float scale() const { return group->localScale().x; }
  engine::Rect tallRect() const { return tall->getComponent<engine::RectTransform>()->canvasRect(); }
};

std::string sizeOf(const engine::Screen& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

TEST(FitToWindow, FitsAgainWhenTheWindowOrWhatItHoldsChanges) {
  const struct {
    engine::Screen from;
    bool lowFrom;
    engine::Screen to;
    bool lowTo;
    bool groupAwayMeanwhile;  // the group is hidden while the change happens
  } cases[] = {
      {kDesktop, true, kDesktop, false, false},                // the low button hidden: less growth
      {kDesktop, false, kDesktop, true, false},                // and shown again
      {kPhoneOnItsSide, true, kPhoneOnItsSide, false, false},
      {kDesktop, true, kPhoneOnItsSide, true, false},          // the window turned
      {kPhoneOnItsSide, false, kDesktop, false, false},
      {kPhoneOnItsSide, true, kDesktop, false, false},         // both at once
      {kDesktop, true, kPhoneOnItsSide, false, true},          // while the group was away
  };
  for (const auto& c : cases) {
    const std::string where = sizeOf(c.from) + (c.lowFrom ? " with" : " without") + " the low button to " +
                              sizeOf(c.to) + (c.lowTo ? " with it" : " without it") +
                              (c.groupAwayMeanwhile ? ", the group hidden meanwhile" : "");
    Panel changed(c.from, c.lowFrom);
    const float before = changed.scale();
    if (c.groupAwayMeanwhile) {
      changed.group->setActive(false);
      changed.e.frame();
    }
    changed.e.ui().setScreen(c.to);
    changed.low->setActive(c.lowTo);
    changed.e.frame();
    if (c.groupAwayMeanwhile) {
      changed.group->setActive(true);
      changed.e.frame();
    }
    const Panel fresh(c.to, c.lowTo);
    EXPECT_NE(before, fresh.scale()) << where << ": a case that changes nothing proves nothing";
    EXPECT_FLOAT_EQ(changed.scale(), fresh.scale()) << where;
    const engine::Rect a = changed.tallRect(), b = fresh.tallRect();
    EXPECT_NEAR(a.x, b.x, 0.01f) << where;
    EXPECT_NEAR(a.y, b.y, 0.01f) << where;
    EXPECT_NEAR(a.w, b.w, 0.01f) << where;
  }
}

}  // namespace
}  // namespace sandtomb
