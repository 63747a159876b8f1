// Fields that both runners' JSON lines carry, written the same way.
#pragma once

#include "engine/engine.h"
#include "runner/json.h"

namespace sandtomb {

// "store": every key of the settings store and its value.
void writeStoreField(JsonWriter& j, const engine::SettingsStore& store);
// "adverts": {"loads", "shows", "warnings"}.
void writeAdvertsField(JsonWriter& j, const engine::Engine& e);
// "camera": {"x", "y", "z", "pitch"} of the main camera, or null.
void writeCameraField(JsonWriter& j, const engine::Engine& e);

}  // namespace sandtomb
