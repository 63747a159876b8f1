// `sandtomb-cli run`'s starts in a level: as from the start menu, and a level
// file of one's own that writes no progress; a step that cannot be carried
// out, a press or a move under a panel, is no success.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command.h"

namespace sandtomb {
namespace {

// An open board with the explorer one step above the exit.
std::string oneStep() {
  // The title and the top border come first, and the loop then adds two text lines for each of the
  // eight rows.
  std::string s = "title: My own\n+-+-+-+-+-+-+-+-+\n";
  // Rows 0 to 6 have no inner walls. Row 7 puts the explorer in the fourth drawn cell and the X of
  // the bottom border under that same cell, so a single Down press leaves the board.
  for (int row = 0; row < 8; ++row)
    s += std::string(row < 7 ? "|. . . . . . . .|\n+ + + + + + + + +\n" : "|. . . E . . . .|\n+-+-+-+X+-+-+-+-+\n");
  return s;
}

struct RunOutput {
  int status = 0;
  std::vector<std::string> lines;
  std::string err;
  explicit RunOutput(std::vector<std::string> args) {
    // The command's own name takes the place of argv[0]. It goes in before the pointers are
    // gathered, because an insertion moves the strings.
    args.insert(args.begin(), "run");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, errs;
    status = cli::runCommand(static_cast<int>(argv.size()), argv.data(), out, errs);
    err = errs.str();
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  // A line that was never printed counts as not having the part, so a short run fails its
  // expectation instead of reading past the end.
  bool has(std::size_t i, const std::string& part) const {
    return i < lines.size() && lines[i].find(part) != std::string::npos;
  }
};

TEST(RunCommand, StartsInALevelAsFromTheMenu) {
  RunOutput r({"--level", "1-1", "--script", "wait 1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.has(0, "\"scene\": {\"name\": \"Level 1-1\", \"index\": 3}"));
  EXPECT_TRUE(r.has(0, "\"startOptions\": {\"sceneToStart\": 3, \"inMainMenu\": false"));
  // Level 1-17 is well formed but out of range, and it gets the same status 2 as names that do not
  // parse.
  for (const char* bad : {"11-1", "1-17", "1", "x-y"}) EXPECT_EQ(RunOutput({"--level", bad}).status, 2) << bad;
}

TEST(RunCommand, AnOwnLevelFileIsWonWithoutWritingProgress) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("run_own_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "own.level") << oneStep();
  const std::string store = (dir / "settings.txt").string();
  RunOutput r({"--level-file", (dir / "own.level").string(), "--store", store, "--script", "key Down; wait 30"});
  RunOutput missing({"--level-file", (dir / "none.level").string()});
  std::ifstream saved(store);
  // The store is read before its folder goes, and the checks come after the removal, so a failed
  // ASSERT leaves nothing behind. A store that was never created reads as empty text, which passes
  // the LevelPassed check too.
  const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.has(2, "\"isWin\": true"));
  EXPECT_EQ(text.find("LevelPassed"), std::string::npos) << text;
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("none.level"), std::string::npos);
}

// The pyramids' levels come from --levels, else from the data folder beside
// the program (the build's, here); a folder without them is refused.
TEST(RunCommand, ReadsThePyramidsFromTheFolderNamed) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("run_levels_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "mine/pyramid-01");
  std::ofstream(dir / "mine/pyramid-01/01.level") << oneStep();
  std::filesystem::create_directories(dir / "none");
  const RunOutput mine({"--levels", (dir / "mine").string(), "--level", "1-1", "--script", "wait 1"});
  const RunOutput shipped({"--level", "1-1", "--script", "wait 1"});
  const RunOutput empty({"--levels", (dir / "none").string(), "--level", "1-1"});
  std::filesystem::remove_all(dir);

  const std::string drawn = "\"hud\": {\"turn\": 0, \"par\": null";  // the drawn level has no par; 1-1 has
  ASSERT_EQ(mine.status, 0) << mine.err;
  EXPECT_TRUE(mine.has(1, drawn));
  ASSERT_EQ(shipped.status, 0) << shipped.err;
  EXPECT_FALSE(shipped.has(1, drawn));
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("none: no pyramid-01/01.level there"), std::string::npos) << empty.err;
  EXPECT_TRUE(empty.lines.empty());
}

TEST(RunCommand, AStepUnderAPanelFailsWithTheReason) {
  for (const char* step : {"press ButtonDown", "move D", "move --screen D"}) {
    SCOPED_TRACE(step);
    RunOutput r({"--level", "1-1", "--script", std::string("press Got It; press Pause; ") + step});
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find("is covered by"), std::string::npos) << r.err;
    EXPECT_TRUE(r.has(3, "\"error\": ")) << "the step's own line says it";
  }
}

}  // namespace
}  // namespace sandtomb
