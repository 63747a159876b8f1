// The positions the hint benchmarks time, shared by the native benchmark
// (hint_bench.cpp, Google Benchmark) and the web build's (hint_timing.cpp,
// under node), on the shipped level with the largest state graph: hints at
// the start, at the position of random play (undos included) whose
// fewest-turn search is the longest, and at the dead end of random play
// whose hint takes longest (it counts the undos back); and the check of
// "No way out" at the dead end of the whole graph whose search for a win is
// the longest of a sample.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "levelfile/level_file.h"
#include "solver/generator.h"
#include "solver/position.h"
#include "solver/stats.h"

namespace sandtomb::bench {

struct HintCase {
  const char* name;
  solver::Position position;
  std::uint64_t searched = 0;  // states the search reaches
  // Only whether the position's state still has a win, as "No way out"
  // asks after a turn.
  bool winCheck = false;
  solver::State state{};
};

// Times one case's answer, asked cold, with nothing of the level searched before.
inline bool answerCold(const solver::Board& b, const HintCase& c) {
  solver::Advisor advisor(b);
  if (c.winCheck) return advisor.winnable(c.state).has_value();
  return advisor.hint(c.position).kind != solver::Hint::Kind::Unknown;
}

struct HintCases {
  std::string level;  // its file
  std::uint64_t graph = 0;  // states of its whole graph
  solver::Board board;
  std::vector<HintCase> cases;
};

// Every shipped level's file, in path order.
inline std::vector<std::string> shippedLevelFiles(const std::filesystem::path& root) {
  std::vector<std::string> files;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".level" && it->path().parent_path().filename().string().rfind("pyramid-", 0) == 0)
      files.push_back(it->path().string());
  std::sort(files.begin(), files.end());
  return files;
}

inline std::uint64_t searched(const solver::Board& b, const solver::State& s) {
  solver::SolveOptions o;
  o.maxStates = solver::Advisor::kMaxStates;
  return solver::solveFrom(b, s, o).seen;
}

// Filled in place: the cases' positions point at `out.board`.
inline void hintCases(const std::filesystem::path& root, HintCases& out) {
  solver::StatsOptions whole;
  whole.pieces = whole.walls = false;
  LevelDesc largest;
  for (const std::string& file : shippedLevelFiles(root)) {
    const LevelLoad load = loadLevelFile(file);
    if (!load) continue;
    const solver::LevelStats stats = solver::measure(*load.level, whole);
    if (stats.reachable > out.graph) {
      out.graph = stats.reachable;
      out.level = file;
      largest = *load.level;
    }
  }
  if (out.level.empty() || !solver::prepareBoard(largest, out.board).empty()) return;
  const solver::Board& b = out.board;
  HintCase start{"hint at the start", solver::Position(b), searched(b, b.start)};
  HintCase hardest{"hint, longest search", start.position, start.searched};
  HintCase deadEnd{"hint at a dead end", start.position, 0};
  solver::Rng rng(2024);
  for (int walk = 0; walk < 200; ++walk) {
    solver::Position p(b);
    for (int turn = 0; turn < 60 && p.phase() == solver::Position::Phase::Playing; ++turn) {
      const int r = rng.below(10);
      if (r == 0) {
        p.undo();
      } else if (p.play(static_cast<solver::Move>(r % 5)) != solver::Outcome::Going) {
        break;
      }
      solver::SolveOptions o;
      o.maxStates = solver::Advisor::kMaxStates;
      const solver::Solution s = solver::solveFrom(b, p.state(), o);
      HintCase& best = s.won ? hardest : deadEnd;
      if (s.seen > best.searched) {
        best.position = p;
        best.searched = s.seen;
      }
    }
  }
  out.cases = {start, hardest};
  if (deadEnd.searched > 0) out.cases.push_back(deadEnd);

  // The whole graph, breadth first; a sample of its dead ends.
  std::vector<solver::State> states{b.start};
  {
    solver::MummyTurns turns(b);
    std::vector<std::uint64_t> seen;
    auto key = [](const solver::State& st) {
      std::uint64_t w[2];
      std::memcpy(w, &st, sizeof w);
      return w[0] ^ (w[1] * 0x9E3779B97F4A7C15ull);
    };
    std::unordered_set<std::uint64_t> visited{key(b.start)};
    for (std::size_t at = 0; at < states.size(); ++at) {
      solver::TurnResult next[5];
      solver::playTurns(turns, states[at], next);
      for (const solver::TurnResult& t : next)
        if (t.outcome == solver::Outcome::Going && visited.insert(key(solver::normalized(b, t.next))).second)
          states.push_back(solver::normalized(b, t.next));
    }
  }
  HintCase check{"no way out, a dead end", start.position, 0, true};
  for (int k = 0; k < 400; ++k) {
    const solver::State& st = states[static_cast<std::size_t>(rng.below(static_cast<int>(states.size())))];
    solver::SolveOptions o;
    o.maxStates = solver::Advisor::kMaxStates;
    const solver::Solution s = solver::solveFrom(b, st, o);
    if (!s.won && s.seen > check.searched) {
      check.searched = s.seen;
      check.state = st;
    }
  }
  if (check.searched > 0) out.cases.push_back(check);
}

}  // namespace sandtomb::bench
