/*
 * Builds the title screen's backdrop in code: a camera at z = -40 and, at greater z, sand, two
 * pyramids, a tomb door, a mummy and an urn. Each visible piece goes through one helper, which
 * makes an object with a single Renderable.
 */
#include "game/menu/title_scene.h"

#include "engine/components.h"
#include "game/ui/palette.h"

namespace sandtomb {

namespace {

using engine::Color;
using engine::Vec3;

void piece(engine::Engine& e, const char* name, const char* mesh, Vec3 at, Vec3 size, Color color = {1, 1, 1, 1},
           float yaw = 0) {
  engine::Object& o = e.createObject(name);
  o.setLocalPosition(at);
  o.setEulerAngles({0, yaw, 0});
  auto& look = o.addComponent<engine::Renderable>();
  look.mesh = mesh;
  look.size = size;
  look.color = color;
}

}  // namespace

void buildTitleScene(engine::Engine& e) {
  engine::Object& camera = e.createObject("Main Camera");
  camera.setTag("MainCamera");
  camera.setLocalPosition({0, 11, -40});
  camera.setEulerAngles({7, 0, 0});
  camera.addComponent<engine::Camera>().background = palette::kNight;

  const Color sand = palette::hex(0x8E6239), stone = palette::hex(0xA8773F), dark = palette::hex(0x140E10);
  piece(e, "Sand", "box", {0, -1, 200}, {700, 1, 300}, sand);
  piece(e, "Great Pyramid", "pyramid", {-95, 0, 170}, {62, 74, 62});
  piece(e, "Far Pyramid", "pyramid", {70, 0, 300}, {44, 48, 44});
  // The tomb's door: two posts, a lintel and the dark within.
  piece(e, "Door Post Left", "box", {31, 7, 32}, {2, 7, 2}, stone);
  // The numbers fit together with box sizes as half extents: the posts span x 29 to 33 and 45 to
  // 49, and the doorway, 6 either side of 39, fills the gap between.
  piece(e, "Door Post Right", "box", {47, 7, 32}, {2, 7, 2}, stone);
  piece(e, "Lintel", "box", {39, 15, 32}, {10.5f, 1.2f, 2.6f}, palette::hex(0xC79355));
  piece(e, "Tomb Wall", "box", {39, 8, 36}, {18, 8, 2}, palette::hex(0x8E6236));
  // Its front at z = 33 stands ahead of the wall's at 34, so the wall does not cover it.
  piece(e, "Doorway", "box", {39, 6.5f, 33.6f}, {6, 6.5f, 0.6f}, dark);
  piece(e, "Mummy", "mummy2", {39, 0, 22}, {1, 1, 1}, {1, 1, 1, 1}, 180);
  piece(e, "Urn", "treasure", {-30, 0, 14}, {1.4f, 1.4f, 1.4f});
}

}  // namespace sandtomb
