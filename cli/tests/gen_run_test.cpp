// `sandtomb-cli gen` writes only levels its own loader takes back, and
// `sandtomb-cli run` reads long scripts from a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command.h"
#include "levelfile/level_file.h"

namespace sandtomb::cli {
namespace {

namespace fs = std::filesystem;

// What one call of a subcommand gave back; status stays at -1 until the command's return value
// replaces it.
struct Ran {
  int status = -1;
  std::string out, err;
};

// Calls a subcommand in this process, with string streams in place of the terminal. args is a copy
// that owns the characters argv points to, so it has to live until fn returns, and the name is
// inserted before the pointers are taken because inserting moves the strings.
Ran runCli(CommandFn fn, const char* name, std::vector<std::string> args) {
  args.insert(args.begin(), name);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  Ran r;
  r.status = fn(static_cast<int>(argv.size()), argv.data(), out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Gives each test a folder of its own, named after the test, for the files its commands read and
// write.
class CliFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) /
           ("sandtomb-cli-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted run may have left, since a stale file would upset the checks that
    // a refused gen wrote nothing.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Binary mode keeps the bytes and line ends as given. The stream is a temporary, closed at the
  // end of its statement, so the file is complete before its path is handed to a command.
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  fs::path dir_;
};

// A quick candidate: a board with no pieces, kept although a walk wins it.
const std::vector<std::string> kQuickGen = {"--size", "8", "--seed", "1", "--idea", "controls", "--any-pieces", "--tries", "10"};

TEST_F(CliFiles, GenWritesOnlyTitlesTheLoaderTakesBackAndRecordsThem) {
  const std::string file = (dir_ / "made.level").string();
  std::vector<std::string> args = kQuickGen;
  // The two bytes c3 a9 are one accented letter in UTF-8, so this title shows that text beyond
  // ASCII and a colon are both allowed.
  args.insert(args.end(), {"--title=Caf\xc3\xa9 of the Nile: 2", "--out=" + file});
  const Ran ok = runCli(genCommand, "gen", args);
  ASSERT_EQ(ok.status, kExitOk) << ok.err;
  // Reads the file back with the loader itself, so a title that gen accepts but the loader changes
  // or refuses fails here.
  const LevelLoad back = loadLevelFile(file);
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(back.level->title, "Caf\xc3\xa9 of the Nile: 2");
  std::ifstream in(file);
  std::string origin;
  // Only the first line is needed: it is a comment that records the arguments. The expected text
  // goes from the title straight to the candidate, so --out is not among them.
  std::getline(in, origin);
  // The command that makes it again, its title quoted for a shell.
  EXPECT_EQ(origin.rfind("# sandtomb-cli gen --size 8 --seed 1 --idea controls --any-pieces --tries 10 "
                         "'--title=Caf\xc3\xa9 of the Nile: 2' (candidate ",
                         0),
            0u)
      << origin;

  // A control character, a tab, a line break, the first byte of a two-byte UTF-8 letter without
  // its second, and a hash sign. Each must be refused by the title check, not by a later failure
  // to write.
  for (const char* title : {"bell\x07", "tab\there", "line\nbreak", "lone \xc3", "hash # tag"}) {
    SCOPED_TRACE(title);
    args = kQuickGen;
    // A second file name, because the first file exists by now and would defeat the check that
    // nothing was written.
    args.insert(args.end(), {"--title", title, "--out", file + ".2"});
    const Ran bad = runCli(genCommand, "gen", args);
    EXPECT_EQ(bad.status, kExitUsage);
    EXPECT_EQ(bad.err.rfind("sandtomb-cli gen: --title: the title ", 0), 0u) << bad.err;
    EXPECT_FALSE(fs::exists(file + ".2"));
  }
  // In turn: ends reversed, a negative start, no end, a start that is no number, a start too large
  // for any integer type, and no dash at all.
  for (const char* band : {"5-3", "-1-3", "3-", "x-4", "99999999999999999999-1", "4"}) {
    SCOPED_TRACE(band);
    args = kQuickGen;
    args.insert(args.end(), {"--par", band});
    const Ran bad = runCli(genCommand, "gen", args);
    EXPECT_EQ(bad.status, kExitUsage);
    EXPECT_NE(bad.err.find("--par: '" + std::string(band) + "' is not a band A-B"), std::string::npos) << bad.err;
  }
}

TEST_F(CliFiles, RunReadsItsScriptFromAFile) {
  // Mixes the forms a script file may take: comments, a blank line, one step to a line, and two
  // steps on one line parted by a semicolon.
  const std::string script = write("walk.script",
                                   "# into the first level and back\n"
                                   "press Play\n"
                                   "until-scene WorldMap\n"
                                   "\n"
                                   "press Level 1-1; press Start Level\n"
                                   "until-scene Level 1-1\n"
                                   "# the tips of a first visit\n"
                                   "key Enter\n"
                                   "move W\n");
  const Ran fromFile = runCli(runCommand, "run", {"--script-file", script});
  ASSERT_EQ(fromFile.status, kExitOk) << fromFile.err;
  // The same seven steps without comments or blank lines. Equal output shows that those add no
  // step and no line of their own.
  const Ran inline_ = runCli(runCommand, "run",
                             {"--script", "press Play; until-scene WorldMap; press Level 1-1; press Start Level; "
                                          "until-scene Level 1-1; key Enter; move W"});
  ASSERT_EQ(inline_.status, kExitOk) << inline_.err;
  EXPECT_EQ(fromFile.out, inline_.out) << "the same steps, the same lines";
  EXPECT_NE(fromFile.out.find("\"Move\": 1"), std::string::npos);

  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::string bad = write("bad.script", "press Play\n# fine so far\nwait soon\n");
  // A script that cannot be read or understood from its file is bad input; a mistake in the
  // arguments themselves, an inline script included, is a usage error.
  const std::vector<Case> cases = {
      {{"--script-file", bad}, kExitBadInput, bad + ": line 3, step 2 'wait soon': needs a number of frames"},
      {{"--script-file", dir_.string()}, kExitBadInput, dir_.string() + ": is a folder, not a file"},
      {{"--script-file", (dir_ / "none").string()}, kExitBadInput, "cannot read the file: No such file"},
      {{"--script-file", script, "--script", "wait 1"}, kExitUsage, "give --script or --script-file, not both"},
      {{"--script", "wait 99999999999999999999"}, kExitUsage, "frames is too many"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Ran r = runCli(runCommand, "run", c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The bad script opens with a valid step, yet nothing is printed: the whole script is parsed
    // before its first step runs.
    EXPECT_TRUE(r.out.empty());
  }
}

}  // namespace
}  // namespace sandtomb::cli
