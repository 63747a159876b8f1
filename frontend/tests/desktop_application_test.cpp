// The desktop game opens a link with the desktop's opener, through the
// engine's opener: the link arrives as one unchanged argument, no shell
// runs any of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "desktop_application.h"

namespace fs = std::filesystem;

TEST(DesktopApplication, OpensLinksWithTheDesktopOpenerAsOneArgument) {
  const fs::path dir = fs::path(testing::TempDir()) / ("desktop_open_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A stand-in for the desktop's opener that writes down what it was given.
  const fs::path opener = dir / "xdg-open", record = dir / "link", marker = dir / "ran";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << (dir / "tmp").string() << "\"\nmv \""
                        << (dir / "tmp").string() << "\" \"" << record.string() << "\"\n";
  fs::permissions(opener, fs::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);

  sandtomb::frontend::DesktopApplication app;
  for (const std::string& link : {std::string("https://sandtomb.example.org/"),
                                 "https://a.example/; touch " + marker.string(), "$(touch " + marker.string() + ")",
                                 std::string("--version https://a.example/")}) {
    SCOPED_TRACE(link);
    fs::remove(record);
    app.openUrl(link);
    std::string got;
    for (int i = 0; i < 500 && got.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::ifstream in(record);
      std::stringstream ss;
      ss << in.rdbuf();
      got = ss.str();
    }
    EXPECT_EQ(got, "1|" + link);
    EXPECT_FALSE(fs::exists(marker));
  }
  EXPECT_EQ(app.openedUrls().size(), 4u);
  setenv("PATH", savedPath.c_str(), 1);
  fs::remove_all(dir);
}
