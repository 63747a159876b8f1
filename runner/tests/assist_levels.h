// The small levels the assists' tests play, written into a game's own level
// folder over 1-4 and 1-5, with the tips already seen.
#pragma once

#include <fstream>
#include <map>
#include <string>

#include "game/common/build_index.h"
#include "play_fixture.h"

namespace sandtomb::play_test {

// Level 1-4: a corridor along the bottom with the exit below its left end,
// four moves away, and a two-step mummy behind that gains a cell a turn:
// there is no turn to spare. After one wait no win is left, and a second
// loses.
inline std::string corridor() {
  std::string s = board({kOpen, kOpen, kOpen, kOpen, kOpen, kOpen, kOpen, "|. . . E . . . 3|"}, "par: 4\n");
  // Walled off from the rows above, the exit below the left end.
  s.replace(s.rfind("+ + + + + + + + +"), 17, "+-+-+-+-+-+-+-+-+");
  s.replace(s.rfind("+-+-+-+X+-+-+-+-+"), 17, "+X+-+-+-+-+-+-+-+");
  return s;
}

// Level 1-5: a two-step mummy that closes in across the screen first, a
// one-step one below the explorer and a wall on the explorer's left.
inline std::string threatLevel() {
  return board({kOpen, "|. 3 . . . . . .|", kOpen, kOpen, "|. . . .|E . . .|", kOpen, "|. . . . 1 . . .|", kOpen});
}

constexpr int kCorridorLevel = buildIndexOf(1, 4);
constexpr int kThreatLevel = buildIndexOf(1, 5);

struct AssistLevelsGame : Game {
  explicit AssistLevelsGame(std::map<std::string, int> store = {}) : Game(withTipsSeen(std::move(store))) {
    std::ofstream(dir / "pyramid-01" / "04.level") << corridor();
    std::ofstream(dir / "pyramid-01" / "05.level") << threatLevel();
  }
  static std::map<std::string, int> withTipsSeen(std::map<std::string, int> store) {
    store.emplace(kHowToPlaySeenKey, kTipsSeen);
    return store;
  }
  // The line after step `k` of the last run (1 for the first step).
  const std::string& step(std::size_t k) const { return lines.at(k); }
};

}  // namespace sandtomb::play_test
