/*
 * Pins down the order in which the engine runs the steps of its components. Components append a
 * word to one shared journal as each step runs, and the tests compare the journal with the exact
 * sequence expected. Each test builds its own engine, creates objects, completes their creation
 * and advances frame by frame, clearing the journal in between so that a comparison covers just
 * the steps since then.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

using namespace engine;

namespace {

std::vector<std::string> journal;

// The id tells instances apart, so the journal shows both which step ran and on which component.
struct Recorder : Component {
  std::string id;
  explicit Recorder(std::string i) : id(std::move(i)) {}
  void awake() override { journal.push_back(id + ".awake"); }
  void onEnable() override { journal.push_back(id + ".enable"); }
  void onDisable() override { journal.push_back(id + ".disable"); }
  void start() override { journal.push_back(id + ".start"); }
  void update() override { journal.push_back(id + ".update"); }
  void onDestroy() override { journal.push_back(id + ".destroy"); }
};

// A lower executionOrder updates earlier. Plain Recorders come between Early and Late in the
// expected order.
struct Early : Recorder {
  static constexpr int executionOrder = -5;
  using Recorder::Recorder;
};
struct Late : Recorder {
  static constexpr int executionOrder = 50;
  using Recorder::Recorder;
};

// Writes down that it ran; used to check the phases of one frame.
struct PhaseProbe : Component {
  void onPress() override { journal.push_back("input"); }
  void onTriggerEnter(Object&) override { journal.push_back("contact"); }
  void update() override {
    journal.push_back("update");
    // Without this guard every update would start another loop, and the journal would gain more
    // than one "routine" a frame.
    if (!routineStarted) {
      routineStarted = true;
      startRoutine(loop());
    }
  }
  Routine loop() {
    for (;;) {
      // Waits before writing, so an entry stands for a resumption and not for the start of the
      // routine.
      co_await nextFrame();
      journal.push_back("routine");
    }
  }
  bool routineStarted = false;
};

// Overrides no step, to show that a component can be found by type without taking part in the
// journal.
struct NoSteps : Component {};

class LifecycleTest : public ::testing::Test {
 protected:
  // The journal is global and would otherwise carry entries over from the test before.
  void SetUp() override { journal.clear(); }
};

// Two objects are needed to show that steps go in rounds: both awake before either is enabled, and
// both start before either updates.
TEST_F(LifecycleTest, CreationStepsPrecedeStartsWhichPrecedeTheFirstFrame) {
  Engine e;
  e.registerScene(0, "S", [](Engine& en) {
    en.createObject("a").addComponent<Recorder>("a");
    en.createObject("b").addComponent<Recorder>("b");
  });
  e.loadSceneNow(0);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.awake", "b.awake", "a.enable", "b.enable"}));
  journal.clear();
  e.frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update"}));
  journal.clear();
  // A second frame shows that start is not repeated.
  e.frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"a.update", "b.update"}));
}

TEST_F(LifecycleTest, PerFrameOrderIsByClassThenCreationAndStable) {
  Engine e;
  // The classes are created interleaved, so neither creation order alone nor class order alone
  // would give the expected sequence.
  e.createObject("l1").addComponent<Late>("l1");
  e.createObject("m1").addComponent<Recorder>("m1");
  e.createObject("e1").addComponent<Early>("e1");
  e.createObject("m2").addComponent<Recorder>("m2");
  e.createObject("e2").addComponent<Early>("e2");
  e.flushCreation();
  // The first frame also runs the starts, so its entries are thrown away and the loop sees updates
  // alone.
  e.frame();
  journal.clear();
  for (int i = 0; i < 3; ++i) {
    e.frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"e1.update", "e2.update", "m1.update", "m2.update", "l1.update"}));
    journal.clear();
  }
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndHidesAtOnce) {
  Engine e;
  Object& a = e.createObject("a");
  a.addComponent<Recorder>("a");
  Object& child = e.createObject("kid", &a);
  e.flushCreation();
  e.frame();
  journal.clear();
  // The lookups fail straight away, for the child too, although both objects stay until the next
  // frame ends.
  e.destroy(a);
  EXPECT_EQ(e.find("a"), nullptr);
  EXPECT_EQ(e.find("kid"), nullptr);
  EXPECT_EQ(e.findObjectOfExactType<Recorder>(), nullptr);
  EXPECT_TRUE(journal.empty()) << "nothing is torn down before the end of the frame";
  (void)child;
  e.frame();
  // There is no "a.update" here: a destroyed object is not updated in the frame that tears it
  // down.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.disable", "a.destroy"}));
  EXPECT_TRUE(e.allObjects().empty());
}

TEST_F(LifecycleTest, DeactivationStopsUpdatesAndReactivationStartsLateComponents) {
  Engine e;
  Object& parent = e.createObject("p");
  Object& o = e.createObject("o", &parent);
  // Switched off before the component is added, so the recorder begins life under an inactive
  // parent. It still awakes, but enable, start and update are held back.
  parent.setActive(false);
  o.addComponent<Recorder>("o");
  e.flushCreation();
  e.frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"o.awake"}));
  EXPECT_FALSE(o.activeInHierarchy());
  // activeSelf is the object's own flag, which the parent's state leaves alone; activeInHierarchy
  // takes the parents into account.
  EXPECT_TRUE(o.activeSelf());
  EXPECT_EQ(e.find("o"), nullptr);
  journal.clear();
  parent.setActive(true);
  e.frame();
  // Awake is missing because it already ran; the start held back earlier comes before the first
  // update.
  EXPECT_EQ(journal, (std::vector<std::string>{"o.enable", "o.start", "o.update"}));
}

TEST_F(LifecycleTest, PhasesRunInOrderEveryFrame) {
  Engine e;
  Object& probe = e.createObject("probe");
  probe.addComponent<PhaseProbe>();
  probe.setTrigger({{1, 1, 1}, {}, false});
  Object& wall = e.createObject("wall");
  wall.setTrigger({{1, 1, 1}, {}, true});
  e.flushCreation();
  e.frame();  // start, first contact, first update (starts the routine)
  journal.clear();
  // A contact is reported on entry, so the probe has to leave the wall in one frame before coming
  // back can count as a new one.
  probe.setPosition({10, 0, 0});
  e.frame();  // contact ends (no entry)
  journal.clear();
  probe.setPosition({0, 0, 0});
  e.pressControl(probe);
  e.frame();
  // The press, the contact, the update and the routine all fall in a single frame, which fixes
  // their order relative to each other.
  EXPECT_EQ(journal, (std::vector<std::string>{"input", "contact", "update", "routine"}));
}

TEST_F(LifecycleTest, InstantiatedObjectsAwakeAtOnceAndStartNextFrame) {
  Engine e;
  e.registerTemplate("thing", [](Engine& en) -> Object& {
    Object& o = en.createObject("thing");
    o.addComponent<Recorder>("t");
    return o;
  });
  Object* t = e.instantiate("thing");
  ASSERT_NE(t, nullptr);
  // No flushCreation is needed here: awake and enable have run by the time instantiate returns.
  EXPECT_EQ(journal, (std::vector<std::string>{"t.awake", "t.enable"}));
  // An unknown template name gives null.
  EXPECT_EQ(e.instantiate("no such template"), nullptr);
  journal.clear();
  e.frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"t.start", "t.update"}));
}

TEST_F(LifecycleTest, FindsSeeOnlyLiveObjectsByExactName) {
  Engine e;
  Object& a = e.createObject("Player");
  // Differs from the other name by case alone, so a search that ignored case could pick the wrong
  // object.
  e.createObject("player");
  a.addComponent<NoSteps>();
  e.flushCreation();
  EXPECT_EQ(e.find("Player"), &a);
  EXPECT_EQ(e.findObjectOfExactType<NoSteps>(), a.getComponent<NoSteps>());
  // Switching the object off hides it from the search by name and from the search by component
  // type.
  a.setActive(false);
  EXPECT_EQ(e.find("Player"), nullptr);
  EXPECT_EQ(e.findObjectOfExactType<NoSteps>(), nullptr);
  a.setActive(true);
  // A new name counts at once, with no frame in between, and the old one stops matching.
  a.setName("Other");
  EXPECT_EQ(e.find("Player"), nullptr);
  EXPECT_EQ(e.find("Other"), &a);
}

}  // namespace
