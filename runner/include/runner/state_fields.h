// Fields that both runners' JSON lines carry, written the same way.
#pragma once

#include "engine/engine.h"
#include "runner/json.h"

namespace sandtomb {

// "store": every key of the settings store and its value; "storeError": why
// the last change could not be saved, or null.
void writeStoreField(JsonWriter& j, const engine::SettingsStore& store);
// "adverts": {"loads", "shows", "warnings"}.
void writeAdvertsField(JsonWriter& j, const engine::Engine& e);
// "camera": {"view" ("top" or "tilted"), "x", "y", "z", "pitch"} of the main
// camera, or null.
void writeCameraField(JsonWriter& j, const engine::Engine& e);
// "layout": in a level, the window (pixels), the board's picture and every
// laid-out control's rectangle on the canvas ([x, y, w, h], y up), with the
// controls that cover a cell ("covered") and the cells off screen
// ("offScreen"); null elsewhere.
void writeLayoutField(JsonWriter& j, const engine::Engine& e);

}  // namespace sandtomb
