/*
 * Starts a recorder program in place of the system's link opener and compares what it received
 * with what was sent. The recorder finds its output path in an environment variable and writes its
 * parent's process id, its argument count and its arguments there. The test waits for it to exit
 * before parsing that file. Failed starts are checked separately.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/open_url.h"

namespace fs = std::filesystem;

namespace {

struct Record {
  long parent = 0;
  std::vector<std::string> args;
};

Record readRecord(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string s = ss.str();
  Record r;
  std::size_t pos = 0;
  // Takes the text up to the next newline and moves pos past it; only the two leading numbers are
  // read this way.
  auto line = [&] {
    const std::size_t nl = s.find('\n', pos);
    std::string l = s.substr(pos, nl - pos);
    pos = nl + 1;
    return l;
  };
  r.parent = std::stol(line());
  const int argc = std::stoi(line());
  for (int i = 0; i < argc; ++i) {
    // Each argument is stored as length, colon, bytes and one closing byte, so newlines inside a
    // link don't split it. For "2:-h" the colon is at pos + 1, two bytes are taken, and pos moves
    // on by five.
    const std::size_t colon = s.find(':', pos);
    const std::size_t len = std::stoul(s.substr(pos, colon - pos));
    r.args.push_back(s.substr(colon + 1, len));
    pos = colon + 1 + len + 1;
  }
  return r;
}

}  // namespace

// Whatever a link holds reaches the opener as one unchanged argument, and the
// opener is our own child: no shell in between that could run any of it.
TEST(OpenUrl, HostileLinksReachTheOpenerAsOneUnchangedArgument) {
  const fs::path dir = fs::path(testing::TempDir()) / ("open_url_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path record = dir / "argv";
  const fs::path marker = dir / "ran";
  const std::string m = marker.string();
  setenv("ARGV_RECORD_FILE", record.c_str(), 1);

  const std::vector<std::string> links{
      "https://sandtomb.example.org/",
      "https://a.example/?q=it's \"quoted\"",
      "https://a.example/; touch " + m,
      "$(touch " + m + ")",
      "`touch " + m + "`",
      "https://a.example/\ntouch " + m,
      "-h",
      "--version https://a.example/",
      "a|b&c>" + m + "<d *?~ \\ ",
      "",
      "https://a.example/caf\xc3\xa9",
  };
  for (const std::string& link : links) {
    SCOPED_TRACE(link);
    // Without this, a recorder that wrote nothing would pass on the previous link's record.
    fs::remove(record);
    const int pid = engine::spawnUrlOpener(link, ARGV_RECORDER);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const Record r = readRecord(record);
    EXPECT_EQ(r.parent, static_cast<long>(getpid()));
    ASSERT_EQ(r.args.size(), 2u);
    // args[0] is the program's own name, so the link comes second, and an empty link must still
    // arrive as an argument.
    EXPECT_EQ(r.args[1], link);
    EXPECT_FALSE(fs::exists(marker));
  }
  unsetenv("ARGV_RECORD_FILE");
  fs::remove_all(dir);
}

// A missing program has to show in the return value of the call itself, with no child left to wait
// for.
TEST(OpenUrl, ReportsWhatCannotBeStarted) {
  EXPECT_FALSE(engine::openUrlWithSystemOpener("https://a.example/", "sandtomb-no-such-opener"));
  EXPECT_EQ(engine::spawnUrlOpener("https://a.example/", "sandtomb-no-such-opener"), -1);
  // A NUL byte would cut the link short in argv: refused instead.
  EXPECT_EQ(engine::spawnUrlOpener(std::string("https://a.example/\0rest", 23), ARGV_RECORDER), -1);
}
