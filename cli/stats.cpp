// sandtomb-cli stats LEVEL...: the level-quality meter's figures for each
// level (JSON Lines, or a table), and for a whole set the figures the set
// is judged by (--summary).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <ostream>

#include "command.h"
#include "game/input/directions.h"
#include "levelfile/level_file.h"
#include "level_paths.h"
#include "runner/json.h"
#include "solver/stats.h"

namespace sandtomb::cli {

namespace {

struct Measured {
  std::string file, title, error;
  int pyramid = 0, place = 0;  // from pyramid-PP/LL.level, 0 otherwise
  solver::LevelStats s;
};

// printf into a stream: the tables are laid out with printf's formats.
__attribute__((format(printf, 2, 3))) void say(std::ostream& out, const char* format, ...) {
  char buf[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  out << buf;
}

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
  JsonWriter j;
  j.beginObject().field("file", m.file).field("title", m.title);
  auto decimal = [&](const char* key, double v, int digits) { j.key(key).raw(fixed(v, digits)); };
  auto list = [&](const char* key, const std::vector<std::string>& items) {
    j.key(key).beginArray();
    for (const std::string& item : items) j.value(item);
    j.endArray();
  };
  j.field("complete", s.complete);
  if (s.complete) {
    j.field("par", s.par).field("optimal_solutions", s.optimalSolutions).field("reachable", s.reachable);
    decimal("winnable_share", s.winnableShare, 4);
    j.field("decision_points", s.decisionPoints).field("traps_of_intuition", s.trapsOfIntuition);
    j.field("dead_ends", s.deadEnds).field("soft_locks", s.softLocks).field("soft_lock_off_path", s.softLockOffPath);
    j.field("shortest_walks", s.shortestWalks);
    decimal("walk_win", s.walkWin, 4);
    j.field("pieces", s.pieces);
    list("pieces_idle", s.idlePieces);
    j.field("gate_needed", s.gateNeeded).field("inner_walls", s.innerWalls);
    std::vector<std::string> walls;
    for (const solver::WallPlace& w : s.idleWalls) walls.push_back(wallText(w));
    list("walls_idle", walls);
    j.field("removal_needed", s.removalNeeded).field("meeting_needed", s.meetingNeeded);
    j.field("explorer_flips_gate", s.explorerFlipsGate).field("mummy_flips_gate", s.mummyFlipsGate);
    j.field("solution", s.solution).field("solution_screen", screenMoves(s.solution));
    j.field("shuffle", s.shuffle).field("opening_shuffle", s.openingShuffle);
    decimal("difficulty", s.difficulty, 3);
    decimal("difficulty_without_par", s.difficultyWithoutPar, 3);
  }
  j.endObject();
  return j.take();
}

void printTable(std::ostream& out, const std::vector<Measured>& all) {
  out << "| level | par | optimal | states | winnable | decisions | traps | dead ends | soft locks | walk wins | "
         "idle pieces | walls that matter | shuffle | difficulty |\n"
         "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (const Measured& m : all) {
    const solver::LevelStats& s = m.s;
    const std::string name = m.pyramid ? std::to_string(m.pyramid) + "-" + std::to_string(m.place) : m.file;
    if (!s.complete) {
      say(out, "| %s | unknown (state limit) |||||||||||||\n", name.c_str());
      continue;
    }
    say(out, "| %s | %d | %llu | %llu | %s%% | %d | %d | %s%% | %llu%s | %s%% | %zu of %d | %d of %d | %d | %s |\n",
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
void printSummary(std::ostream& out, const std::vector<Measured>& all, bool walls) {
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
  say(out, "| figure | value |\n|---|---|\n");
  say(out, "| levels measured | %zu |\n", set.size());
  say(out, "| levels won by some shortest walk (besides 1-1) | %d |\n", walkWins);
  say(out, "| pieces that change nothing | %d of %d |\n", idlePieces, pieces);
  if (walls)
    say(out, "| inner walls that matter | %s%% (%d of %d) |\n",
                fixed(innerWalls ? 100.0 * (innerWalls - idleWalls) / innerWalls : 0, 0).c_str(), innerWalls - idleWalls,
                innerWalls);
  say(out, "| Spearman of composite difficulty (without par) against order, per pyramid | %s |\n",
              range(spearmanByPyramid, 2).c_str());
  say(out, "| median optimal solutions, pyramids 4–10 | %s |\n", range(medianByPyramid, 0).c_str());
  say(out, "| levels with a soft lock one move off the path, pyramids 1–2 | %d |\n", softNear);
  say(out, "| Spearman against order over the set: par, dead-end share, traps of intuition, composite without par | "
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
  say(out, "| Spearman per pyramid, 1 to 10 | %s |\n", spear.c_str());
  say(out, "| mean composite difficulty per pyramid, 1 to 10 | %s |\n", means.c_str());
  say(out, "| pyramids whose level 16 is the hardest | %d of %d |\n", lastHardest, pyramids);
  say(out, "| pyramids whose level 1 is easier than the previous level 16 | %d of %d |\n", firstEasier, firstAfter);
  say(out, "| gates that the par needs (taking the key plates away raises it) | %d of %d |\n", gatesNeeded, gates);
  say(out, "| levels whose every optimal solution opens with a shuffle | %d |\n", openingShuffles);
}

}  // namespace

int statsCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::vector<std::string> paths;
  bool table = false, summary = false, noWalls = false;
  solver::StatsOptions options;
  int jobs = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
  Args args("stats", "LEVEL|FOLDER... [options]",
            "The level-quality meter's figures for each level, as JSON Lines (one line a level) or a table, and for "
            "a whole set of pyramids the figures the set is judged by. Exit status 0 when every "
            "file was measured, 1 when a file cannot be used, 2 for bad arguments.");
  args.positionals("level file or folder", 1, static_cast<std::size_t>(-1), paths)
      .flag("--table", table, "print a table instead of JSON Lines")
      .flag("--summary", summary, "print the whole set's figures (with --table, after the table)")
      .flag("--no-walls", noWalls, "leave out taking each inner wall away (the slow part)")
      .number("--max-states", std::uint64_t{1}, std::uint64_t{1'000'000'000}, options.maxStates,
              "give up on a level after N states")
      .number("--jobs", 1, 64, jobs, "levels measured at once (default: the cores, at most 8)");
  if (auto status = args.parse(argc, argv, out, err)) return *status;
  options.walls = !noWalls;
  const std::vector<std::string> files = expandLevelPaths(paths);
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
  for (int t = 1; t < jobs; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  int status = kExitOk;
  for (const Measured& m : all)
    if (!m.error.empty()) {
      err << m.error << "\n";
      status = kExitBadInput;
    }
  if (table)
    printTable(out, all);
  else if (!summary)
    for (const Measured& m : all)
      if (m.error.empty()) out << jsonLine(m) << "\n";
  if (summary) {
    if (table) out << "\n";
    printSummary(out, all, options.walls);
  }
  return status;
}

}  // namespace sandtomb::cli
