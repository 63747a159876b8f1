// The soak: random play on the shipped levels and on levels the generator
// draws, every settled turn checked against the invariants of play and the
// turn model (proof/play_checks.h). CTest runs a short soak; a long one is
//   proof_soak --turns 10000000 --seed S
// (scripts/soak.sh runs several at once). Prints what it played and how
// fast; exits 1 at the first fault, with the level and the moves that
// show it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "levelfile/level_file.h"
#include "proof/levels.h"
#include "proof/play_checks.h"

namespace {

using namespace sandtomb;

char randomLetter(solver::Rng& rng) {
  const int r = rng.below(100);
  if (r < 8) return 'Z';
  if (r < 20) return 'W';
  return "UDLR"[rng.below(4)];
}

struct Options {
  long long turns = 20000;
  std::uint64_t seed = 1;
  int gameLength = 200;  // letters at most before the next level
};

bool parseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(argv[++i], &end, 10);
    if (!end || *end || v == 0) return false;
    if (a == "--turns") o.turns = static_cast<long long>(v);
    else if (a == "--seed") o.seed = v;
    else if (a == "--game-length") o.gameLength = static_cast<int>(v);
    else return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parseOptions(argc, argv, opt)) {
    std::fprintf(stderr, "usage: proof_soak [--turns N] [--seed S] [--game-length N]\n");
    return 2;
  }
  const std::vector<LevelDesc> shipped = proof::shippedLevels();
  solver::Rng rng(opt.seed);
  proof::PlayChecker::Counts total;
  long long games = 0, won = 0, lost = 0, frames = 0;
  const auto t0 = std::chrono::steady_clock::now();
  while (total.turns < opt.turns) {
    // Shipped and drawn levels by turns.
    const LevelDesc level = games % 2 == 0 && !shipped.empty()
                                ? shipped[static_cast<std::size_t>(rng.below(static_cast<int>(shipped.size())))]
                                : proof::drawnLevel(rng, 8 + 2 * rng.below(3));
    ++games;
    if (level.walls.empty()) continue;
    proof::PlaySession session(level);
    proof::PlayChecker checker(session);
    // A careful player looks for a move the model says does not lose, so
    // that games last.
    const bool careful = rng.chance(80);
    for (int k = 0; k < opt.gameLength && !checker.stalled() && total.turns + checker.counts().turns < opt.turns; ++k) {
      char letter = randomLetter(rng);
      for (int tries = 0; careful && tries < 8 && checker.predict(letter) == solver::Outcome::Dead; ++tries)
        letter = randomLetter(rng);
      if (const std::string why = checker.play(letter, rng.chance(25)); !why.empty()) {
        std::fprintf(stderr, "soak (seed %llu, game %lld): %s: %s\nmoves played: %s\n%s",
                     static_cast<unsigned long long>(opt.seed), games, level.file.c_str(), why.c_str(),
                     session.played().c_str(), writeLevel(level).c_str());
        return 1;
      }
      if (checker.ended()) break;
    }
    const proof::PlayChecker::Counts& c = checker.counts();
    total.turns += c.turns;
    total.accepted += c.accepted;
    total.replays += c.replays;
    total.modelTurns += c.modelTurns;
    const proof::MazeState end = session.state();
    won += end.value("explorer", 0, "isWin") == 1;
    lost += end.value("explorer", 0, "isDeath") == 1;
    frames += static_cast<long long>(session.frames());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("soak seed %llu: %lld turns (%lld passed or undone, %lld undone and played again, %lld asked of the model) "
              "in %lld games (%lld won, %lld lost), %lld frames, %.1f s: %.0f turns/s\n",
              static_cast<unsigned long long>(opt.seed), total.turns, total.accepted, total.replays, total.modelTurns,
              games, won, lost, frames, seconds, static_cast<double>(total.turns) / seconds);
  return 0;
}
