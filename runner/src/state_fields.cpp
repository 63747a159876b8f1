#include "runner/state_fields.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include <variant>

#include "engine/components.h"
#include "game/level/control_layout.h"
#include "game/level/game_manager.h"

namespace sandtomb {

void writeStoreField(JsonWriter& j, const engine::SettingsStore& store) {
  j.key("store").beginObject();
  for (const auto& [key, value] : store.values()) {
    if (const int* i = std::get_if<int>(&value))
      j.field(key, *i);
    else if (const float* f = std::get_if<float>(&value))
      j.field(key, *f);
    else
      j.field(key, std::get<std::string>(value));
  }
  j.endObject();
  // Why the last change could not be saved, as the player is told; null
  // while everything is saved.
  if (const std::string problem = store.saveError(); !problem.empty())
    j.field("storeError", problem);
  else
    j.nullField("storeError");
}

void writeAdvertsField(JsonWriter& j, const engine::Engine& e) {
  // The services are only read here; the engine hands them out non-const.
  const auto& adverts = const_cast<engine::Engine&>(e).adverts();
  j.key("adverts").beginObject();
  j.field("loads", adverts.loads()).field("shows", adverts.shows()).field("warnings", adverts.warnings());
  j.endObject();
}

void writeCameraField(JsonWriter& j, const engine::Engine& e) {
  j.key("camera");
  const engine::Camera* cam = engine::mainCamera(e);
  if (!cam) {
    j.null();
    return;
  }
  const engine::Vec3 p = cam->object().position();
  // Whole degrees are what the views are made of; keep the text stable.
  const float pitch = std::round(cam->object().eulerAngles().x * 1000.0f) / 1000.0f;
  j.beginObject().field("view", std::fabs(pitch - 90.0f) < 0.5f ? "top" : "tilted");
  j.field("x", p.x).field("y", p.y).field("z", p.z).field("pitch", pitch);
  j.endObject();
}

}  // namespace sandtomb

namespace sandtomb {

namespace {
void putRect(JsonWriter& j, const engine::Rect& r) {
  // A tenth of a canvas unit is finer than any pixel; keep the text stable.
  auto tenth = [](float v) { return std::round(v * 10.0f) / 10.0f; };
  j.beginArray().value(tenth(r.x)).value(tenth(r.y)).value(tenth(r.w)).value(tenth(r.h)).endArray();
}
}  // namespace

void writeLayoutField(JsonWriter& j, const engine::Engine& e) {
  j.key("layout");
  const GameManager* manager = e.findObjectOfExactType<GameManager>();
  if (!manager || manager->layout().controls.empty()) {
    j.null();
    return;
  }
  const engine::Screen& screen = e.ui().screen();
  const engine::Rect window = screen.canvasRect();
  const auto cells = cellPictures(e);
  j.beginObject();
  j.key("window").beginObject().field("width", screen.width).field("height", screen.height).endObject();
  // Window pixels a canvas unit, and the box of the cells alone (the exit
  // slot aside), so that sizes can be read in pixels.
  j.field("scale", std::round(screen.scale() * 1e4f) / 1e4f);
  j.key("board");
  putRect(j, manager->layout().board);
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool anyCell = false;
  for (const CellPicture& c : cells)
    if (c.name.starts_with("Block_")) {
      x0 = anyCell ? std::min(x0, c.rect.x) : c.rect.x;
      y0 = anyCell ? std::min(y0, c.rect.y) : c.rect.y;
      x1 = anyCell ? std::max(x1, c.rect.right()) : c.rect.right();
      y1 = anyCell ? std::max(y1, c.rect.top()) : c.rect.top();
      anyCell = true;
    }
  j.key("cells");
  putRect(j, {x0, y0, x1 - x0, y1 - y0});
  std::vector<std::string> covered;
  j.key("controls").beginObject();
  for (const ControlPlace& place : kControlLayout) {
    const engine::Object* o = e.find(place.name);
    const auto* rt = o ? o->getComponent<engine::RectTransform>() : nullptr;
    if (!rt) continue;
    const engine::Rect r = rt->canvasRect();
    j.key(place.name);
    putRect(j, r);
    if (std::any_of(cells.begin(), cells.end(), [&](const CellPicture& c) { return c.rect.overlaps(r); }))
      covered.push_back(place.name);
  }
  j.endObject();
  j.key("covered").beginArray();
  for (const std::string& name : covered) j.value(name);
  j.endArray();
  j.key("offScreen").beginArray();
  for (const CellPicture& c : cells)
    if (!window.containsRect(c.rect)) j.value(c.name);
  j.endArray();
  j.endObject();
}

}  // namespace sandtomb
