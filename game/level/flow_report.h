// What the headless runners report about the level flow: advert counts and
// where the main camera stands.
#pragma once

#include <string>

#include "engine/engine.h"

namespace sandtomb {

// `"adverts": {"loads": L, "shows": S, "warnings": W}, "camera": {"x": ..,
// "y": .., "z": .., "pitch": ..}` (camera null when there is none), ready to
// go into a JSON object.
std::string levelFlowJsonFields(const engine::Engine& e);

}  // namespace sandtomb
