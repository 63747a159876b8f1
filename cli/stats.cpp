// sandtomb-cli stats LEVEL...: the level-quality meter's figures for each
// level (JSON Lines, or a table), and for a whole set the figures the set
// is judged by (--summary).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "command.h"
#include "common/json_text.h"
#include "content/level_file.h"
#include "level_paths.h"
#include "solver/stats.h"

using namespace sandtomb;

namespace {

constexpr const char* kUsage =
    "usage: sandtomb-cli stats LEVEL|FOLDER... [--table] [--summary] [--no-walls] [--max-states N] [--jobs N]\n"
    "  JSON Lines by default, one line a level; --table prints a table instead;\n"
    "  --summary prints the whole set's figures (with --table, after the table);\n"
    "  --no-walls leaves out taking each inner wall away (the slow part).\n";

struct Measured {
  std::string file, title, error;
  int pyramid = 0, place = 0;  // from pyramid-PP/LL.level, 0 otherwise
  solver::LevelStats s;
};

std::string fixed(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

std::string wallText(const solver::WallPlace& w) {
  return std::to_string(w.cell.col) + "," + std::to_string(w.cell.row) + (w.side == Dir::Up ? " Up" : " Right");
}

std::string jsonLine(const Measured& m) {
  const solver::LevelStats& s = m.s;
  std::string o = "{\"file\": ";
  putJsonString(o, m.file);
  o += ", \"title\": ";
  putJsonString(o, m.title);
  auto num = [&](const char* key, const std::string& v) { o += std::string(", \"") + key + "\": " + v; };
  auto flag = [&](const char* key, bool v) { num(key, v ? "true" : "false"); };
  auto list = [&](const char* key, const std::vector<std::string>& items) {
    std::string v = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i) v += ", ";
      putJsonString(v, items[i]);
    }
    num(key, v + "]");
  };
  flag("complete", s.complete);
  if (s.complete) {
    num("par", std::to_string(s.par));
    num("optimal_solutions", std::to_string(s.optimalSolutions));
    num("reachable", std::to_string(s.reachable));
    num("winnable_share", fixed(s.winnableShare, 4));
    num("decision_points", std::to_string(s.decisionPoints));
    num("traps_of_intuition", std::to_string(s.trapsOfIntuition));
    num("dead_ends", std::to_string(s.deadEnds));
    num("soft_locks", std::to_string(s.softLocks));
    flag("soft_lock_off_path", s.softLockOffPath);
    num("shortest_walks", std::to_string(s.shortestWalks));
    num("walk_win", fixed(s.walkWin, 4));
    num("pieces", std::to_string(s.pieces));
    list("pieces_idle", s.idlePieces);
    flag("gate_needed", s.gateNeeded);
    num("inner_walls", std::to_string(s.innerWalls));
    std::vector<std::string> walls;
    for (const solver::WallPlace& w : s.idleWalls) walls.push_back(wallText(w));
    list("walls_idle", walls);
    flag("removal_needed", s.removalNeeded);
    flag("meeting_needed", s.meetingNeeded);
    flag("explorer_flips_gate", s.explorerFlipsGate);
    flag("mummy_flips_gate", s.mummyFlipsGate);
    o += ", \"solution\": ";
    putJsonString(o, s.solution);
    num("shuffle", std::to_string(s.shuffle));
    flag("opening_shuffle", s.openingShuffle);
    num("difficulty", fixed(s.difficulty, 3));
    num("difficulty_without_par", fixed(s.difficultyWithoutPar, 3));
  }
  return o + "}";
}

void printTable(const std::vector<Measured>& all) {
  std::puts("| level | par | optimal | states | winnable | decisions | traps | dead ends | soft locks | walk wins | "
            "idle pieces | walls that matter | shuffle | difficulty |");
  std::puts("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|");
  for (const Measured& m : all) {
    const solver::LevelStats& s = m.s;
    const std::string name = m.pyramid ? std::to_string(m.pyramid) + "-" + std::to_string(m.place) : m.file;
    if (!s.complete) {
      std::printf("| %s | unknown (state limit) |||||||||||||\n", name.c_str());
      continue;
    }
    std::printf("| %s | %d | %llu | %llu | %s%% | %d | %d | %s%% | %llu%s | %s%% | %zu of %d | %d of %d | %d | %s |\n",
                name.c_str(), s.par, static_cast<unsigned long long>(s.optimalSolutions),
                static_cast<unsigned long long>(s.reachable), fixed(100 * s.winnableShare, 0).c_str(), s.decisionPoints,
                s.trapsOfIntuition, fixed(100.0 * static_cast<double>(s.deadEnds) / static_cast<double>(s.reachable), 0).c_str(),
                static_cast<unsigned long long>(s.softLocks), s.softLockOffPath ? " (off the path)" : "",
                fixed(100 * s.walkWin, 0).c_str(), s.idlePieces.size(), s.pieces,
                s.innerWalls - static_cast<int>(s.idleWalls.size()), s.innerWalls, s.shuffle,
                fixed(s.difficulty, 1).c_str());
  }
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string range(const std::vector<double>& v, int digits) {
  if (v.empty()) return "-";
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  return *lo == *hi ? fixed(*lo, digits) : fixed(*lo, digits) + "–" + fixed(*hi, digits);
}

// The set's figures: the shipped pyramids' levels only, by pyramid and place.
void printSummary(const std::vector<Measured>& all, bool walls) {
  std::vector<const Measured*> set;
  for (const Measured& m : all)
    if (m.pyramid > 0 && m.s.complete) set.push_back(&m);
  std::sort(set.begin(), set.end(), [](const Measured* a, const Measured* b) {
    return a->pyramid != b->pyramid ? a->pyramid < b->pyramid : a->place < b->place;
  });
  int walkWins = 0, softNear = 0, pieces = 0, idlePieces = 0, innerWalls = 0, idleWalls = 0;
  int gates = 0, gatesNeeded = 0, openingShuffles = 0;
  std::vector<double> order, par, deadShare, traps, composite;
  std::vector<double> spearmanByPyramid, medianByPyramid, meanByPyramid;
  int pyramids = 0, lastHardest = 0, firstEasier = 0, firstAfter = 0;
  double previousLast = -1;
  for (const Measured* m : set) {
    const solver::LevelStats& s = m->s;
    walkWins += s.walkWin > 0 && !(m->pyramid == 1 && m->place == 1);
    softNear += s.softLockOffPath && m->pyramid <= 2;
    pieces += s.pieces;
    idlePieces += static_cast<int>(s.idlePieces.size());
    innerWalls += s.innerWalls;
    idleWalls += static_cast<int>(s.idleWalls.size());
    openingShuffles += s.openingShuffle;
    gates += s.hasGate;
    gatesNeeded += s.gateNeeded;
    order.push_back((m->pyramid - 1) * 16 + m->place);
    par.push_back(s.par);
    deadShare.push_back(static_cast<double>(s.deadEnds) / static_cast<double>(s.reachable));
    traps.push_back(s.trapsOfIntuition);
    composite.push_back(s.difficultyWithoutPar);
  }
  for (int p = 1; p <= 10; ++p) {
    std::vector<double> at, d, d0, opt;
    for (const Measured* m : set)
      if (m->pyramid == p) {
        at.push_back(m->place);
        d.push_back(m->s.difficulty);
        d0.push_back(m->s.difficultyWithoutPar);
        opt.push_back(static_cast<double>(m->s.optimalSolutions));
      }
    if (at.empty()) continue;
    // Places come in order: the last is the highest place.
    ++pyramids;
    const double first = d[0], last = d.back();
    lastHardest += at.back() == 16 && *std::max_element(d.begin(), d.end()) == last;
    if (previousLast >= 0) {
      ++firstAfter;
      firstEasier += at[0] == 1 && first < previousLast;
    }
    previousLast = at.back() == 16 ? last : -1;
    spearmanByPyramid.push_back(solver::spearman(d0, at));
    if (p >= 4) medianByPyramid.push_back(median(opt));
    double sum = 0;
    for (double v : d) sum += v;
    meanByPyramid.push_back(sum / static_cast<double>(d.size()));
  }
  std::printf("| figure | value |\n|---|---|\n");
  std::printf("| levels measured | %zu |\n", set.size());
  std::printf("| levels won by some shortest walk (besides 1-1) | %d |\n", walkWins);
  std::printf("| pieces that change nothing | %d of %d |\n", idlePieces, pieces);
  if (walls)
    std::printf("| inner walls that matter | %s%% (%d of %d) |\n",
                fixed(innerWalls ? 100.0 * (innerWalls - idleWalls) / innerWalls : 0, 0).c_str(), innerWalls - idleWalls,
                innerWalls);
  std::printf("| Spearman of composite difficulty (without par) against order, per pyramid | %s |\n",
              range(spearmanByPyramid, 2).c_str());
  std::printf("| median optimal solutions, pyramids 4–10 | %s |\n", range(medianByPyramid, 0).c_str());
  std::printf("| levels with a soft lock one move off the path, pyramids 1–2 | %d |\n", softNear);
  std::printf("| Spearman against order over the set: par, dead-end share, traps of intuition, composite without par | "
              "%s, %s, %s, %s |\n",
              fixed(solver::spearman(par, order), 2).c_str(), fixed(solver::spearman(deadShare, order), 2).c_str(),
              fixed(solver::spearman(traps, order), 2).c_str(), fixed(solver::spearman(composite, order), 2).c_str());
  std::string spear, means;
  for (std::size_t i = 0; i < spearmanByPyramid.size(); ++i) {
    if (i) {
      spear += ' ';
      means += ' ';
    }
    spear += fixed(spearmanByPyramid[i], 2);
    means += fixed(meanByPyramid[i], 1);
  }
  std::printf("| Spearman per pyramid, 1 to 10 | %s |\n", spear.c_str());
  std::printf("| mean composite difficulty per pyramid, 1 to 10 | %s |\n", means.c_str());
  std::printf("| pyramids whose level 16 is the hardest | %d of %d |\n", lastHardest, pyramids);
  std::printf("| pyramids whose level 1 is easier than the previous level 16 | %d of %d |\n", firstEasier, firstAfter);
  std::printf("| gates that the par needs (taking the key plates away raises it) | %d of %d |\n", gatesNeeded, gates);
  std::printf("| levels whose every optimal solution opens with a shuffle | %d |\n", openingShuffles);
}

int runStats(int argc, char** argv) {
  std::vector<std::string> paths;
  bool table = false, summary = false;
  solver::StatsOptions options;
  long jobs = std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
  auto usage = [](const std::string& problem) {
    std::fprintf(stderr, "sandtomb-cli stats: %s\n%s", problem.c_str(), kUsage);
    return cli::kExitUsage;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return cli::kExitOk;
    }
    if (a == "--table") table = true;
    else if (a == "--summary") summary = true;
    else if (a == "--no-walls") options.walls = false;
    else if (a == "--max-states" || a == "--jobs") {
      char* end = nullptr;
      const long long v = i + 1 < argc ? std::strtoll(argv[i + 1], &end, 10) : 0;
      if (i + 1 >= argc || !end || *end || v < 1 || v > 1'000'000'000) return usage(a + " needs a whole number from 1");
      ++i;
      if (a == "--jobs") jobs = static_cast<long>(std::min(v, 64LL));
      else options.maxStates = static_cast<std::uint64_t>(v);
    } else if (!a.empty() && a[0] == '-') return usage("unknown option '" + a + "'");
    else paths.push_back(a);
  }
  if (paths.empty()) return usage("no level named");
  const std::vector<std::string> files = cli::expandLevelPaths(paths);
  std::vector<Measured> all(files.size());
  const std::regex place(R"(pyramid-(\d+)[/\\](\d+)\.level$)");
  std::atomic<std::size_t> nextFile{0};
  auto work = [&] {
    for (std::size_t i; (i = nextFile++) < files.size();) {
      Measured& m = all[i];
      m.file = files[i];
      std::smatch at;
      if (std::regex_search(m.file, at, place)) {
        m.pyramid = std::stoi(at[1]);
        m.place = std::stoi(at[2]);
      }
      const LevelLoad load = loadLevelFile(m.file);
      if (!load) {
        m.error = load.error;
        continue;
      }
      m.title = load.level->title;
      m.s = solver::measure(*load.level, options);
    }
  };
  std::vector<std::thread> pool;
  for (long t = 1; t < jobs; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  int status = cli::kExitOk;
  for (const Measured& m : all)
    if (!m.error.empty()) {
      std::fprintf(stderr, "%s\n", m.error.c_str());
      status = cli::kExitBadInput;
    }
  if (table) printTable(all);
  else if (!summary)
    for (const Measured& m : all)
      if (m.error.empty()) std::printf("%s\n", jsonLine(m).c_str());
  if (summary) {
    if (table) std::puts("");
    printSummary(all, options.walls);
  }
  return status;
}

sandtomb::cli::CommandRegistrar reg("stats", runStats,
                                    "stats LEVEL|FOLDER...    the level-quality meter's figures (--table, --summary)");

}  // namespace
