// sandtomb-cli gen --size N --seed S [options]: random levels that are worth
// playing, measured and chosen by the level-quality meter.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "content/level_file.h"
#include "solver/generator.h"

using namespace sandtomb;

namespace {
const char* kUsage =
    "usage: sandtomb-cli gen --size 8|10|12 --seed S [options]\n"
    "  --mummies KINDS   one digit 1-4 per mummy, e.g. 13 (default none)\n"
    "  --traps N         traps (default 0)\n"
    "  --gate            a gate with key plates; --keys N plates (default 1)\n"
    "  --treasures N     decoration (default 1)\n"
    "  --par A-B         keep levels whose par lies in A..B\n"
    "  --walls P         percent of a perfect maze's walls kept (default 35)\n"
    "  --idea IDEA       what the level teaches and so must need: controls (a walk may win),\n"
    "                    preference, two-step, removal, meeting, gate or mummy-gate\n"
    "  --max-solutions K at most K optimal solutions (default 50)\n"
    "  --no-soft-locks   no soft lock one move off an optimal path\n"
    "  --any-pieces      keep levels with pieces that change nothing\n"
    "  --target D        the composite difficulty to come nearest (default: the hardest)\n"
    "  --best-of N       valid candidates to choose from (default 40)\n"
    "  --keep-walls      do not take away the walls that change nothing\n"
    "  --prune-best K    prune the K best candidates and choose from them again (default 3)\n"
    "  --count K         levels to keep, the best first (default 1); --tries T candidates (default 20000)\n"
    "  --title TEXT, --coffin   written into the level\n"
    "  --out FILE        write the (single) level there instead of printing it\n"
    "  --max-states N    search limit per candidate (default 2000000)\n";

bool number(const char* s, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  out = std::strtoll(s, &end, 10);
  return end && *end == 0 && end != s && out >= lo && out <= hi;
}
}  // namespace

int runGen(int argc, char** argv) {
  solver::GenOptions o;
  bool haveSize = false, haveSeed = false, coffin = false;
  std::string title, out;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    long long v = 0;
    auto bad = [&] {
      std::fprintf(stderr, "sandtomb-cli gen: bad option '%s'\n%s", a.c_str(), kUsage);
      return 2;
    };
    if (a == "--help") { std::fputs(kUsage, stdout); return 0; }
    else if (a == "--size" && hasValue && number(argv[++i], 8, 12, v) && (v == 8 || v == 10 || v == 12)) { o.size = static_cast<int>(v); haveSize = true; }
    else if (a == "--seed" && hasValue) {
      char* end = nullptr;
      o.seed = std::strtoull(argv[++i], &end, 10);
      if (!end || *end) return bad();
      haveSeed = true;
    }
    else if (a == "--mummies" && hasValue) {
      o.kinds = argv[++i];
      if (o.kinds.size() > 12 || o.kinds.find_first_not_of("1234") != std::string::npos) return bad();
    }
    else if (a == "--traps" && hasValue && number(argv[++i], 0, 20, v)) o.traps = static_cast<int>(v);
    else if (a == "--gate") o.gate = true;
    else if (a == "--keys" && hasValue && number(argv[++i], 1, 4, v)) o.keys = static_cast<int>(v);
    else if (a == "--treasures" && hasValue && number(argv[++i], 0, 10, v)) o.treasures = static_cast<int>(v);
    else if (a == "--par" && hasValue) {
      const std::string band = argv[++i];
      const auto dash = band.find('-');
      long long lo, hi;
      if (dash == std::string::npos || !number(band.substr(0, dash).c_str(), 1, 100000, lo) ||
          !number(band.substr(dash + 1).c_str(), lo, 100000, hi))
        return bad();
      o.parMin = static_cast<int>(lo);
      o.parMax = static_cast<int>(hi);
    }
    else if (a == "--walls" && hasValue && number(argv[++i], 0, 100, v)) o.wallKeep = static_cast<int>(v);
    else if (a == "--idea" && hasValue) {
      if (!solver::ideaFromName(argv[++i], o.idea)) return bad();
    }
    else if (a == "--max-solutions" && hasValue && number(argv[++i], 1, 1000000, v)) o.maxSolutions = static_cast<int>(v);
    else if (a == "--no-soft-locks") o.softLockOffPath = false;
    else if (a == "--any-pieces") o.everyPieceMatters = false;
    else if (a == "--target" && hasValue) {
      char* end = nullptr;
      o.target = std::strtod(argv[++i], &end);
      if (!end || *end || o.target < 0) return bad();
    }
    else if (a == "--best-of" && hasValue && number(argv[++i], 1, 100000, v)) o.bestOf = static_cast<int>(v);
    else if (a == "--keep-walls") o.pruneWalls = false;
    else if (a == "--prune-best" && hasValue && number(argv[++i], 1, 1000, v)) o.pruneCandidates = static_cast<int>(v);
    else if (a == "--count" && hasValue && number(argv[++i], 1, 10000, v)) o.count = static_cast<int>(v);
    else if (a == "--tries" && hasValue && number(argv[++i], 1, 100000000, v)) o.tries = static_cast<int>(v);
    else if (a == "--max-states" && hasValue && number(argv[++i], 1, 100000000, v)) o.maxStates = static_cast<std::uint64_t>(v);
    else if (a == "--title" && hasValue) title = argv[++i];
    else if (a == "--coffin") coffin = true;
    else if (a == "--out" && hasValue) out = argv[++i];
    else return bad();
  }
  if (!haveSize || !haveSeed) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!out.empty() && o.count != 1) {
    std::fputs("sandtomb-cli gen: --out writes one level; use --count 1\n", stderr);
    return 2;
  }
  solver::GenStats stats;
  std::vector<solver::Generated> found = solver::generate(o, &stats);
  std::fprintf(stderr,
               "gen: %d candidates, %d valid; turned down: %d unknown (state limit), %d unwinnable, %d par out of band, "
               "%d won by a shortest walk, %d with an idle piece, %d not needing the gate, %d with too many solutions, "
               "%d opening with a shuffle, %d with a soft lock off the path, %d not needing the idea; %zu kept\n",
               stats.candidates, stats.valid, stats.unknown, stats.unwinnable, stats.outOfBand, stats.walkWins,
               stats.idlePiece, stats.idleGate, stats.tooManySolutions, stats.openingShuffle, stats.softLock,
               stats.missingIdea, found.size());
  for (solver::Generated& g : found) {
    g.level.title = title;
    g.level.coffin = coffin;
    const std::string text = writeLevel(g.level);
    std::string origin = "# sandtomb-cli gen";
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      if (a == "--out" || a == "--title") { ++i; continue; }
      if (a == "--coffin") continue;
      origin += " " + a;
    }
    origin += " (candidate " + std::to_string(g.attempt) + ")\n";
    const solver::LevelStats& s = g.stats;
    char figures[256];
    std::snprintf(figures, sizeof figures, "difficulty %.3f | optimal %llu | states %llu | walls pruned %d | moves ",
                  s.difficulty, static_cast<unsigned long long>(s.optimalSolutions),
                  static_cast<unsigned long long>(s.reachable), g.wallsPruned);
    const std::string summary = "size " + std::to_string(g.level.size) + " | pieces " + solver::describePieces(g.level) +
                                " | par " + std::to_string(s.par) + " | " + figures + s.solution;
    if (out.empty()) {
      std::printf("%s%s# %s\n\n", origin.c_str(), text.c_str(), summary.c_str());
    } else {
      std::ofstream f(out, std::ios::binary);
      f << origin << text;
      if (!f) {
        std::fprintf(stderr, "sandtomb-cli gen: cannot write %s\n", out.c_str());
        return 1;
      }
      std::printf("%s | %s\n", out.c_str(), summary.c_str());
    }
  }
  return found.empty() ? 3 : 0;
}
