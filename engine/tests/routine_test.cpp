/*
 * Steps an engine by hand, one frame() at a time, and counts frames to measure how long routines
 * and delayed calls wait. The fixture gives each test a fresh engine with one object, whose
 * component logs the frame number before and after a wait, so a second entry in the log means that
 * the wait is over. Some tests change the time scale on the way to tell game time from real time.
 * The last two ask the engine how long it could rest and then hand it that time without running a
 * frame.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/engine.h"

using namespace engine;

namespace {

struct Waiter : Component {
  std::vector<std::uint64_t> frames;  // frames on which a step ran
  // Leaves n + 1 entries: one before each wait and one after the last, so n = 3 started on frame 0
  // logs 0, 1, 2, 3.
  Routine everyFrame(int n) {
    for (int i = 0; i < n; ++i) {
      frames.push_back(engine().frameCount());
      co_await nextFrame();
    }
    frames.push_back(engine().frameCount());
  }
  Routine afterGameSeconds(double s) {
    frames.push_back(engine().frameCount());
    co_await waitSeconds(s);
    frames.push_back(engine().frameCount());
  }
  Routine untilRealDeadline(double s) {
    // The wait takes a point on the real-time clock, not a length, so the deadline is summed here,
    // when the routine's first step runs.
    double deadline = engine().realtimeSinceStartup() + s;
    frames.push_back(engine().frameCount());
    co_await waitRealtime(deadline);
    frames.push_back(engine().frameCount());
  }
  int invoked = 0;
  void awake() override { registerInvokable("Ping", [this] { ++invoked; }); }
};

struct RoutineTest : ::testing::Test {
  Engine e;
  Waiter* w = nullptr;
  Object* obj = nullptr;
  void SetUp() override {
    obj = &e.createObject("w");
    w = &obj->addComponent<Waiter>();
    // Carries out the pending creation without a frame, so a test starts with the frame count
    // still at 0.
    e.flushCreation();
  }
};

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOncePerFrame) {
  w->startRoutine(w->everyFrame(3));
  EXPECT_EQ(w->frames, (std::vector<std::uint64_t>{0}));
  // Two frames more than the routine needs, to show that it adds nothing once it has ended.
  for (int i = 0; i < 5; ++i) e.frame();
  EXPECT_EQ(w->frames, (std::vector<std::uint64_t>{0, 1, 2, 3}));
}

TEST_F(RoutineTest, GameSecondsStandStillWhileGameTimeIsPaused) {
  e.frame();
  w->startRoutine(w->afterGameSeconds(0.5));
  // The pause comes after the wait has begun, so the whole 0.5 s is still to pass when the scale
  // goes back to 1.
  e.setTimeScale(0);
  for (int i = 0; i < 100; ++i) e.frame();
  EXPECT_EQ(w->frames.size(), 1u);
  e.setTimeScale(1);
  int frames = 0;
  while (w->frames.size() < 2 && frames < 100) {
    e.frame();
    ++frames;
  }
  EXPECT_EQ(frames, 30);  // 0.5 s at 60 frames a second
}

TEST_F(RoutineTest, RealTimeDeadlineRunsOnWhileGameTimeIsPaused) {
  e.setTimeScale(0);
  w->startRoutine(w->untilRealDeadline(2.0));
  int frames = 0;
  while (w->frames.size() < 2 && frames < 1000) {
    e.frame();
    ++frames;
  }
  // 2.0 s at 60 frames a second is 120 frames, give or take one for rounding.
  EXPECT_NEAR(frames, 120, 1);
  EXPECT_EQ(e.time(), 0.0);
}

TEST_F(RoutineTest, RoutinesAndDelayedCallsEndWithTheirOwner) {
  w->startRoutine(w->everyFrame(1000));
  w->invoke("Ping", 0.1);
  e.frame();
  // Copied before the destroy, so that nothing below reads the component once its owner is gone.
  auto ran = w->frames.size();
  e.destroy(*obj);
  // The call was due after 0.1 s, about 6 frames, so 20 frames run well past it.
  for (int i = 0; i < 20; ++i) e.frame();
  EXPECT_TRUE(e.allObjects().empty());
  EXPECT_GE(ran, 2u);
}

TEST_F(RoutineTest, DelayedCallRunsAfterItsDelayOfGameTime) {
  w->invoke("Ping", 0.25);
  int frames = 0;
  while (w->invoked == 0 && frames < 100) {
    e.frame();
    ++frames;
  }
  EXPECT_EQ(w->invoked, 1);
  // 0.25 s at 60 frames a second; the 30 frames after it show that the call does not repeat.
  EXPECT_EQ(frames, 15);
  for (int i = 0; i < 30; ++i) e.frame();
  EXPECT_EQ(w->invoked, 1);
}

TEST_F(RoutineTest, DeactivatingTheOwnerStopsItsRoutines) {
  w->startRoutine(w->everyFrame(1000));
  e.frame();
  obj->setActive(false);
  auto n = w->frames.size();
  for (int i = 0; i < 5; ++i) e.frame();
  EXPECT_EQ(w->frames.size(), n);
}

}  // namespace

// What an idle front end waits for: the first due routine, delayed call or
// clip end, in real seconds; nothing while only input can change anything.
TEST_F(RoutineTest, TheNextEventIsTheFirstThingDue) {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  e.frame();
  EXPECT_EQ(e.secondsToNextEvent(), kNever);
  w->startRoutine(w->afterGameSeconds(2.0));
  w->startRoutine(w->untilRealDeadline(3.0));
  w->invoke("Ping", 1.5);
  EXPECT_NEAR(e.secondsToNextEvent(), 1.5, 1e-9);
  e.setTimeScale(0.5);  // game seconds pass at half speed
  // The call's 1.5 game seconds now take 3.0 real ones and the routine's 2.0 take 4.0, while the
  // real-time deadline stays 3.0 away.
  EXPECT_NEAR(e.secondsToNextEvent(), 3.0, 1e-9);
  e.setTimeScale(0);  // paused: only the real-time deadline comes
  EXPECT_NEAR(e.secondsToNextEvent(), 3.0, 1e-9);
  e.setTimeScale(1);

  auto& src = e.createObject("sound").addComponent<AudioSource>();
  EXPECT_EQ(e.secondsToNextEvent(), 0) << "a new object waits for its creation step";
  e.flushCreation();
  src.playOneShot(e.audio().define("click", 0.25f));
  // The clip's end, 0.25 s away, now comes before the delayed call at 1.5 s.
  EXPECT_NEAR(e.secondsToNextEvent(), 0.25, 1e-9);
  src.clip = e.audio().define("theme", 60);
  src.loop = true;
  src.play();
  EXPECT_NEAR(e.secondsToNextEvent(), 0.25, 1e-9) << "a looping clip never ends";

  w->startRoutine(w->everyFrame(3));
  EXPECT_EQ(e.secondsToNextEvent(), 0) << "a routine that waits a frame needs the next one";
  e.pressKey("Escape");
  EXPECT_EQ(e.secondsToNextEvent(), 0) << "input waits for a frame";
}

// A front end that rested hands the time it waited to the clocks: what was
// due at the end of the rest comes on the next frame, not a rest later.
TEST_F(RoutineTest, TimePassedAtRestMovesTheClocksOn) {
  e.frame();
  w->invoke("Ping", 1.5);
  w->startRoutine(w->untilRealDeadline(2.0));
  // The call at 1.5 s comes before the deadline at 2.0 s, so the first rest ends with the call and
  // the second with the deadline.
  const double rest = e.secondsToNextEvent();
  e.passIdleTime(rest);
  EXPECT_EQ(w->invoked, 0) << "no frame ran";
  e.frame();
  EXPECT_EQ(w->invoked, 1);
  e.passIdleTime(e.secondsToNextEvent());
  e.frame();
  EXPECT_EQ(e.secondsToNextEvent(), std::numeric_limits<double>::infinity()) << "the real-time deadline passed too";
}
