#include "runner/state_fields.h"

#include <cmath>
#include <variant>

#include "engine/components.h"

namespace sandtomb {

void writeStoreField(JsonWriter& j, const engine::SettingsStore& store) {
  j.key("store").beginObject();
  for (const auto& [key, value] : store.values()) {
    if (const int* i = std::get_if<int>(&value))
      j.field(key, *i);
    else
      j.field(key, std::get<float>(value));
  }
  j.endObject();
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
  j.beginObject().field("x", p.x).field("y", p.y).field("z", p.z);
  // Whole degrees are what the views are made of; keep the text stable.
  j.field("pitch", std::round(cam->object().eulerAngles().x * 1000.0f) / 1000.0f);
  j.endObject();
}

}  // namespace sandtomb
