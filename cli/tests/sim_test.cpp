// `sandtomb-cli sim`: its options, its JSON Lines and its exit statuses.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "command.h"
#include "engine/settings.h"
#include "levelfile/level_file.h"
#include "runner/sim_runner.h"

namespace sandtomb {
namespace {

// The explorer at column 0, row 0 with a one-step mummy two cells to its
// right, in a border with the exit below the explorer's column.
constexpr const char* kChase = R"(title: Chase
+-+-+-+-+-+-+-+-+
|. . . . . 1 . E|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+-+-+-+-+-+-+-+X+
)";

// Drawn as the player sees it: the exit is below and to the right of the
// explorer, so the arrows that win are Down and Right.
constexpr const char* kCorner = R"(title: Corner
+-+-+-+-+-+-+-+-+
|E . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+-+-+-+-+-+-+-+X+
)";

// Runs subcommands in this process on level files written to a folder of the test's own. Each call
// replaces out_, err_ and lines_, so a test that compares two runs has to copy the first one's
// output before starting the second.
class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep apart tests that run at the same time in the shared
    // temporary folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("sandtomb-sim-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes into dir_, replacing a file of the same name, and returns the full path to pass as an
  // argument. The temporary stream closes at the end of its statement, so the command finds the
  // whole text.
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path) << text;
    return path;
  }

  int sim(std::vector<std::string> args) { return command(cli::simCommand, "sim", std::move(args)); }
  // Shared by sim and the solve test. args owns the characters argv points to and must not change
  // once the pointers are taken.
  int command(cli::CommandFn run, const std::string& name, std::vector<std::string> args) {
    args.insert(args.begin(), name);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    const int status = run(static_cast<int>(argv.size()), argv.data(), out, err);
    out_ = out.str();
    err_ = err.str();
    // A test may call this several times, so the lines of the last call are dropped before the new
    // ones are split off.
    lines_.clear();
    std::istringstream in(out_);
    for (std::string l; std::getline(in, l);) lines_.push_back(l);
    return status;
  }

  std::filesystem::path dir_;
  // The last call's output whole, for comparing bytes, and below it the same output cut into
  // lines, for checking one input at a time.
  std::string out_, err_;
  std::vector<std::string> lines_;
};

bool has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

TEST_F(SimTest, TurnModePrintsTheStartAndOneSettledLinePerInput) {
  const std::string level = write("chase.level", kChase);
  ASSERT_EQ(sim({level, "--moves", "l u w"}), 0) << err_;
  // One line for the start and one for each of three inputs; the spaces between the letters are no
  // inputs.
  ASSERT_EQ(lines_.size(), 4u);
  EXPECT_EQ(lines_[0].rfind("{\"frame\": 1, \"input\": null, ", 0), 0u) << lines_[0];
  // Cells are 10 units wide and positions are their centres, 10 * col + 5: column 0 gives x 5.0,
  // and the mummy two cells away stands at x 25.0.
  EXPECT_TRUE(has(lines_[0], "\"player\": {\"x\": 5.0, \"y\": 3.0, \"z\": 5.0, \"yaw\": 0, \"col\": 0, \"row\": 0, "
                             "\"cell\": \"Block_0_0\", \"Move\": 0, \"PlayerTurn\": true"));
  EXPECT_TRUE(has(lines_[0], "\"mummies\": [{\"name\": \"EnemyTier1\", \"kind\": 1, \"x\": 25.0, \"y\": 0.0"));
  EXPECT_TRUE(has(lines_[0], "\"gate\": null, \"outcome\": {\"won\": 0, \"lost\": 0}, \"store\": {}, \"storeError\": null, \"adverts\": "));

  EXPECT_TRUE(has(lines_[1], "\"input\": \"L\", \"accepted\": false")) << "into the border wall";
  EXPECT_TRUE(has(lines_[2], "\"input\": \"U\", \"accepted\": true"));
  // U raises the row, from 0 to 1, and so z from 5.0 to 15.0.
  EXPECT_TRUE(has(lines_[2], "\"z\": 15.0, \"yaw\": 0, \"col\": 0, \"row\": 1"));
  EXPECT_TRUE(has(lines_[3], "\"input\": \"W\", \"accepted\": true"));
  // The step and the wait count as moves, the refused L does not: three inputs, Move 2.
  EXPECT_TRUE(has(lines_[3], "\"Move\": 2"));

  const std::string first = out_;
  // The same inputs in capitals and without spaces, so neither case nor spacing may reach the
  // output.
  ASSERT_EQ(sim({level, "--moves", "LUW"}), 0);
  EXPECT_EQ(out_, first) << "the same inputs give the same bytes";
}

// Solves a level, then plays the answer back through sim in both notations. The board is seen
// turned by half a circle, so each arrow on the screen is the opposite letter on the board.
TEST_F(SimTest, SolutionsPrintAsBoardLettersAndScreenArrowsAndPlayEitherWay) {
  const std::string level = write("corner.level", kCorner);
  ASSERT_EQ(command(cli::solveCommand, "solve", {level}), 0) << err_;
  ASSERT_GE(lines_.size(), 2u);
  ASSERT_EQ(lines_[0].rfind("moves ", 0), 0u) << out_;
  ASSERT_EQ(lines_[1].rfind("screen ", 0), 0u) << out_;
  // Cuts off the labels, "moves " with six characters and "screen " with seven.
  const std::string board = lines_[0].substr(6), screen = lines_[1].substr(7);
  // The explorer stands at column 7, row 0 and the exit is below column 0, row 7: seven steps
  // across, seven along the rows and one out through the exit make 15.
  ASSERT_EQ(board.size(), 15u) << board;
  ASSERT_EQ(screen.size(), board.size()) << screen;
  // at() throws for a letter that is not here, so a wait in the solution fails the test instead of
  // passing unnoticed.
  const std::map<char, char> turned = {{'U', 'D'}, {'D', 'U'}, {'L', 'R'}, {'R', 'L'}};
  for (std::size_t i = 0; i < board.size(); ++i) {
    // A shortest path has no detour, so only the two directions towards the exit may occur.
    EXPECT_TRUE(screen[i] == 'D' || screen[i] == 'R') << screen;
    EXPECT_EQ(screen[i], turned.at(board[i])) << board << " / " << screen;
  }

  ASSERT_EQ(sim({level, "--moves", board}), 0) << err_;
  // Copied because the next call of sim overwrites out_.
  const std::string byBoard = out_;
  EXPECT_TRUE(has(lines_.back(), "\"isWin\": true")) << lines_.back();
  ASSERT_EQ(sim({level, "--screen", "--moves", screen}), 0) << err_;
  EXPECT_EQ(out_, byBoard) << "the same presses, named from the screen";
  // Straight into the border on both sides of the turn, then a step each way.
  ASSERT_EQ(sim({level, "--screen", "--moves", "u l d r"}), 0) << err_;
  // With --screen the line still names the board's letter: u is played as D, which would leave row
  // 0 and is refused.
  EXPECT_TRUE(has(lines_[1], "\"input\": \"D\", \"accepted\": false")) << lines_[1];
  EXPECT_TRUE(has(lines_[2], "\"input\": \"R\", \"accepted\": false")) << lines_[2];
  // The d is played as U, to row 1, and the r as L, from column 7 to 6.
  EXPECT_TRUE(has(lines_[4], "\"col\": 6, \"row\": 1")) << "board columns count from the screen's right";
}

TEST_F(SimTest, ACaughtExplorerStallsTheRun) {
  const std::string level = write("chase.level", kChase);
  // Two waits bring the mummy onto the explorer's cell; on the third turn it
  // has nothing to decide and never hands back, so the fourth input stalls.
  ASSERT_EQ(sim({level, "--moves", "WWWWW"}), 0);
  // The start and four inputs; the fifth W gets no line. The stall is reported in the output
  // alone, as the exit status is still 0.
  ASSERT_EQ(lines_.size(), 5u) << "the run stops at the input that waits in vain";
  EXPECT_TRUE(has(lines_[2], "\"isDeath\": true"));
  EXPECT_TRUE(has(lines_[3], "\"PlayerTurn\": false"));
  EXPECT_TRUE(has(lines_[4], "\"input\": \"W\", \"accepted\": false, \"stalled\": true"));
}

// With --raw each letter takes one frame, whether or not the turn has settled, and a dot is a
// frame without input. This checks that timing, the two trace densities and the limit on frames.
TEST_F(SimTest, FrameModeAndFrameTraces) {
  const std::string level = write("chase.level", kChase);
  ASSERT_EQ(sim({level, "--raw", "--moves", "U.U", "--trace", "frames"}), 0);
  ASSERT_GT(lines_.size(), 20u);
  // Frames count from 1 and the trace leaves none out, so line i holds frame i + 1.
  for (std::size_t i = 0; i < lines_.size(); ++i)
    ASSERT_EQ(lines_[i].rfind("{\"frame\": " + std::to_string(i + 1) + ",", 0), 0u) << lines_[i];
  EXPECT_TRUE(has(lines_[1], "\"input\": \"U\""));
  EXPECT_TRUE(has(lines_[2], "\"input\": null"));
  EXPECT_TRUE(has(lines_[3], "\"input\": \"U\""));
  EXPECT_TRUE(has(lines_.back(), "\"Move\": 1")) << "the second press came while the explorer walked";

  ASSERT_EQ(sim({level, "--raw", "--moves", "U.U"}), 0);
  // Without a trace of frames, raw mode prints the start, the three letters and one last line once
  // the walk has ended.
  EXPECT_EQ(lines_.size(), 1u + 3u + 1u) << "start, one line per letter, the settled end";

  ASSERT_EQ(sim({level, "--moves", "UUUU", "--max-frames", "30"}), 0);
  // The limit cuts the run off before the four moves are done; that is no error, and the last line
  // is the frame at the limit.
  EXPECT_EQ(lines_.back().rfind("{\"frame\": 30,", 0), 0u) << lines_.back();
}

TEST_F(SimTest, SettingsStoreIsReadAndCreated) {
  const std::string level = write("chase.level", kChase);
  // No such file exists yet, and no moves are given: starting the run is enough to create it.
  const std::string fresh = (dir_ / "fresh.txt").string();
  ASSERT_EQ(sim({level, "--store", fresh}), 0) << err_;
  EXPECT_TRUE(std::filesystem::exists(fresh));

  const std::string saved = (dir_ / "saved.txt").string();
  {
    // The inner block ends this store's life before sim opens the same file.
    engine::FileSettingsStore store(saved);
    store.setInt("LevelPassed1", 3);
    store.setFloat("musicVol", 0.75f);
  }
  ASSERT_EQ(sim({level, "--store", saved}), 0) << err_;
  // 0.75 has an exact binary form, so it prints without rounding digits.
  EXPECT_TRUE(has(lines_[0], "\"store\": {\"LevelPassed1\": 3, \"musicVol\": 0.75}"));
}

// A win that could not be saved is no success.
TEST_F(SimTest, AFailedSaveEndsTheRunWithItsOwnStatus) {
  const std::string level = write("chase.level", kChase);
  const std::string fresh = (dir_ / "fresh.txt").string();
  // From row 0, seven steps up reach row 7 and the eighth goes out through the exit below column
  // 0.
  ASSERT_EQ(sim({level, "--moves", "UUUUUUUU", "--store", fresh}), 0) << err_;
  EXPECT_EQ(engine::FileSettingsStore(fresh).getInt("LevelPassed1"), 1);

  // A folder stands where the settings file should be, so the store can be neither read nor
  // written.
  const std::string folder = (dir_ / "folder").string();
  std::filesystem::create_directory(folder);
  ASSERT_EQ(sim({level, "--moves", "UUUUUUUU", "--store", folder}), cli::kExitNotSaved);
  // The run is played to its win all the same; only the exit status and the message tell that the
  // win was not kept.
  EXPECT_TRUE(has(lines_.back(), "\"won\": 1"));
  EXPECT_TRUE(has(err_, "progress could not be saved: settings file unreadable (a folder, not a regular file)"))
      << err_;
  // The failed save must leave what stood at that path alone.
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  // "plain" is a file, so no path can lead through it. No moves are given here, so the status does
  // not depend on a win.
  write("plain", "x");
  EXPECT_EQ(sim({level, "--store", (dir_ / "plain" / "settings.txt").string()}), cli::kExitNotSaved) << "nowhere to put it";
}

// Calls runSimulation directly, because the engine has to outlive the run for its active scene to
// be looked at.
TEST_F(SimTest, TheLevelBecomesTheSceneAtTheBuildIndex) {
  const LevelLoad load = parseLevel(kChase, "chase.level");
  ASSERT_TRUE(load);
  engine::Engine e;
  SimOptions opt;
  // Level 1-1 has index 3 and a pyramid holds 16 levels, so 20 - 3 = 17 is one full pyramid and
  // one level more: Level 2-2.
  opt.buildIndex = 20;
  std::ostringstream out;
  runSimulation(e, *load.level, opt, out);
  EXPECT_EQ(e.activeScene().buildIndex, 20);
  EXPECT_EQ(e.activeScene().name, "Level 2-2");
}

TEST_F(SimTest, OtherAreasMayAddFieldsToEveryLine) {
  const LevelLoad load = parseLevel(kChase, "chase.level");
  ASSERT_TRUE(load);
  engine::Engine e;
  SimOptions opt;
  opt.moves = "W";
  // Called for each line with the engine as it stands at that moment, so the frame count differs
  // from line to line.
  opt.extraFields = [](JsonWriter& j, const engine::Engine& en) { j.field("seen", en.frameCount()); };
  std::ostringstream out;
  runSimulation(e, *load.level, opt, out);
  std::istringstream in(out.str());
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  // The closing brace is part of the expected text: added fields come last, after the camera. The
  // camera's x and z of 40.0 are the middle of a board of eight cells of 10 units.
  EXPECT_TRUE(has(first, "\"store\": {}, \"storeError\": null, \"adverts\": {\"loads\": 1, \"shows\": 0, \"warnings\": 0}, "
                         "\"camera\": {\"view\": \"top\", \"x\": 40.0, \"y\": 60.0, \"z\": 40.0, \"pitch\": 90.0}, \"seen\": 1}"))
      << first;
  EXPECT_TRUE(has(second, "\"seen\": ")) << second;
}

TEST_F(SimTest, BadArgumentsAndBadLevelsGetTheirOwnExitStatus) {
  const std::string level = write("chase.level", kChase);
  const std::string broken = write("broken.level", "title: x\n+-+-+\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Status 2 is for arguments, 1 for a level that is missing or malformed. A dot is refused here,
  // as it is an input only with --raw. The broken level's second line has five characters, so the
  // error points at column 6, just past its end. The last case shows that lower-case letters, z
  // among them, are accepted.
  const std::vector<Case> cases = {
      {{}, 2, "no level file given"},
      {{level, "--bogus"}, 2, "unknown option '--bogus'"},
      {{level, level}, 2, "more than one level"},
      {{level, "--moves", "UQ"}, 2, "'Q' is not an input"},
      {{level, "--moves", "U.U"}, 2, "'.' is not an input"},
      {{level, "--moves"}, 2, "--moves needs a value"},
      {{level, "--trace", "steps"}, 2, "--trace: takes 'turns' or 'frames', not 'steps'"},
      {{level, "--max-frames", "0"}, 2, "--max-frames"},
      {{level, "--max-frames", "12x"}, 2, "--max-frames"},
      {{level, "--build-index", "-1"}, 2, "--build-index"},
      {{(dir_ / "missing.level").string()}, 1, "missing.level:"},
      {{broken}, 1, "broken.level:2:6: "},
      {{level, "--moves", "udlrwz"}, 0, ""},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    EXPECT_EQ(sim(c.args), c.status);
    // Only a mistake in the arguments brings up the usage; a bad level file does not.
    if (c.status == 2) {
      EXPECT_TRUE(has(err_, "usage: sandtomb-cli sim LEVEL")) << err_;
    }
    if (c.status != 0) {
      EXPECT_TRUE(has(err_, c.message)) << err_;
      // A refused call prints no line at all, so a reader of the JSON never sees half a run.
      EXPECT_TRUE(out_.empty());
    }
  }
}

}  // namespace
}  // namespace sandtomb
