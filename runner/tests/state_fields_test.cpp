// Fields of the runners' JSON lines: advert counts and the camera's view,
// and the JSON writer's commas.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/level/level_flow.h"
#include "game/scenes/game_scenes.h"
#include "levelfile/level_file.h"
#include "maze_fixture.h"
#include "runner/state_fields.h"

namespace sandtomb {
namespace {

// The explorer stands above the exit gap.
const std::string kExitBelow = test::withPieces(test::emptyBoard(8), {{9, 9, '.'}, {15, 13, 'E'}});

// Press and release each get a frame of their own, so the engine runs once with the control held
// and once with it let go. The ASSERT needs a void function and leaves only this helper: when the
// name isn't found, the calling test still goes on.
void pressAndRelease(engine::Engine& e, const char* name) {
  engine::Object* o = e.find(name);
  ASSERT_NE(o, nullptr) << name;
  e.pressControl(*o);
  e.frame();
  e.releaseControl(*o);
  e.frame();
}

// Both writers add a key with its value, so they need an open object around them. The tests
// compare the whole text, which makes the order of these two calls part of what is expected.
std::string fields(const engine::Engine& e) {
  JsonWriter j;
  j.beginObject();
  writeAdvertsField(j, e);
  writeCameraField(j, e);
  j.endObject();
  return j.take();
}

TEST(StateFieldsTest, ReportAdvertsAndTheCamera) {
  engine::Engine e;
  LevelLoad load = parseLevel(kExitBelow, "fixture.level");
  ASSERT_TRUE(load) << load.error;
  const LevelDesc level = *load.level;
  registerLevelTemplates(e);
  // The lambda holds its own copy of the level, so building the scene doesn't depend on `load`.
  e.registerScene(3, "Level", [level](engine::Engine& en) { buildLevelScene(en, level); });
  e.loadSceneNow(3);
  e.frame();
  EXPECT_EQ(fields(e),
            "{\"adverts\": {\"loads\": 1, \"shows\": 0, \"warnings\": 0}, "
            "\"camera\": {\"view\": \"top\", \"x\": 40.0, \"y\": 60.0, \"z\": 40.0, \"pitch\": 90.0}}");
  pressAndRelease(e, "ButtonCamera");
  pressAndRelease(e, "ButtonUp");
  for (int i = 0; i < 130; ++i) e.frame();
  EXPECT_EQ(fields(e),
            "{\"adverts\": {\"loads\": 1, \"shows\": 1, \"warnings\": 1}, "
            "\"camera\": {\"view\": \"tilted\", \"x\": 40.0, \"y\": 50.0, \"z\": 70.0, \"pitch\": 65.0}}");
  // With no scene loaded the adverts are still written, as zeros, and the camera is null rather
  // than left out.
  engine::Engine empty;
  EXPECT_EQ(fields(empty), "{\"adverts\": {\"loads\": 0, \"shows\": 0, \"warnings\": 0}, \"camera\": null}");
}

TEST(StateFieldsTest, TheWriterPlacesCommasInNestedValues) {
  JsonWriter j;
  // The empty object counts as an element, so a comma must follow it, and closing the array must
  // bring back the outer object's own comma state for "c".
  j.beginObject().field("a", 1).key("b").beginArray().value(true).beginObject().endObject().null().endArray();
  // Negative zero is expected without its sign, as 0.0.
  j.field("c", "x\"y").field("d", -0.0f).field("e", 2.5f).endObject();
  EXPECT_EQ(j.text(), R"({"a": 1, "b": [true, {}, null], "c": "x\"y", "d": 0.0, "e": 2.5})");
}

}  // namespace
}  // namespace sandtomb
