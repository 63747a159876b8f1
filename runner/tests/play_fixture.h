// The game as a player meets it, run headless through the runner's steps:
// small levels drawn in the test, the value of a field of a state line, and
// a game on a folder of those levels.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "game/menu/how_to_play.h"
#include "game/progress/progress_keys.h"
#include "game/scenes/game_scenes.h"
#include "runner/game_script.h"

namespace sandtomb::play_test {

// Boards drawn as the player sees them: the Down arrow steps down the drawing
// and the Right arrow to its right.
inline std::string board(const std::vector<std::string>& rows, const std::string& header = "") {
  std::string s = header + "+-+-+-+-+-+-+-+-+\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    s += rows[i] + "\n";
    s += i + 1 < rows.size() ? "+ + + + + + + + +\n" : "+-+-+-+X+-+-+-+-+\n";
  }
  return s;
}
inline const std::string kOpen = "|. . . . . . . .|";

// Level 1-1: one step down to the exit.
inline std::string firstLevel() {
  return board({kOpen, kOpen, kOpen, kOpen, kOpen, kOpen, kOpen, "|. . . E . . . .|"}, "title: One step\npar: 1\n");
}
// Level 1-2: two steps down win; stepping right after the first one is onto a trap.
inline std::string trapLevel() {
  return board({kOpen, kOpen, kOpen, kOpen, kOpen, "|. . . E . . . .|", "|. . . . T . . .|", kOpen},
               "title: Mind the trap\npar: 3\n");
}
// A pale mummy walled into a corner, so that every turn has a mummies' part.
inline std::string mummyLevel() {
  std::string s = board({"|1|. . . . . . .|", kOpen, kOpen, kOpen, "|. . . E . . . .|", kOpen, kOpen, kOpen});
  return s.replace(s.find("+ + +"), 5, "+-+ +");
}

// The value of `key` in a JSON line, as written (object, array, string or scalar).
inline std::string field(const std::string& line, const std::string& key) {
  const std::string tag = "\"" + key + "\": ";
  std::size_t at = line.find(tag);
  if (at == std::string::npos) return "<none>";
  at += tag.size();
  std::size_t end = at;
  int depth = 0;
  bool quoted = false;
  for (; end < line.size(); ++end) {
    const char c = line[end];
    if (quoted) {
      if (c == '\\') ++end;
      else if (c == '"') quoted = false;
      continue;
    }
    if (c == '"') quoted = true;
    else if (c == '{' || c == '[') ++depth;
    else if (c == '}' || c == ']') {
      if (depth == 0) break;
      --depth;
    } else if (c == ',' && depth == 0) break;
  }
  return line.substr(at, end - at);
}

// Every tip dismissed: no panel of tips comes up in a level.
inline constexpr int kTipsSeen = kAllTopics;

struct Game {
  // By test name as well: under WebAssembly every process has the same pid.
  std::filesystem::path dir = std::filesystem::path(testing::TempDir()) /
                              ("interaction_" + std::to_string(::getpid()) + "_" +
                               testing::UnitTest::GetInstance()->current_test_info()->name());
  engine::Engine e;
  std::ostringstream out;
  std::vector<std::string> lines;
  std::string error;

  explicit Game(std::map<std::string, int> store = {}) {
    std::filesystem::create_directories(dir / "pyramid-01");
    std::ofstream(dir / "pyramid-01" / "01.level") << firstLevel();
    std::ofstream(dir / "pyramid-01" / "02.level") << trapLevel();
    std::ofstream(dir / "pyramid-01" / "03.level") << mummyLevel();
    registerGameScenes(e, dir.string());
    for (auto& [k, v] : store) e.settings().setInt(k, v);
  }
  ~Game() { std::filesystem::remove_all(dir); }

  // Runs the script from a start scene; the lines it wrote.
  bool run(const std::string& script, int startAt = 0) {
    std::vector<ScriptStep> steps;
    EXPECT_TRUE(parseGameScript(script, steps, error)) << error;
    GameRunner runner(e, out, 200000);
    runner.startAt(startAt);
    runner.writeStart();
    const bool ok = runner.run(steps);
    error = runner.error();
    std::istringstream in(out.str());
    lines.clear();
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return ok;
  }
  const std::string& last() const { return lines.back(); }
  // The line after the step written as `step` (the first such).
  std::string after(const std::string& step) const {
    for (const std::string& l : lines)
      if (field(l, "step") == "\"" + step + "\"") return l;
    return "<no step '" + step + "'>";
  }
};

// The game's options for its settings file, on `ops`.
inline engine::FileStoreOptions gameOptions(engine::FileOps* ops = nullptr) {
  engine::FileStoreOptions o = progress::settingsFileOptions();
  o.ops = ops;
  o.report = [](const std::string&) {};
  return o;
}

// A session of play over several scripts, the game never restarted between.
struct Session {
  Game& g;
  GameRunner runner{g.e, g.out, 200000};
  std::size_t read = 0;

  Session(Game& game, int startAt) : g(game) {
    runner.startAt(startAt);
    runner.writeStart();
  }
  // Runs the steps; the state line after the last.
  std::string play(const std::string& script) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(parseGameScript(script, steps, error)) << error;
    EXPECT_TRUE(runner.run(steps)) << runner.error();
    std::istringstream in(g.out.str());
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
  }
};

}  // namespace sandtomb::play_test
