/*
 * Registers small scenes as callbacks that fill an engine, loads them at once, at the end of a
 * frame or in the background, and looks objects up by name to see what was replaced and what
 * survived. The transform tests need no scene: they check positions, angles and steps against
 * values worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

using namespace engine;

namespace {

struct Tag : Component {};

void twoObjects(Engine& e, const std::string& prefix) {
  e.createObject(prefix + "1").addComponent<Tag>();
  e.createObject(prefix + "2");
}

TEST(SceneTest, LoadReplacesEverythingButSurvivors) {
  Engine e;
  e.registerScene(0, "First", [](Engine& en) {
    twoObjects(en, "a");
    en.dontDestroyOnLoad(en.createObject("keeper"));
  });
  // Index 5 leaves a gap after 0, so a build index is not a scene's place in the order of
  // registration.
  e.registerScene(5, "Second", [](Engine& en) { twoObjects(en, "b"); });
  e.loadSceneNow(0);
  EXPECT_EQ(e.activeScene().name, "First");
  EXPECT_NE(e.find("a1"), nullptr);
  e.loadScene("Second");
  EXPECT_EQ(e.activeScene().buildIndex, 0) << "a load takes effect at the end of the frame";
  e.frame();
  EXPECT_EQ(e.activeScene().buildIndex, 5);
  EXPECT_EQ(e.find("a1"), nullptr);
  EXPECT_NE(e.find("b1"), nullptr);
  EXPECT_NE(e.find("keeper"), nullptr);
  // Both scenes create one tagged object, so a count of 2 would mean that the old one outlived its
  // scene.
  EXPECT_EQ(e.findObjectsOfExactType<Tag>().size(), 1u);
  e.loadScene(99);  // unknown: ignored
  e.frame();
  EXPECT_EQ(e.activeScene().buildIndex, 5);
}

TEST(SceneTest, SurvivorsKeepTheirChildren) {
  Engine e;
  e.registerScene(0, "A", [](Engine& en) {
    Object& root = en.createObject("root");
    en.createObject("child", &root);
    // Only the root is marked; the child has to survive through its parent.
    en.dontDestroyOnLoad(root);
  });
  e.registerScene(1, "B", [](Engine&) {});
  e.loadSceneNow(0);
  e.loadSceneNow(1);
  ASSERT_NE(e.find("child"), nullptr);
  EXPECT_EQ(e.find("child")->parent(), e.find("root"));
}

TEST(SceneTest, BackgroundLoadCompletesOnALaterFrameAndFiresTheEvent) {
  Engine e;
  e.registerScene(0, "A", [](Engine&) {});
  e.registerScene(1, "B", [](Engine& en) { en.createObject("inB"); });
  e.loadSceneNow(0);
  std::vector<std::string> loaded;
  // Subscribed after the first load, so the list holds the background load alone.
  e.subscribeSceneLoaded([&](const SceneInfo& s) { loaded.push_back(s.name); });
  auto op = e.loadSceneAsync(1);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(e.activeScene().name, "A");
  e.frame();  // the next whole frame carries it out at its end
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(e.activeScene().name, "B");
  EXPECT_NE(e.find("inB"), nullptr);
  EXPECT_EQ(loaded, (std::vector<std::string>{"B"}));
}

TEST(TransformTest, ChildFollowsRotatedScaledParent) {
  Engine e;
  Object& p = e.createObject("p");
  p.setPosition({10, 0, 0});
  p.setLocalEulerAngles({0, 90, 0});
  p.setLocalScale({2, 2, 2});
  Object& c = e.createObject("c", &p);
  c.setLocalPosition({0, 0, 1});
  Vec3 w = c.position();
  // A yaw of 90 turns +z into +x and the scale doubles it: (0, 0, 1) becomes (2, 0, 0), and 10 + 2
  // = 12.
  EXPECT_NEAR(w.x, 12, 1e-5);
  EXPECT_NEAR(w.z, 0, 1e-5);
  c.setPosition({10, 0, 4});
  // The way back: the offset (0, 0, 4) turned by -90 is (-4, 0, 0), and halved it gives -2.
  EXPECT_NEAR(c.localPosition().x, -2, 1e-5);
  EXPECT_NEAR(c.eulerAngles().y, 90, 1e-4);
}

TEST(TransformTest, CameraAxesOfTheTopAndTiltedViews) {
  // Pitch t, yaw 180: looks along (0, -sin t, -cos t); right is -x.
  for (float pitch : {90.0f, 65.0f}) {
    Mat3 r = Mat3::fromEuler({pitch, 180, 0});
    Vec3 fwd = r * Vec3{0, 0, 1}, right = r * Vec3{1, 0, 0};
    float t = pitch * 3.14159265f / 180;
    EXPECT_NEAR(fwd.y, -std::sin(t), 1e-5);
    EXPECT_NEAR(fwd.z, -std::cos(t), 1e-5);
    EXPECT_NEAR(right.x, -1, 1e-5);
    Vec3 e = r.toEuler();
    // Only the pitch is compared: at 90 degrees yaw and roll turn about the same axis, so their
    // split is not unique.
    EXPECT_NEAR(e.x, pitch, 1e-3);
  }
}

TEST(TransformTest, MoveTowardsLandsExactlyWhenWithinReach) {
  Vec3 p{5, 4, 5};
  p = moveTowards(p, {5, 3, 5}, 0.6f);
  EXPECT_FLOAT_EQ(p.y, 3.4f);
  // 0.4 is left and the step is 0.6, so the point lands on the target itself, with no rounding to
  // allow for.
  p = moveTowards(p, {5, 3, 5}, 0.6f);
  EXPECT_EQ(p.y, 3.0f);
  Vec3 q{15, 3, 5};
  // Each target is 1 ahead and the reach is 1.2, so ten steps end at 15; overshooting would end at
  // 17.
  for (int i = 0; i < 10; ++i) q = moveTowards(q, q + Vec3{0, 0, 1}, 1.2f);
  EXPECT_EQ(q.z, 15.0f);
}

}  // namespace
