// Golden replays: for every shipped level its solution and two losing
// lines, each with a hash of the maze after every frame. --check replays
// them and fails on the first frame that drifts; --update records them
// afresh (scripts/golden.sh --update), after a change that is meant.
//
//   proof_golden --check|--update [--levels DIR] [--golden DIR]
//
// One file a pyramid, one line a replay:
//   LEVEL LINE LEVELHASH MOVES FRAMES FINALHASH SHARED:FRAMEHASHES
// LEVELHASH is the level file's, so that a changed level is named as such.
// FRAMEHASHES holds two characters a frame: 12 bits of a hash chained
// through every frame so far, so a drift shows on its first frame (a drift
// hidden by a chance match shows on the next). A losing line starts as the
// solution does: its first SHARED frames are the solution's and are not
// written again.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/common/digest.h"
#include "levelfile/level_file.h"
#include "proof/play_session.h"
#include "solver/solver.h"

namespace {

namespace fs = std::filesystem;
using namespace sandtomb;

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::uint64_t chain(std::uint64_t h, std::uint64_t frame) {
  for (int i = 0; i < 8; ++i) {
    h ^= (frame >> (8 * i)) & 0xFF;
    h *= 0x100000001b3ull;
  }
  return h;
}

struct Recording {
  std::string frames;  // two characters a frame
  std::uint64_t final = 0;
};

// Plays the moves as `sim` does and hashes the maze after every frame. A
// line that loses ends once the caught explorer's board has come to rest,
// instead of waiting for a turn that never comes back.
Recording record(const LevelDesc& level, const std::string& moves) {
  Recording r;
  std::uint64_t h = kFnvOffset, last = 0;
  int quiet = 0;
  proof::PlaySession session(level, [&](proof::PlaySession& s) {
    const proof::MazeState state = s.state();
    const std::uint64_t now = state.hash();
    quiet = now == last ? quiet + 1 : 0;
    last = now;
    h = chain(h, now);
    r.frames += kDigits[h >> 58];
    r.frames += kDigits[(h >> 52) & 63];
    if (state.value("explorer", 0, "isDeath") == 1 && quiet >= 3) s.stop();
  });
  for (char c : moves)
    if (session.play(c) != proof::PlaySession::Turn::Settled) break;
  r.final = h;
  return r;
}

struct Line {
  std::string name, moves;
};

// The solution and two lines that lose: the solution up to the first turn
// and up to the last turn from which a move loses, then that move (after a
// turn taken back).
std::vector<Line> linesOf(const LevelDesc& level, std::string& problem) {
  solver::Board board;
  if (std::string why = solver::prepareBoard(level, board); !why.empty()) {
    problem = why;
    return {};
  }
  const solver::Solution s = solver::solve(board);
  if (!s.won) {
    problem = "the solver finds no win";
    return {};
  }
  std::vector<Line> lines{{"win", s.moves}};
  const solver::Replay r = solver::replay(board, s.moves);
  // From the solution's k-th state: a turn that goes on, taken back, then
  // the move that loses (undo and the pieces' sinking are in the record too).
  auto losingAt = [&](std::size_t k) -> std::string {
    auto outcome = [&](int m) { return solver::playTurn(board, r.states[k], static_cast<solver::Move>(m)).outcome; };
    for (int m = 0; m < 5; ++m) {
      if (outcome(m) != solver::Outcome::Dead) continue;
      std::string line = s.moves.substr(0, k);
      for (int d = 4; d >= 0; --d)
        if (outcome(d) == solver::Outcome::Going) {
          line += std::string(1, solver::kMoveLetters[d]) + "Z";
          break;
        }
      return line + solver::kMoveLetters[m];
    }
    return {};
  };
  std::vector<std::string> losing;
  for (std::size_t k = 0; k < s.moves.size() && losing.empty(); ++k)
    if (std::string l = losingAt(k); !l.empty()) losing.push_back(l);
  for (std::size_t k = s.moves.size(); k-- > 0 && losing.size() < 2;)
    if (std::string l = losingAt(k); !l.empty() && l != losing.front()) losing.push_back(l);
  for (std::size_t i = 0; i < losing.size(); ++i) lines.push_back({"lose-" + std::to_string(i + 1), losing[i]});
  return lines;
}

// Frames at the start of `b` that are those of `a`.
std::size_t sharedFrames(const std::string& a, const std::string& b) {
  std::size_t k = 0;
  while (2 * k + 2 <= a.size() && 2 * k + 2 <= b.size() && a.compare(2 * k, 2, b, 2 * k, 2) == 0) ++k;
  return k;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Levels by pyramid folder: "pyramid-01" -> {"01.level", ...}.
std::map<std::string, std::vector<fs::path>> shippedLevels(const fs::path& dir) {
  std::map<std::string, std::vector<fs::path>> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_directory() || e.path().filename().string().rfind("pyramid-", 0) != 0) continue;
    auto& files = out[e.path().filename().string()];
    for (const auto& f : fs::directory_iterator(e.path()))
      if (f.path().extension() == ".level") files.push_back(f.path());
    std::sort(files.begin(), files.end());
  }
  return out;
}

int update(const fs::path& levels, const fs::path& golden) {
  fs::create_directories(golden);
  long frames = 0, lines = 0;
  for (const auto& [pyramid, files] : shippedLevels(levels)) {
    std::ostringstream out;
    out << "# " << pyramid << ": LEVEL LINE LEVELHASH MOVES FRAMES FINALHASH SHARED:FRAMEHASHES (proof/golden.cpp)\n";
    for (const fs::path& f : files) {
      const LevelLoad load = loadLevelFile(f.string());
      if (!load) {
        std::fprintf(stderr, "%s\n", load.error.c_str());
        return 1;
      }
      std::string problem;
      const std::vector<Line> ls = linesOf(*load.level, problem);
      if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", f.c_str(), problem.c_str());
        return 1;
      }
      const std::string levelHash = hexDigest(fnv1a(readFile(f)));
      std::string win;
      for (const Line& l : ls) {
        const Recording r = record(*load.level, l.moves);
        if (win.empty()) win = r.frames;
        const std::size_t shared = sharedFrames(win, r.frames);
        out << f.stem().string() << ' ' << l.name << ' ' << levelHash << ' ' << l.moves << ' ' << r.frames.size() / 2
            << ' ' << hexDigest(r.final) << ' ' << (l.name == "win" ? 0 : shared) << ':'
            << r.frames.substr(l.name == "win" ? 0 : 2 * shared) << '\n';
        frames += static_cast<long>(r.frames.size() / 2);
        ++lines;
      }
    }
    std::ofstream(golden / (pyramid + ".txt"), std::ios::binary) << out.str();
  }
  std::printf("recorded %ld replays, %ld frames, in %s\n", lines, frames, golden.c_str());
  return 0;
}

int check(const fs::path& levels, const fs::path& golden) {
  int failures = 0;
  long frames = 0, lines = 0;
  auto fail = [&](const std::string& what) {
    std::fprintf(stderr, "FAIL %s\n", what.c_str());
    ++failures;
  };
  const auto pyramids = shippedLevels(levels);
  for (const auto& [pyramid, files] : pyramids) {
    std::ifstream in(golden / (pyramid + ".txt"));
    if (!in) {
      fail(pyramid + ": no golden replays (scripts/golden.sh --update records them)");
      continue;
    }
    std::map<std::string, int> seen;
    std::map<std::string, std::string> wins;  // by level: the solution's frame hashes
    for (std::string text; std::getline(in, text);) {
      if (text.empty() || text[0] == '#') continue;
      std::istringstream words(text);
      std::string level, name, levelHash, moves, finalHash, hashes;
      long count = 0;  // also the length of `hashes`; kept for people reading the file
      words >> level >> name >> levelHash >> moves >> count >> finalHash >> hashes;
      const std::string where = pyramid + "/" + level + " " + name + " (" + moves + ")";
      const std::size_t colon = hashes.find(':');
      long shared = -1;
      if (colon != std::string::npos) shared = std::strtol(hashes.substr(0, colon).c_str(), nullptr, 10);
      if (shared < 0 || static_cast<std::size_t>(2 * shared) > wins[level].size()) {
        fail(where + ": malformed line in " + pyramid + ".txt");
        continue;
      }
      hashes = wins[level].substr(0, static_cast<std::size_t>(2 * shared)) + hashes.substr(colon + 1);
      if (name == "win") wins[level] = hashes;
      const fs::path file = levels / pyramid / (level + ".level");
      ++seen[level];
      const LevelLoad load = loadLevelFile(file.string());
      if (!load) {
        fail(where + ": " + load.error);
        continue;
      }
      if (hexDigest(fnv1a(readFile(file))) != levelHash) {
        fail(where + ": the level file has changed since it was recorded (scripts/golden.sh --update)");
        continue;
      }
      const Recording r = record(*load.level, moves);
      ++lines;
      frames += static_cast<long>(r.frames.size() / 2);
      const std::size_t got = r.frames.size() / 2, want = hashes.size() / 2;
      std::size_t k = 0;
      while (k < got && k < want && r.frames.compare(2 * k, 2, hashes, 2 * k, 2) == 0) ++k;
      if (k < got && k < want)
        fail(where + ": drifts at frame " + std::to_string(k + 1) + " of " + std::to_string(want));
      else if (got != want)
        fail(where + ": the replay ran " + std::to_string(got) + " frames, " + std::to_string(want) + " were recorded");
      else if (hexDigest(r.final) != finalHash)
        fail(where + ": the last frame's full hash differs");
    }
    for (const fs::path& f : files)
      if (seen[f.stem().string()] == 0) fail(pyramid + "/" + f.stem().string() + ": no golden replays");
  }
  std::printf("replayed %ld golden lines, %ld frames: %d failed\n", lines, frames, failures);
  return failures == 0 && lines > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode;
  fs::path levels = fs::path(SANDTOMB_SOURCE_DIR) / "content/levels";
  fs::path golden = fs::path(SANDTOMB_SOURCE_DIR) / "proof/golden";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--check" || a == "--update") mode = a;
    else if (a == "--levels" && i + 1 < argc) levels = argv[++i];
    else if (a == "--golden" && i + 1 < argc) golden = argv[++i];
    else mode = "?";
  }
  if (mode != "--check" && mode != "--update") {
    std::fprintf(stderr, "usage: proof_golden --check|--update [--levels DIR] [--golden DIR]\n");
    return 2;
  }
  return mode == "--update" ? update(levels, golden) : check(levels, golden);
}
