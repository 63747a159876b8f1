// libFuzzer entry that plays a level: the first byte picks a shipped level
// (below 0x80) or has the generator draw one from the next four bytes; every
// further byte is a move (U D L R W Z stand for themselves, in lower case the
// turn is also undone and played again; other bytes stand for one of these).
// After every settled turn the invariants of play hold and the turn model
// agrees with the game (proof/play_checks.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "levelfile/level_file.h"
#include "proof/levels.h"
#include "proof/play_checks.h"

namespace {

constexpr std::size_t kMaxMoves = 32;
constexpr char kLetters[] = "UDLRWZudlrwz";

std::vector<sandtomb::LevelDesc>& shipped() {
  static std::vector<sandtomb::LevelDesc> levels;
  return levels;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  shipped() = sandtomb::proof::shippedLevels();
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
    std::uint64_t seed = 0;
    for (int i = 1; i <= 4; ++i) seed = seed << 8 | data[i];
    sandtomb::solver::Rng rng(seed);
    level = sandtomb::proof::drawnLevel(rng, 8 + 2 * (data[0] % 3));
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
