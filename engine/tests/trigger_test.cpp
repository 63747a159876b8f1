/*
 * Checks when trigger boxes begin and end contact as objects move, are switched off or are
 * destroyed. The fixture builds a row of static cells and one moving box, then runs a frame, so
 * each test starts with the box already in contact with cell0. Tests change the scene, run a frame
 * and compare the logged events or query the engine directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

using namespace engine;

namespace {

// Events are kept in arrival order, "+" for a contact begun and "-" for one ended, so comparisons
// check order as well as content.
struct ContactLog : Component {
  std::vector<std::string> events;
  void onTriggerEnter(Object& o) override { events.push_back("+" + o.name()); }
  void onTriggerExit(Object& o) override { events.push_back("-" + o.name()); }
};

// A row of cell-sized static boxes and a small moving box, as on the board.
struct TriggerTest : ::testing::Test {
  Engine e;
  Object* mover = nullptr;
  ContactLog* log = nullptr;
  void SetUp() override {
    for (int c = 0; c < 4; ++c) {
      Object& cell = e.createObject("cell" + std::to_string(c));
      cell.setPosition({c * 10.0f + 5, 0, 5});
      cell.setTrigger({{5, 10, 5}, {}, true});
    }
    mover = &e.createObject("mover");
    mover->setPosition({5, 3, 5});
    mover->setTrigger({{2, 2, 2}, {}, false});
    log = &mover->addComponent<ContactLog>();
    e.flushCreation();
    // This frame logs "+cell0"; tests that want only later events clear the log first.
    e.frame();
  }
};

TEST_F(TriggerTest, BoxMovingAcrossARowBeginsAndEndsEachContactOnce) {
  EXPECT_EQ(log->events, (std::vector<std::string>{"+cell0"}));
  log->events.clear();
  std::vector<std::pair<int, std::string>> seen;  // units moved, event
  for (int step = 1; step <= 30; ++step) {
    mover->setPosition({5.0f + step, 3, 5});
    e.frame();
    for (auto& ev : log->events) seen.emplace_back(step, ev);
    log->events.clear();
  }
  // Interiors overlap when the centres are closer than 7 (5 + 2).
  std::vector<std::pair<int, std::string>> want{{4, "+cell1"}, {7, "-cell0"}, {14, "+cell2"},
                                                {17, "-cell1"}, {24, "+cell3"}, {27, "-cell2"}};
  EXPECT_EQ(seen, want);
}

TEST_F(TriggerTest, TouchingFacesDoNotCount) {
  mover->setPosition({12, 3, 5});  // exactly 7 from cell0's centre, 3 into cell1
  e.frame();
  EXPECT_FALSE(e.touching(*mover, *e.find("cell0")));
  EXPECT_TRUE(e.touching(*mover, *e.find("cell1")));
}

TEST_F(TriggerTest, InactiveAndDestroyedObjectsStopTouching) {
  Object* cell0 = e.find("cell0");
  log->events.clear();
  cell0->setActive(false);
  e.frame();
  EXPECT_EQ(log->events, (std::vector<std::string>{"-cell0"}));
  cell0->setActive(true);
  e.frame();
  EXPECT_EQ(log->events, (std::vector<std::string>{"-cell0", "+cell0"}));
  log->events.clear();
  e.destroy(*cell0);
  e.frame();
  EXPECT_EQ(log->events, (std::vector<std::string>{"-cell0"}));
  EXPECT_EQ(e.contactCount(), 0u);
}

TEST_F(TriggerTest, MovingBoxesTouchEachOtherAndStaticOnesDoNot) {
  Object& other = e.createObject("other");
  other.setPosition({8, 3, 5});
  other.setTrigger({{2, 2, 2}, {}, false});
  auto& otherLog = other.addComponent<ContactLog>();
  e.flushCreation();
  log->events.clear();
  e.frame();
  EXPECT_EQ(log->events, (std::vector<std::string>{"+other"}));
  // At x = 8 this box is 3 from cell0 and from the mover, but exactly 7 from cell1, so cell1 is
  // absent.
  EXPECT_EQ(otherLog.events, (std::vector<std::string>{"+cell0", "+mover"}));
  // Overlapping static cells never report each other.
  Object& extra = e.createObject("extra");
  extra.setPosition({5, 0, 5});
  extra.setTrigger({{5, 10, 5}, {}, true});
  e.frame();
  EXPECT_FALSE(e.touching(extra, *e.find("cell0")));
  EXPECT_TRUE(e.touching(extra, *mover));
}

TEST_F(TriggerTest, HeightSeparatesBoxes) {
  // The centres are 100 apart in height, far beyond the combined half-heights of 10 + 2.
  mover->setPosition({5, 100, 5});
  e.frame();
  EXPECT_EQ(e.contactCount(), 0u);
}

}  // namespace
