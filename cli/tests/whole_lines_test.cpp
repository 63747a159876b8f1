// The CLI's standard output reaches its file in whole lines, so a message
// written straight to the same file (as the game's messages on standard
// error are, when both streams go to one file) never splits a JSON line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "whole_lines.h"

namespace sandtomb::cli {
namespace {

TEST(WholeLineOutput, AMessageBetweenLinesNeverLandsInsideOne) {
  char path[] = "/tmp/sandtomb-lines-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string message = "sandtomb: a message on standard error\n";
  std::vector<std::string> written;
  {
    WholeLineOutput lines(fd, 100);
    std::ostream out(&lines);
    for (int i = 0; i < 200; ++i) {
      // Lines of every length, some far longer than the buffer, written in
      // pieces as the runners write them.
      const std::string body = "{\"line\": " + std::to_string(i) + ", \"pad\": \"" + std::string((i * 37) % 250, 'x') + "\"}";
      out << body.substr(0, body.size() / 2) << body.substr(body.size() / 2) << '\n';
      written.push_back(body);
      if (i % 3 == 0) {
        ASSERT_EQ(::write(fd, message.data(), message.size()), static_cast<ssize_t>(message.size()));
      }
      if (i % 7 == 0) out.flush();
    }
    out << "{\"last\": true}";  // unfinished at the end: still written
    written.push_back("{\"last\": true}");
  }
  ::close(fd);
  std::ifstream in(path);
  std::size_t next = 0, messages = 0;
  for (std::string l; std::getline(in, l);) {
    if (l + "\n" == message) {
      ++messages;
      continue;
    }
    ASSERT_LT(next, written.size()) << l;
    ASSERT_EQ(l, written[next]) << "line " << next;
    ++next;
  }
  EXPECT_EQ(next, written.size());
  EXPECT_EQ(messages, 67u);
  std::remove(path);
}

}  // namespace
}  // namespace sandtomb::cli
