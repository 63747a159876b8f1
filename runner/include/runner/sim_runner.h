// The level runner behind `sandtomb-cli sim`: plays a level on the simulated
// clock from a string of inputs and writes one JSON object a line.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "levelfile/level_desc.h"
#include "runner/json.h"
#include "runner/turn_driver.h"

namespace sandtomb {

struct SimOptions {
  std::string moves;         // board letters U D L R W Z (and '.' in frame mode)
  bool raw = false;          // frame mode: one letter a frame
  bool traceFrames = false;  // a line every frame instead of every input
  long long maxFrames = 100000;
  int buildIndex = 3;
  // More fields for every line, written after the runner's own.
  std::function<void(JsonWriter&, const engine::Engine&)> extraFields;
};

struct SimSummary {
  bool stalled = false;
  bool hitFrameLimit = false;
  long long frames = 0;
};

// Registers the level as the scene at `buildIndex`, loads it and plays the
// inputs. The engine's settings store is used as it is.
SimSummary runSimulation(engine::Engine& e, const LevelDesc& level, const SimOptions& options, std::ostream& out);

}  // namespace sandtomb
