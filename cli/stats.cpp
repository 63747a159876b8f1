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

#include <fstream>
#include <map>
#include <optional>
#include <ostream>

#include "command.h"
#include "game/input/directions.h"
#include "levelfile/level_file.h"
#include "level_paths.h"
#include "runner/json.h"
#include "solver/generator.h"
#include "solver/stats.h"

namespace sandtomb::cli {

namespace {

// The record of one file, filled by a single worker thread and read after the threads have ended.
// A non-empty error means that the file did not load: level is then empty and s was not measured.
struct Measured {
  std::string file, title, error;
  std::string teaches;  // a teaching level's "# teaches:" line
  // Kept beyond the measuring because the summary plays the level again to see whether its taught
  // idea is needed.
  std::optional<LevelDesc> level;
  int pyramid = 0, place = 0;  // from pyramid-PP/LL.level, 0 otherwise
  solver::LevelStats s;
};

// printf into a stream: the tables are laid out with printf's formats.
__attribute__((format(printf, 2, 3))) void say(std::ostream& out, const char* format, ...) {
  // vsnprintf cuts a text at 1023 characters, so one call must not be given more than that.
  char buf[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  out << buf;
}

// The digits are an argument of the format (the * in %.*f), so one function serves all columns:
// 66.67 with 0 digits gives "67", with 1 digit "66.7".
std::string fixed(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// Looks for the first line that starts with "# teaches: " and returns what follows those 11
// characters. A file that cannot be opened or has no such line gives an empty text, which the
// summary takes as "not a teaching level".
std::string teachingLine(const std::string& file) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("# teaches: ", 0) == 0) return line.substr(11);
  return {};
}

// The column comes first: a wall on the upper side of column 3, row 4 is "3,4 Up". Any side other
// than Up is written as Right.
std::string wallText(const solver::WallPlace& w) {
  return std::to_string(w.cell.col) + "," + std::to_string(w.cell.row) + (w.side == Dir::Up ? " Up" : " Right");
}

// A level whose search hit the state limit gets a short line with its file, its title and complete
// false. The figures are left out, so that a reader cannot take a half-finished count for a
// result.
std::string jsonLine(const Measured& m) {
  const solver::LevelStats& s = m.s;
  JsonWriter j;
  j.beginObject().field("file", m.file).field("title", m.title);
  // Written raw, so the value stays a JSON number with a fixed count of digits and is not put in
  // quotes.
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
    j.field("shortest_walk", s.shortestWalk).field("par_over_walk", s.par - s.shortestWalk);
    j.field("shortest_walks", s.shortestWalks);
    decimal("walk_win", s.walkWin, 4);
    j.field("plate_free_walks", s.plateFreeWalks).field("plate_free_walk_wins", s.plateFreeWalkWins);
    j.field("pieces", s.pieces);
    list("pieces_idle", s.idlePieces);
    j.field("gate_needed", s.gateNeeded).field("inner_walls", s.innerWalls);
    std::vector<std::string> walls;
    for (const solver::WallPlace& w : s.idleWalls) walls.push_back(wallText(w));
    list("walls_idle", walls);
    j.field("removal_needed", s.removalNeeded).field("meeting_needed", s.meetingNeeded);
    j.field("explorer_flips_gate", s.explorerFlipsGate).field("mummy_flips_gate", s.mummyFlipsGate);
    j.field("removal_to_win", s.removalToWin).field("meeting_to_win", s.meetingToWin);
    j.field("explorer_gate_to_win", s.explorerGateToWin).field("mummy_gate_to_win", s.mummyGateToWin);
    j.field("solution", s.solution).field("solution_screen", screenMoves(s.solution));
    j.field("shuffle", s.shuffle).field("opening_shuffle", s.openingShuffle);
    j.field("waits", s.waits).field("longest_run", s.longestRun).field("returns_to_start", s.returnsToStart);
    decimal("cells_entered", s.cellsEntered, 3);
    j.field("corridors_used", s.corridorsUsed).field("idea", s.idea).field("idea_line", s.ideaLine);
    // The player's figures are left out when they are not known; a reader must be ready for the
    // keys to be absent.
    if (s.player.known) {
      decimal("player", s.player.score, 3);
      j.field("player_lookahead", s.player.lookahead);
      decimal("player_undos", s.player.undos, 2);
      j.key("player_wins").beginArray();
      for (double w : s.player.winShare) j.raw(fixed(w, 2));
      j.endArray();
    }
    decimal("difficulty", s.difficulty, 3);
    decimal("difficulty_without_par", s.difficultyWithoutPar, 3);
  }
  j.endObject();
  return j.take();
}

void printTable(std::ostream& out, const std::vector<Measured>& all) {
  out << "| level | par | optimal | walk | states | winnable | decisions | traps | dead ends | soft locks | walk wins | "
         "idle pieces | walls that matter | shuffle | cells entered | idea | player | difficulty |\n"
         "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (const Measured& m : all) {
    const solver::LevelStats& s = m.s;
    // A level from a pyramid folder is named by its numbers, 3-7 for pyramid 3, place 7. Any other
    // goes by its path.
    const std::string name = m.pyramid ? std::to_string(m.pyramid) + "-" + std::to_string(m.place) : m.file;
    if (!s.complete) {
      // The bars at the end close the columns that stay empty, so the row keeps the width of the
      // header.
      say(out, "| %s | unknown (state limit) |||||||||||||||||\n", name.c_str());
      continue;
    }
    // Shares are kept as 0 to 1 and shown as percent: 30 dead ends among 120 reachable states
    // print as 25%. Idle pieces are counted as they are, but walls the other way round: with 20
    // inner walls and 5 idle ones the cell reads "15 of 20". The arguments must stay in the order
    // of the header's columns.
    say(out, "| %s | %d | %llu | %d | %llu | %s%% | %d | %d | %s%% | %llu%s | %s%% | %zu of %d | %d of %d | %d | %s%% | %s | %s | %s |\n",
                name.c_str(), s.par, static_cast<unsigned long long>(s.optimalSolutions), s.shortestWalk,
                static_cast<unsigned long long>(s.reachable), fixed(100 * s.winnableShare, 0).c_str(), s.decisionPoints,
                s.trapsOfIntuition, fixed(100.0 * static_cast<double>(s.deadEnds) / static_cast<double>(s.reachable), 0).c_str(),
                static_cast<unsigned long long>(s.softLocks), s.softLockOffPath ? " (off the path)" : "",
                fixed(100 * s.walkWin, 0).c_str(), s.idlePieces.size(), s.pieces,
                s.innerWalls - static_cast<int>(s.idleWalls.size()), s.innerWalls, s.shuffle,
                fixed(100 * s.cellsEntered, 0).c_str(), s.idea.c_str(), fixed(s.player.score, 2).c_str(),
                fixed(s.difficulty, 1).c_str());
  }
}

// Takes the values as a copy, since sorting the caller's list would break its order by place. An
// even count gives the mean of the middle two: 1, 2, 3, 10 gives 2.5. An empty list gives 0.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// What a teaching level's "# teaches:" line says, as the idea it must need.
solver::Idea taughtIdea(const std::string& teaches) {
  // The first entry found in the text wins, so the order counts. "a two-step mummy removing"
  // contains "a two-step mummy" and must stand before it, or Removal would be taken for TwoStep.
  static const std::pair<const char*, solver::Idea> kTaught[] = {
      {"the controls", solver::Idea::Controls},
      {"a kind's preference", solver::Idea::Preference},
      {"a two-step mummy removing", solver::Idea::Removal},
      {"a two-step mummy", solver::Idea::TwoStep},
      {"two one-step mummies meeting", solver::Idea::Meeting},
      {"a mummy switching the gate", solver::Idea::MummyGate},
      {"key plate", solver::Idea::Gate},
  };
  for (const auto& [words, idea] : kTaught)
    if (teaches.find(words) != std::string::npos) return idea;
  // Words that match no entry give None, which the summary hands on to ideaUsed like any other
  // idea.
  return solver::Idea::None;
}

std::string joined(const std::vector<double>& v, int digits) {
  std::string s;
  // fixed does not return an empty text, so an empty s marks the first value, the one that gets no
  // space before it.
  for (double x : v) s += (s.empty() ? "" : " ") + fixed(x, digits);
  return s;
}

std::string names(const std::vector<std::string>& v) {
  if (v.empty()) return "none";
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : ", ") + x;
  return s;
}

// The set's figures: the shipped pyramids' levels only, by pyramid and place.
void printSummary(std::ostream& out, const std::vector<Measured>& all, bool walls) {
  // Holds pointers into all, which must not grow or move while the summary is made. Levels outside
  // a pyramid folder and levels that hit the state limit are left out, so the totals cover the
  // remaining ones.
  std::vector<const Measured*> set;
  for (const Measured& m : all)
    if (m.pyramid > 0 && m.s.complete) set.push_back(&m);
  // The per-pyramid part below relies on this order: it takes the first entry as the lowest place
  // and the last as the highest.
  std::sort(set.begin(), set.end(), [](const Measured* a, const Measured* b) {
    return a->pyramid != b->pyramid ? a->pyramid < b->pyramid : a->place < b->place;
  });
  auto name = [](const Measured* m) { return std::to_string(m->pyramid) + "-" + std::to_string(m->place); };
  int pieces = 0, idlePieces = 0, innerWalls = 0, idleWalls = 0, gates = 0, gatesIdle = 0, noCorridor = 0;
  std::vector<std::string> walkWins, plateFree, optionalIdeas, returns;
  std::vector<double> order, composite;
  std::vector<double> playerRho, compositeRho, deadEndRho, medianOver, medianCells, mostCommon, classCounts;
  int pyramids = 0, lastHardest = 0, firstEasier = 0, firstAfter = 0, worstOver = 0;
  std::string worstOverName;
  // -1 means that there is no level 16 before this pyramid to compare with.
  double previousLast = -1;
  for (const Measured* m : set) {
    const solver::LevelStats& s = m->s;
    // Level 1-1 may be won by plain walking and is not counted, as the row's label says.
    if (s.walkWin > 0 && !(m->pyramid == 1 && m->place == 1)) walkWins.push_back(name(m));
    if (s.plateFreeWalkWins > 0) plateFree.push_back(name(m));
    if (s.returnsToStart) returns.push_back(name(m));
    // The empty test comes first, so the costly ideaUsed runs for teaching levels alone.
    if (!m->teaches.empty() && !solver::ideaUsed(*m->level, s, taughtIdea(m->teaches), 2'000'000))
      optionalIdeas.push_back(name(m));
    pieces += s.pieces;
    idlePieces += static_cast<int>(s.idlePieces.size());
    innerWalls += s.innerWalls;
    idleWalls += static_cast<int>(s.idleWalls.size());
    // The flags count as 0 or 1 here. An idle gate is one that exists and is not needed; without
    // hasGate in the test, levels with no gate could be counted.
    gates += s.hasGate;
    gatesIdle += s.hasGate && !s.gateNeeded;
    noCorridor += s.corridorsUsed == 0;
    // The empty name lets the first level in even when its par equals the walk, so the row has a
    // level to name whenever the set has one.
    if (s.par - s.shortestWalk > worstOver || worstOverName.empty()) {
      worstOver = s.par - s.shortestWalk;
      worstOverName = name(m);
    }
    // The place in the whole game, counted through the pyramids at 16 levels each: 3-7 gives 2 *
    // 16 + 7 = 39.
    order.push_back((m->pyramid - 1) * 16 + m->place);
    composite.push_back(s.difficultyWithoutPar);
  }
  // The lists below are filled side by side, so index i is the same level in each of them. The
  // rows "per pyramid" cover numbers 1 to 10; a level from a folder with a higher number enters
  // the totals above but none of these.
  for (int p = 1; p <= 10; ++p) {
    std::vector<double> at, player, d0, deadEnds, over, cells;
    std::map<std::string, int> classes;
    for (const Measured* m : set)
      if (m->pyramid == p) {
        at.push_back(m->place);
        player.push_back(m->s.player.score);
        d0.push_back(m->s.difficultyWithoutPar);
        // A level with no reachable states counts as 0, which avoids a division by zero.
        deadEnds.push_back(m->s.reachable ? static_cast<double>(m->s.deadEnds) / static_cast<double>(m->s.reachable) : 0);
        over.push_back(m->s.par - m->s.shortestWalk);
        cells.push_back(100 * m->s.cellsEntered);
        // The map starts a class it has not seen at 0, so this counts the levels of each class.
        ++classes[m->s.idea];
      }
    // A pyramid with no measured level adds no value to the lists and leaves previousLast as it
    // was. The rows are therefore shorter than ten values when pyramids are missing.
    if (at.empty()) continue;
    // Places come in order: the last is the highest place.
    ++pyramids;
    const double first = player[0], last = player.back();
    // Counts the pyramid when its level 16 was measured and no other level scores higher. A tie
    // still counts, since last is compared with the maximum itself.
    lastHardest += at.back() == 16 && *std::max_element(player.begin(), player.end()) == last;
    if (previousLast >= 0) {
      // firstAfter is the base of the "x of y" row: the pyramids that have a level 16 to be
      // compared with. One whose own level 1 was not measured still counts here but cannot count
      // as easier.
      ++firstAfter;
      firstEasier += at[0] == 1 && first < previousLast;
    }
    // When this pyramid's level 16 is absent, the mark goes back to -1, so the next pyramid is not
    // compared with some lower level.
    previousLast = at.back() == 16 ? last : -1;
    // Spearman's figure compares ranks, not sizes: near 1 when the score climbs with the place,
    // near -1 when it falls.
    playerRho.push_back(solver::spearman(player, at));
    compositeRho.push_back(solver::spearman(d0, at));
    deadEndRho.push_back(solver::spearman(deadEnds, at));
    medianOver.push_back(median(over));
    medianCells.push_back(median(cells));
    int most = 0;
    for (const auto& [c, n] : classes) most = std::max(most, n);
    // The share of the largest class: 6 of 16 levels with the same idea give 37.5, printed without
    // decimals.
    mostCommon.push_back(100.0 * most / static_cast<double>(at.size()));
    classCounts.push_back(static_cast<double>(classes.size()));
  }
  say(out, "| figure | value |\n|---|---|\n");
  say(out, "| levels measured | %zu |\n", set.size());
  say(out, "| pieces whose removal leaves the par | %d of %d |\n", idlePieces, pieces);
  say(out, "| gates (with plates, slot open) whose removal leaves the par | %d of %d |\n", gatesIdle, gates);
  // With --no-walls the walls were not tried one by one, so there is nothing to report and the row
  // is left out.
  if (walls)
    say(out, "| inner walls that change the par | %s%% (%d of %d) |\n",
        fixed(innerWalls ? 100.0 * (innerWalls - idleWalls) / innerWalls : 0, 1).c_str(), innerWalls - idleWalls,
        innerWalls);
  say(out, "| levels won by some shortest walk (besides 1-1) | %zu |\n", walkWins.size());
  say(out, "| levels won by a shortest walk that ignores the key plates | %s |\n", names(plateFree).c_str());
  say(out, "| teaching levels whose idea is optional | %s |\n", names(optionalIdeas).c_str());
  say(out, "| Spearman of player difficulty against order, per pyramid, 1 to 10 | %s |\n", joined(playerRho, 2).c_str());
  say(out, "| Spearman of composite difficulty (without par) against order, per pyramid | %s |\n",
      joined(compositeRho, 2).c_str());
  // The player chose the order; the share of dead ends is no part of its score.
  say(out, "| Spearman of dead-end share against order, per pyramid | %s |\n", joined(deadEndRho, 2).c_str());
  say(out, "| pyramids whose level 16 is the hardest by the player | %d of %d |\n", lastHardest, pyramids);
  say(out, "| pyramids whose level 1 is easier than the previous level 16, by the player | %d of %d |\n", firstEasier,
      firstAfter);
  say(out, "| median par minus shortest walk, per pyramid | %s |\n", joined(medianOver, 1).c_str());
  // With no level in the set this prints 0 and an empty name.
  say(out, "| most turns above the walk | %d (%s) |\n", worstOver, worstOverName.c_str());
  say(out, "| levels with an optimal solution that comes back to the start | %s |\n", names(returns).c_str());
  say(out, "| median share of cells entered along the solution, per pyramid | %s |\n", joined(medianCells, 0).c_str());
  say(out, "| levels whose solution uses no corridor or pocket | %d |\n", noCorridor);
  say(out, "| the most common idea class's share of a pyramid, per pyramid | %s |\n", joined(mostCommon, 0).c_str());
  say(out, "| idea classes per pyramid | %s |\n", joined(classCounts, 0).c_str());
  say(out, "| Spearman of composite difficulty (without par) against order over the set | %s |\n",
      fixed(solver::spearman(composite, order), 2).c_str());
}

}  // namespace

int statsCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::vector<std::string> paths;
  bool table = false, summary = false, noWalls = false;
  solver::StatsOptions options;
  // hardware_concurrency may return 0 when the number of cores is not known, so it is raised to at
  // least 1 and then held to 8: 0 gives 1, 4 gives 4, 16 gives 8. --jobs can go beyond that, up to
  // 64.
  int jobs = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
  Args args("stats", "LEVEL|FOLDER... [options]",
            "The level-quality meter's figures for each level, as JSON Lines (one line a level) or a table, and for "
            "a whole set of pyramids the figures the set is judged by. Exit status 0 when every "
            "file was measured, 1 when a file cannot be used, 2 for bad arguments.");
  // -1 turned into a size_t is its largest value, so the number of paths has no practical limit.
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
  // Sized before a thread starts and not resized afterwards. Each worker writes to the elements
  // whose index it drew, so the vector needs no lock.
  std::vector<Measured> all(files.size());
  // Finds "pyramid-03/07.level" at the end of a path, with either kind of slash and whatever
  // folders stand before it. The two groups give 3 and 7.
  const std::regex place(R"(pyramid-(\d+)[/\\](\d+)\.level$)");
  std::atomic<std::size_t> nextFile{0};
  auto work = [&] {
    // The counter is atomic, so each index goes to one worker and a slow level does not hold up
    // the others. A worker stops when it draws an index past the end.
    for (std::size_t i; (i = nextFile++) < files.size();) {
      Measured& m = all[i];
      m.file = files[i];
      std::smatch at;
      // at refers into m.file, so the name must not change until both numbers are read.
      if (std::regex_search(m.file, at, place)) {
        m.pyramid = std::stoi(at[1]);
        m.place = std::stoi(at[2]);
      }
      const LevelLoad load = loadLevelFile(m.file);
      if (!load) {
        // The message is kept, not printed, because several threads run here. The main thread
        // prints them later, one at a time.
        m.error = load.error;
        continue;
      }
      m.title = load.level->title;
      // A copy, since load ends with this pass of the loop.
      m.level = *load.level;
      m.teaches = teachingLine(m.file);
      m.s = solver::measure(*load.level, options);
    }
  };
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread works too: --jobs 4 starts three threads, --jobs 1
  // starts none.
  for (int t = 1; t < jobs; ++t) pool.emplace_back(work);
  work();
  // All results must be in before they are read below, so the joins come ahead of the first look
  // at all.
  for (std::thread& t : pool) t.join();
  int status = kExitOk;
  // The messages appear in the order of the files, whichever thread met them. One bad file sets
  // the status to 1 but does not keep the others from being printed.
  for (const Measured& m : all)
    if (!m.error.empty()) {
      err << m.error << "\n";
      status = kExitBadInput;
    }
  // JSON Lines are the default and give way to either flag: --summary alone prints just the set's
  // figures, and with --table both come out, parted by an empty line.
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
