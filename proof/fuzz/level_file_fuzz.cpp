// libFuzzer entry for the level loader: any bytes must give a level or a
// FILE:LINE:COLUMN message, and a level must survive a write and re-read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "levelfile/level_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const sandtomb::LevelLoad a = sandtomb::parseLevel(text, "fuzz");
  if (!a) {
    if (a.error.rfind("fuzz:", 0) != 0) std::abort();
    return 0;
  }
  const sandtomb::LevelLoad b = sandtomb::parseLevel(sandtomb::writeLevel(*a.level), "fuzz");
  if (!b || b.level->walls != a.level->walls) std::abort();
  return 0;
}
