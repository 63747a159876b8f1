// libFuzzer entry for `sandtomb-cli run` scripts: any text parses to steps
// or a message naming the step; parsed steps then drive the whole game
// headless for a few hundred frames, with the settings store in memory.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/scenes/game_scenes.h"
#include "runner/game_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<sandtomb::ScriptStep> steps;
  std::string error;
  if (!sandtomb::parseGameScript(text, steps, error)) {
    if (error.find("step ") == std::string::npos) std::abort();
    return 0;
  }
  // The steps' own text reads back as the same steps.
  std::string again;
  for (const sandtomb::ScriptStep& s : steps) again += s.text + ";";
  std::vector<sandtomb::ScriptStep> reread;
  if (!sandtomb::parseGameScript(again, reread, error) || reread.size() != steps.size()) std::abort();

  engine::Engine e;  // its own store in memory: nothing reaches the disk
  sandtomb::registerGameScenes(e, sandtomb::defaultLevelsDir());
  e.loadSceneNow(0);
  std::ostringstream out;
  sandtomb::GameRunner runner(e, out, 400);
  runner.writeStart();
  runner.run(steps);
  return 0;
}
