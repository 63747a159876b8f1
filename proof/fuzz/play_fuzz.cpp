// libFuzzer entry that plays a level: the first byte picks a shipped level
// (below 0x80) or has the generator draw one from the next four bytes; every
// further byte is a move (U D L R W Z stand for themselves, in lower case the
// turn is also undone and played again; other bytes stand for one of these). After every settled turn the invariants of play hold
// and the turn model agrees with the game (proof/play_checks.h).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "levelfile/level_file.h"
#include "proof/play_checks.h"
#include "solver/generator.h"

namespace {

constexpr std::size_t kMaxMoves = 32;
constexpr char kLetters[] = "UDLRWZudlrwz";

std::vector<sandtomb::LevelDesc>& shipped() {
  static std::vector<sandtomb::LevelDesc> levels;
  return levels;
}

void loadShipped() {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(std::string(SANDTOMB_SOURCE_DIR) + "/content/levels"))
    if (e.path().extension() == ".level") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  for (const std::string& f : files)
    if (sandtomb::LevelLoad l = sandtomb::loadLevelFile(f)) shipped().push_back(*l.level);
}

// A level drawn by the generator from the input's bytes.
sandtomb::LevelDesc drawnLevel(std::uint8_t selector, const std::uint8_t* seed) {
  sandtomb::solver::GenOptions o;
  static constexpr int sizes[3] = {8, 10, 12};
  o.size = sizes[selector % 3];
  std::uint64_t s = 0;
  for (int i = 0; i < 4; ++i) s = s << 8 | seed[i];
  sandtomb::solver::Rng rng(s);
  o.wallKeep = rng.below(90);
  for (int i = 0, n = rng.below(7); i < n; ++i) o.kinds += static_cast<char>('1' + rng.below(4));
  o.traps = rng.below(4);
  o.gate = rng.chance(60);
  o.keys = 1 + rng.below(3);
  o.treasures = rng.below(2);
  // Through the file format, as a level in the game is read.
  const sandtomb::LevelLoad back = sandtomb::parseLevel(sandtomb::writeLevel(sandtomb::solver::randomLevel(o, rng)), "drawn");
  return back ? *back.level : sandtomb::LevelDesc{};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  loadShipped();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || shipped().empty()) return 0;
  sandtomb::LevelDesc level;
  std::size_t at = 1;
  if (data[0] < 0x80) {
    level = shipped()[data[0] % shipped().size()];
  } else {
    if (size < 5) return 0;
    level = drawnLevel(data[0], data + 1);
    at = 5;
    if (level.walls.empty()) return 0;
  }
  sandtomb::proof::PlaySession session(level);
  sandtomb::proof::PlayChecker checker(session);
  for (std::size_t moves = 0; at < size && moves < kMaxMoves && !checker.stalled(); ++at, ++moves) {
    // A letter stands for itself; any other byte for one of them.
    const char* known = data[at] ? std::strchr(kLetters, data[at]) : nullptr;
    const char c = known ? *known : kLetters[data[at] % 12];
    const char letter = static_cast<char>(c & ~0x20);  // upper case
    if (const std::string why = checker.play(letter, c != letter); !why.empty()) {
      std::fprintf(stderr, "%s: %s\nmoves played: %s\n%s", level.file.c_str(), why.c_str(), session.played().c_str(),
                   sandtomb::writeLevel(level).c_str());
      std::abort();
    }
  }
  return 0;
}
