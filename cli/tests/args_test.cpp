// The subcommands' shared argument parser: every problem gets exit status 2
// and one message style; --help prints the subcommand's own usage.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "args.h"
#include "command.h"

namespace sandtomb::cli {
namespace {

// Holds all that one parse leaves behind, so a test can check status, output and bound values
// together. An empty status means the words were accepted and the command may go on; a set one is
// the exit status to stop with, which is 0 for --help. count starts at 7, inside its range but
// unlike the 12 a test passes, so a parser that stored nothing would be noticed.
struct Parsed {
  std::optional<int> status;
  std::string out, err;
  long long count = 7;
  std::uint64_t seed = 0;
  bool fast = false;
  std::string name;
  std::vector<std::string> files;
};

// Runs a made-up subcommand that has one option of each kind and takes one or two files. The
// options are bound to fields of p before parsing, so args.parse fills p as it reads the words.
// The words come by value because argv needs char pointers that can be written through.
Parsed parse(std::vector<std::string> words) {
  Parsed p;
  Args args("demo", "FILE [options]", "A demonstration.");
  args.positionals("file", 1, 2, p.files)
      .number("--count", 1LL, 100LL, p.count, "how many")
      .number("--seed", std::uint64_t{0}, std::uint64_t{~0ull}, p.seed, "the seed")
      .flag("--fast", p.fast, "hurry")
      .text("--name", "TEXT", p.name, "a name");
  // The name goes in before any pointer is taken: inserting moves the strings, and pointers taken
  // earlier would dangle.
  words.insert(words.begin(), "demo");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  std::ostringstream out, err;
  // argv has no null entry at its end, so argc alone bounds it.
  p.status = args.parse(static_cast<int>(argv.size()), argv.data(), out, err);
  p.out = out.str();
  p.err = err.str();
  return p;
}

TEST(ArgsTest, TakesWhatIsWellFormed) {
  // Mixes both spellings, --count=12 and --seed with a separate word, and puts options between the
  // two files. The seed is 2^64 - 1, the top of its range.
  const Parsed p = parse({"a.level", "--count=12", "--fast", "--seed", "18446744073709551615", "--name", "-x", "b"});
  EXPECT_FALSE(p.status) << p.err;
  EXPECT_EQ(p.count, 12);
  EXPECT_EQ(p.seed, 18446744073709551615ull);
  EXPECT_TRUE(p.fast);
  EXPECT_EQ(p.name, "-x");  // an option's value may start with a dash
  EXPECT_EQ(p.files, (std::vector<std::string>{"a.level", "b"}));
  // Only the first equals sign splits name from value, so the rest, x=y, stays whole.
  EXPECT_EQ(parse({"a", "--name=x=y"}).name, "x=y");
}

TEST(ArgsTest, RefusesWhatIsNot) {
  // problem is the start of the expected message, not all of it: a case may stop at "is out of
  // range" and leave out the advice that follows.
  struct Case {
    std::vector<std::string> words;
    const char* problem;
  };
  // Most cases give the file "a" first, so the option is the only thing wrong. A number too long
  // for its type is told apart from one outside the range: 101 is out of range, while twenty nines
  // are too large. For the seed, 2^64 is the first value that no longer fits.
  const std::vector<Case> cases = {
      {{"a", "--count", "-3"}, "--count: '-3' is out of range; give a whole number from 1 to 100"},
      {{"a", "--count", "101"}, "--count: '101' is out of range"},
      {{"a", "--count", ""}, "--count: is empty"},
      {{"a", "--count", "12x"}, "--count: '12x' is not a whole number"},
      {{"a", "--count", "99999999999999999999"}, "--count: '99999999999999999999' is too large"},
      {{"a", "--count", "-99999999999999999999"}, "--count: '-99999999999999999999' is too small"},
      {{"a", "--count", " 5"}, "--count: ' 5' is not a whole number"},
      {{"a", "--count", "+5"}, "--count: '+5' is not a whole number"},
      {{"a", "--count", "0x10"}, "--count: '0x10' is not a whole number"},
      {{"a", "--count="}, "--count: is empty"},
      {{"a", "--seed", "-1"}, "--seed: '-1' is negative"},
      {{"a", "--seed", "18446744073709551616"}, "--seed: '18446744073709551616' is too large"},
      {{"a", "--fast=yes"}, "--fast takes no value"},
      {{"a", "--bogus=3"}, "unknown option '--bogus'"},
      {{"a", "--count"}, "--count needs a value (N)"},
      {{"a", "--bogus"}, "unknown option '--bogus'"},
      {{}, "no file given"},
      {{"a", "b", "c"}, "unexpected argument 'c'"},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.words);
    // An empty optional equals no status, so words accepted by mistake fail here without being
    // dereferenced.
    EXPECT_EQ(p.status, kExitUsage) << c.problem;
    // rfind from position 0 can match only at the start, so nothing may be printed ahead of the
    // program and subcommand names.
    EXPECT_EQ(p.err.rfind(std::string("sandtomb-cli demo: ") + c.problem, 0), 0u) << p.err;
    EXPECT_NE(p.err.find("usage: sandtomb-cli demo FILE [options]"), std::string::npos);
  }
}

TEST(ArgsTest, HelpPrintsTheOptionsAndExitsZero) {
  // No file is given, though one is required: help must win over the count of positionals.
  const Parsed p = parse({"--help"});
  EXPECT_EQ(p.status, kExitOk);
  EXPECT_NE(p.out.find("usage: sandtomb-cli demo FILE [options]\nA demonstration."), std::string::npos);
  EXPECT_NE(p.out.find("--count N"), std::string::npos);
  EXPECT_NE(p.out.find("--name TEXT"), std::string::npos);
}

TEST(ArgsTest, EverySubcommandHasHelpAndRefusesUnknownOptions) {
  for (const Command& c : kCommands) {
    for (const char* word : {"--help", "--no-such-option"}) {
      // argv wants writable characters, so the literals are copied into strings that outlive the
      // call.
      std::string name = c.name, w = word;
      char* argv[] = {name.data(), w.data()};
      std::ostringstream out, err;
      const int status = c.run(2, argv, out, err);
      if (w == "--help") {
        EXPECT_EQ(status, kExitOk) << c.name;
        EXPECT_NE(out.str().find(std::string("sandtomb-cli ") + c.name), std::string::npos) << c.name;
        // The help names the statuses a script can act on, bad arguments among them.
        EXPECT_NE(out.str().find("Exit status 0 "), std::string::npos) << c.name;
        EXPECT_NE(out.str().find("2 for bad arguments"), std::string::npos) << c.name;
      } else {
        EXPECT_EQ(status, kExitUsage) << c.name;
      }
    }
  }
}

// Every whole-number option of every subcommand, as its help lists them,
// refuses what is not a number in its range, before anything runs.
TEST(ArgsTest, EverySubcommandChecksEveryNumber) {
  // Counts options, not values tried. Without it the test would pass with nothing checked if the
  // help's layout changed and no line matched.
  int checked = 0;
  for (const Command& c : kCommands) {
    std::string name = c.name, helpWord = "--help";
    char* helpArgv[] = {name.data(), helpWord.data()};
    std::ostringstream help, none;
    ASSERT_EQ(c.run(2, helpArgv, help, none), kExitOk);
    std::istringstream lines(help.str());
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string option, metavar;
      // Keeps lines whose first word starts with two dashes and whose second is exactly N:
      // "--count N" is tried, "--name TEXT" is not.
      if (!(words >> option >> metavar) || option.rfind("--", 0) != 0 || metavar != "N") continue;
      for (const char* bad : {"-1", "", "99999999999999999999", "1.5", "7x", "-99999999999999999999"}) {
        std::string value = bad;
        SCOPED_TRACE(name + " " + option + " '" + value + "'");
        // No positional is passed even where one is needed, as sim needs its level, so the
        // complaint about the number has to come before the one about the missing file.
        char* argv[] = {name.data(), option.data(), value.data()};
        std::ostringstream out, err;
        EXPECT_EQ(c.run(3, argv, out, err), kExitUsage);
        EXPECT_EQ(err.str().rfind("sandtomb-cli " + name + ": " + option + ": ", 0), 0u) << err.str();
        EXPECT_TRUE(out.str().empty());
      }
      ++checked;
    }
  }
  // A lower bound, so a new number option needs no change here, while losing several from the help
  // fails.
  EXPECT_GE(checked, 12);  // sim 2, run 1, solve 1, gen 9
}

}  // namespace
}  // namespace sandtomb::cli
