/*
 * Gathers levels from two sources, files on disk in sorted path order and random ones that go
 * through the writer and parser before use.
 */
#include "proof/levels.h"

#include <algorithm>
#include <filesystem>

#include "levelfile/level_file.h"

namespace sandtomb::proof {

std::vector<LevelDesc> shippedLevels(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir.empty() ? SANDTOMB_SOURCE_DIR "/content/levels" : dir))
    if (e.path().extension() == ".level") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  std::vector<LevelDesc> levels;
  for (const std::string& f : files)
    if (LevelLoad l = loadLevelFile(f)) levels.push_back(*l.level);
  return levels;
}

LevelDesc drawnLevel(solver::Rng& rng, int size) {
  solver::GenOptions o;
  o.size = size;
  o.wallKeep = rng.below(90);
  // The count is drawn once, in the initialiser: a draw of 3 appends three kinds, each from '1' to
  // '4', and 0 leaves no mummies.
  for (int i = 0, n = rng.below(7); i < n; ++i) o.kinds += static_cast<char>('1' + rng.below(4));
  o.traps = rng.below(4);
  o.gate = rng.chance(60);
  o.keys = 1 + rng.below(3);
  o.treasures = rng.below(2);
  const LevelLoad back = parseLevel(writeLevel(solver::randomLevel(o, rng)), "drawn.level");
  return back ? *back.level : LevelDesc{};
}

}  // namespace sandtomb::proof
