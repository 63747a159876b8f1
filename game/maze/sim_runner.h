// The headless runner behind `sandtomb-cli sim`: plays a level on the
// simulated clock from a string of inputs and writes one JSON object a line.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "content/level_desc.h"
#include "engine/engine.h"

namespace sandtomb {

struct SimOptions {
  std::string moves;         // letters U D L R W Z (and '.' in frame mode)
  bool raw = false;          // frame mode: one letter a frame
  bool traceFrames = false;  // a line every frame instead of every input
  long long maxFrames = 100000;
  int buildIndex = 3;
  // More fields for every line, written as `"key": value, ...` (without
  // braces), placed after the maze's own; empty for none.
  std::function<std::string(const engine::Engine&)> extraFields;
};

struct SimSummary {
  bool stalled = false;
  bool hitFrameLimit = false;
  long long frames = 0;
};

// Upper-cases the letters and drops spaces; false (with `problem` naming the
// first bad character) when a letter is not an input of the mode.
bool normalizeMoves(std::string_view text, bool raw, std::string& out, std::string& problem);

// Registers the level as the scene at `buildIndex`, loads it and plays the
// inputs. The engine's settings store is used as it is.
SimSummary runSimulation(engine::Engine& e, const LevelDesc& level, const SimOptions& options, std::ostream& out);

// `sim LEVEL [options]` with argv[0] the subcommand's name: parses the
// options, loads the level and runs it. Returns 0 after a run, 1 when the
// level file cannot be used, 2 for bad arguments. `extraFields` becomes the
// options' extraFields.
int simCommand(int argc, char** argv, std::ostream& out, std::ostream& err,
               std::function<std::string(const engine::Engine&)> extraFields = {});

}  // namespace sandtomb
