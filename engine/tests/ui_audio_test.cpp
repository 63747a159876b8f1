/*
 * Checks UI layout and presses, camera framing, sound timing, mixer blends and animator triggers
 * through the engine's public calls. All but the mixer test build a fresh Engine, add objects and
 * components, then read the results directly or step time with frame(). Layout results are in
 * units of a 1920 by 1080 canvas whose y axis points up, whatever the window's size in pixels. The
 * tests share a component that counts presses and a helper that places rects, but no state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/components.h"
#include "engine/engine.h"

using namespace engine;

namespace {

struct Handler : Component {
  int presses = 0;
  void onPress() override { ++presses; }
};

// The rect's centre lands at the parent's anchor point plus pos: on a plain canvas, anchor {1, 0}
// with pos {-200, 100} centres it at (1720, 100).
Object& element(Engine& e, const char* name, Object* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  Object& o = e.createObject(name, parent);
  auto& rt = o.addComponent<RectTransform>();
  rt.setAnchor(anchor);
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  return o;
}

// The canvas fitted into windows of every shape: scaled to fit, centred,
// and canvases that fill the window reach its edges.
TEST(UiTest, TheCanvasFitsAnyWindowAndWindowCanvasesReachItsEdges) {
  struct Case {
    int w, h;
    Rect window;  // in canvas units
  };
  // The scale is the smaller of the two window-to-canvas ratios. For 800 by 600 that is 800 / 1920
  // = 0.4167, so the window is 600 / 0.4167 = 1440 units high and starts at (1080 - 1440) / 2 =
  // -180, the spare height split evenly.
  for (Case c : {Case{1920, 1080, {0, 0, 1920, 1080}}, Case{1280, 720, {0, 0, 1920, 1080}},
                 Case{800, 600, {0, -180, 1920, 1440}}, Case{720, 1280, {0, -1166.6667f, 1920, 3413.3333f}},
                 Case{2560, 1080, {-320, 0, 2560, 1080}}}) {
    SCOPED_TRACE(c.w);
    const Screen s{c.w, c.h};
    const Rect r = s.canvasRect();
    EXPECT_NEAR(r.x, c.window.x, 0.01f);
    EXPECT_NEAR(r.y, c.window.y, 0.01f);
    EXPECT_NEAR(r.w, c.window.w, 0.01f);
    EXPECT_NEAR(r.h, c.window.h, 0.01f);
    const Vec2 corner = s.toPixels(s.toCanvas({static_cast<float>(c.w), static_cast<float>(c.h)}));
    EXPECT_NEAR(corner.x, static_cast<float>(c.w), 0.01f);
    EXPECT_NEAR(corner.y, static_cast<float>(c.h), 0.01f);
    // The smallest target is fixed at 48 pixels, so in canvas units it grows as the window
    // shrinks: about 115 at 800 by 600.
    EXPECT_NEAR(s.minTarget() * s.scale(), 48, 0.01f);

    Engine e;
    e.ui().setScreen(s);
    Object& boxed = e.createObject("boxed");
    boxed.addComponent<Canvas>();
    Object& window = e.createObject("window");
    window.addComponent<Canvas>().fillsWindow = true;
    // Both rects are centred on their canvas's top left corner, so they start 5 units left of it
    // and 5 below the top. The boxed canvas has that corner at (0, 1080), the other at the
    // window's own edge.
    const Rect inBox = element(e, "a", &boxed, {0, 1}, {0, 0}, {10, 10}).getComponent<RectTransform>()->canvasRect();
    const Rect inWindow = element(e, "b", &window, {0, 1}, {0, 0}, {10, 10}).getComponent<RectTransform>()->canvasRect();
    EXPECT_NEAR(inBox.x, -5, 0.01f);
    EXPECT_NEAR(inBox.y, 1080 - 5, 0.01f);
    EXPECT_NEAR(inWindow.x, r.x - 5, 0.01f);
    EXPECT_NEAR(inWindow.y, r.top() - 5, 0.01f);
  }
}

// A framed camera keeps its place and direction and puts the box's picture
// as large as it fits into the viewport, centred.
TEST(CameraTest, FramingFitsTheBoxIntoTheViewport) {
  Engine e;
  e.ui().setScreen({1280, 720});
  Object& o = e.createObject("cam");
  o.setPosition({40, 60, 40});
  o.setEulerAngles({65, 180, 0});
  auto& cam = o.addComponent<Camera>();
  const Vec3 lo{0, 0, 0}, hi{80, 6, 80};
  const Rect viewport{500, 100, 900, 700};
  cam.framing = Camera::Framing{lo, hi, viewport};
  const CameraProjection p = cam.projection(e.ui().screen());
  // The ranges start inverted, so the first projected corner sets both ends.
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (int i = 0; i < 8; ++i) {
    Vec2 c;
    // The bits of i pick the corner: bit 0 takes hi.x, bit 1 hi.y and bit 2 hi.z, so i = 5 is (80,
    // 0, 80).
    ASSERT_TRUE(p.toCanvas({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}, e.ui().screen(), c));
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  // Filled on one axis, centred on both.
  EXPECT_TRUE(std::fabs(x1 - x0 - viewport.w) < 0.05f || std::fabs(y1 - y0 - viewport.h) < 0.05f);
  EXPECT_LE(x1 - x0, viewport.w + 0.05f);
  EXPECT_LE(y1 - y0, viewport.h + 0.05f);
  EXPECT_NEAR((x0 + x1) / 2, viewport.center().x, 0.05f);
  EXPECT_NEAR((y0 + y1) / 2, viewport.center().y, 0.05f);
  // Behind the camera nothing lands.
  Vec2 c;
  EXPECT_FALSE(p.toCanvas({40, 200, 40}, e.ui().screen(), c));
  // Unframed, the field of view sets the picture: the centre of view is the window's centre.
  cam.framing.reset();
  const CameraProjection plain = cam.projection(e.ui().screen());
  const Vec3 ahead = o.position() + o.worldRotation() * Vec3{0, 0, 10};
  ASSERT_TRUE(plain.toCanvas(ahead, e.ui().screen(), c));
  EXPECT_NEAR(c.x, 960, 0.05f);
  EXPECT_NEAR(c.y, 540, 0.05f);
}

TEST(UiTest, RectsFollowAnchorsScalesAndStretching) {
  Engine e;
  Object& canvas = e.createObject("canvas");
  canvas.addComponent<Canvas>();
  Object& panel = element(e, "panel", &canvas, {1, 0}, {-200, 100}, {200, 100});
  panel.setLocalScale({1.5f, 1.5f, 1});
  Rect r = panel.getComponent<RectTransform>()->canvasRect();
  // The anchor is at x = 1920 and the size scales to 300 by 150 about the centre (1720, 100), so
  // the left edge is 1570 and the bottom edge 25.
  EXPECT_FLOAT_EQ(r.x, 1920 - 200 - 150);
  EXPECT_FLOAT_EQ(r.y, 100 - 75);
  EXPECT_FLOAT_EQ(r.w, 300);
  Object& fill = e.createObject("fill", &panel);
  fill.addComponent<RectTransform>().stretchFull();
  Rect f = fill.getComponent<RectTransform>()->canvasRect();
  EXPECT_FLOAT_EQ(f.x, r.x);
  EXPECT_FLOAT_EQ(f.w, r.w);
  EXPECT_FLOAT_EQ(f.h, r.h);
}

TEST(UiTest, HitTestFindsTheTopmostTargetAndItsHandler) {
  Engine e;
  Object& low = e.createObject("low");
  low.addComponent<Canvas>().sortingOrder = 0;
  Object& high = e.createObject("high");
  high.addComponent<Canvas>().sortingOrder = 10;

  Object& button = element(e, "button", &low, {0.5f, 0.5f}, {0, 0}, {200, 100});
  button.addComponent<Image>();
  button.addComponent<Button>();
  Object& icon = element(e, "icon", &button, {0.5f, 0.5f}, {0, 0}, {50, 50});
  icon.addComponent<Image>();
  Object& handlerOnly = element(e, "custom", &low, {0, 0}, {100, 100}, {100, 100});
  handlerOnly.addComponent<Image>();
  handlerOnly.addComponent<Handler>();

  Vec2 centre{960, 540};
  EXPECT_EQ(UiSystem::hitTest(e, centre), &button) << "the icon passes the press to its button";
  EXPECT_EQ(UiSystem::hitTest(e, {100, 100}), &handlerOnly);
  EXPECT_EQ(UiSystem::hitTest(e, {5, 1070}), nullptr);

  Object& overlay = element(e, "overlay", &high, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
  overlay.addComponent<Image>();
  auto& group = overlay.addComponent<CanvasGroup>();
  // The overlay has an Image but no Button or press handler, so it ends the search with null
  // instead of letting the press through to the lower canvas.
  EXPECT_EQ(UiSystem::hitTest(e, centre), nullptr) << "a full-screen panel swallows presses";
  group.blocksRaycasts = false;
  EXPECT_EQ(UiSystem::hitTest(e, centre), &button);
  overlay.setActive(false);
  button.setActive(false);
  // The icon is still active itself, but its inactive parent takes it out of the search too.
  EXPECT_EQ(UiSystem::hitTest(e, centre), nullptr);
}

TEST(UiTest, ButtonClicksOnReleaseOnlyWhenInteractable) {
  Engine e;
  Object& o = e.createObject("b");
  auto& b = o.addComponent<Button>();
  auto& h = o.addComponent<Handler>();
  int clicks = 0;
  b.addListener([&] { ++clicks; });
  e.flushCreation();
  e.pressControl(o);
  // A frame between press and release shows that a press alone is no click.
  e.frame();
  EXPECT_EQ(clicks, 0);
  e.releaseControl(o);
  e.frame();
  EXPECT_EQ(clicks, 1);
  b.interactable = false;
  e.pressControl(o);
  e.releaseControl(o);
  e.frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(h.presses, 2) << "other press handlers run whatever the flag says";
}

TEST(UiTest, SliderClampsAndNotifiesOnChange) {
  Engine e;
  auto& s = e.createObject("s").addComponent<Slider>();
  s.minValue = 0.0001f;
  std::vector<float> seen;
  s.addListener([&](float v) { seen.push_back(v); });
  s.setValue(0.5f);
  s.setValue(0.5f);
  s.setValue(-3);
  s.setValueWithoutNotify(0.7f);
  // The repeated 0.5 changes nothing and is not reported, -3 is raised to minValue and reported as
  // 0.0001, and 0.7 is stored without reaching the listener.
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.0001f}));
  EXPECT_FLOAT_EQ(s.value(), 0.7f);
}

TEST(AudioTest, ClipsStopAfterTheirLengthOfGameTime) {
  Engine e;
  auto clip = e.audio().define("blip", 0.5f);
  auto& src = e.createObject("src").addComponent<AudioSource>();
  src.clip = clip;
  src.play();
  int frames = 0;
  while (src.isPlaying() && frames < 100) {
    e.frame();
    ++frames;
  }
  // Half a second lasts 30 frames, so each frame moves the game clock by 1/60 s.
  EXPECT_EQ(frames, 30);
  src.playOneShot(clip, 0.7f);
  EXPECT_TRUE(src.isPlaying());
  e.setTimeScale(0);
  for (int i = 0; i < 100; ++i) e.frame();
  EXPECT_TRUE(src.isPlaying()) << "a paused game clock holds the sound";
  src.loop = true;
  src.play();
  e.setTimeScale(1);
  // These 100 frames are about 1.67 s, more than three times the clip's length, so only looping
  // can keep it playing.
  for (int i = 0; i < 100; ++i) e.frame();
  EXPECT_TRUE(src.mainPlaying());
}

TEST(AudioTest, SnapshotsBlendOverRealTime) {
  AudioMixer m;
  m.defineSnapshot("down", {{"musicDuck", -80}});
  m.defineSnapshot("up", {{"musicDuck", 0}});
  m.transitionTo("up", 0);
  EXPECT_EQ(m.getFloat("musicDuck"), 0);
  m.transitionTo("down", 1.0f);
  m.advance(0.25);
  // The blend is linear in decibels: a quarter of the way from 0 to -80 is -20. The next advance
  // runs to 1.25 s, past the end, and the level must stay at -80.
  EXPECT_FLOAT_EQ(m.getFloat("musicDuck"), -20);
  m.advance(1.0);
  EXPECT_FLOAT_EQ(m.getFloat("musicDuck"), -80);
  m.setFloat("musicVol", -13.86f);
  EXPECT_FLOAT_EQ(m.getFloat("musicVol"), -13.86f);
}

TEST(AnimatorTest, TriggersStayRaisedUntilTaken) {
  Engine e;
  auto& a = e.createObject("a").addComponent<Animator>();
  a.setTrigger("GameOver");
  a.setTrigger("GameOver");
  EXPECT_TRUE(a.getTrigger("GameOver"));
  EXPECT_EQ(a.triggerCount("GameOver"), 2);
  // One take clears both raises, so the next finds nothing although the count had reached 2.
  EXPECT_TRUE(a.consumeTrigger("GameOver"));
  EXPECT_FALSE(a.consumeTrigger("GameOver"));
  a.setBool("Move", true);
  EXPECT_TRUE(a.getBool("Move"));
  EXPECT_FALSE(a.getBool("Other"));
}

}  // namespace
