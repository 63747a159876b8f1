// The game's own frames under a virtual display: where the top view puts
// the board's pieces, a step's direction on screen, the camera control's
// second view and the win panel.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "image_util.h"

extern char** environ;

namespace sandtomb::desktop {
namespace {

constexpr int kW = 1280, kH = 720;

// One virtual display for this test process.
class VirtualDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    for (int n = 90 + getpid() % 400; n < 1000; ++n) {
      std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      struct stat st {};
      if (stat(lock.c_str(), &st) == 0) continue;
      std::string disp = ":" + std::to_string(n);
      std::string screen = std::to_string(kW) + "x" + std::to_string(kH) + "x24";
      const char* argv[] = {"Xvfb", disp.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr};
      if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return;
      std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
      for (int i = 0; i < 100; ++i) {
        if (stat(sock.c_str(), &st) == 0) {
          setenv("DISPLAY", disp.c_str(), 1);
          ready_ = true;
          return;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) break;  // lost the race for this number
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  static bool ready() { return ready_; }

 private:
  pid_t pid_ = 0;
  static inline bool ready_ = false;
};
const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new VirtualDisplay);

// Drawn as the top view shows it. The mummy is walled into its cell so it
// never moves; the explorer stands two cells above the exit.
const char* kLevel = R"(title: Test
+-+-+-+-+-+-+-+-+
|. . . . . . . .|
+ + + + + + +-+ +
|. . . . . .|1|.|
+-+-+ + + + +-+ +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . E . . . .|
+ + + + + + + + +
|. . . . . . . .|
+ + + + + + + + +
|. . . . . . . .|
+-+-+-+X+-+-+-+-+
)";

std::string variant(std::string text, int line, int column, char c) {
  std::size_t pos = 0;
  for (int i = 0; i < line; ++i) pos = text.find('\n', pos) + 1;
  text[pos + static_cast<std::size_t>(column)] = c;
  return text;
}
// Lines and columns of the drawing, counted from the title line 0.
constexpr int kDrawingLine = 1;

struct Shot {
  RgbaImage img;
  bool ok = false;
};

// Runs the game as its own process, without a shell in between.
bool runGame(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The display and sound libraries keep memory until exit; that is theirs.
  std::vector<std::string> env{"ASAN_OPTIONS=detect_leaks=0"};
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("ASAN_OPTIONS=", 0) != 0) env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&quiet);
  if (rc != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Shot run(const std::string& level, const std::string& name, int frames, std::vector<std::string> extra = {}) {
  Shot s;
  std::string dir = ::testing::TempDir() + "sandtomb-shots-" + std::to_string(getpid());
  mkdir(dir.c_str(), 0755);
  std::string levelPath = dir + "/" + name + ".level", png = dir + "/" + name + ".png";
  std::ofstream(levelPath) << level;
  std::vector<std::string> args{SANDTOMB_EXE, "--level-file", levelPath, "--data-dir", dir + "/data", "--mute",
                                "--size", std::to_string(kW) + "x" + std::to_string(kH), "--frames",
                                std::to_string(frames), "--screenshot", png};
  args.insert(args.end(), extra.begin(), extra.end());
  s.ok = runGame(args) && readPng(png, s.img) && s.img.width == kW && s.img.height == kH;
  return s;
}

struct Region {
  double x = 0, y = 0;  // centroid, pixels from the top left
  int count = 0;
};

// Pixels where two frames differ clearly.
Region difference(const RgbaImage& a, const RgbaImage& b) {
  Region r;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const auto* p = a.at(x, y);
      const auto* q = b.at(x, y);
      int d = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
      if (d > 60) {
        r.x += x;
        r.y += y;
        ++r.count;
      }
    }
  if (r.count) {
    r.x /= r.count;
    r.y /= r.count;
  }
  return r;
}

// The explorer's olive hat and pack are the only strong green on the board.
Region explorerPack(const RgbaImage& a) {
  Region r;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const auto* p = a.at(x, y);
      if (p[1] > 40 && p[1] > p[0] * 1.08 && p[1] > p[2] * 1.45) {
        r.x += x;
        r.y += y;
        ++r.count;
      }
    }
  if (r.count) {
    r.x /= r.count;
    r.y /= r.count;
  }
  return r;
}

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::ready()) GTEST_SKIP() << "no Xvfb to draw on";
  }
};

TEST_F(Screens, TopViewPutsPiecesWhereTheDrawingDoes) {
  Shot level = run(kLevel, "level", 3);
  // The same level without the mummy, and without the wall under the top-left cells.
  Shot noMummy = run(variant(kLevel, kDrawingLine + 3, 13, '.'), "no-mummy", 3);
  std::string noWall = variant(variant(kLevel, kDrawingLine + 4, 1, ' '), kDrawingLine + 4, 3, ' ');
  Shot withoutWall = run(noWall, "no-wall", 3);
  ASSERT_TRUE(level.ok && noMummy.ok && withoutWall.ok);

  // The mummy stands in the drawing's second row, seventh column: top right.
  Region mummy = difference(level.img, noMummy.img);
  ASSERT_GT(mummy.count, 100);
  EXPECT_GT(mummy.x, kW * 0.55);
  EXPECT_LT(mummy.x, kW * 0.85);
  EXPECT_LT(mummy.y, kH * 0.35);

  // The wall runs under the first two cells of the second row: top left.
  Region wall = difference(level.img, withoutWall.img);
  ASSERT_GT(wall.count, 100);
  EXPECT_LT(wall.x, kW * 0.42);
  EXPECT_GT(wall.x, kW * 0.15);
  EXPECT_LT(wall.y, kH * 0.45);

  // The explorer: fourth column, sixth row, a little left of the middle and low.
  Region explorer = explorerPack(level.img);
  ASSERT_GT(explorer.count, 20);
  EXPECT_LT(explorer.x, kW * 0.5);
  EXPECT_GT(explorer.x, kW * 0.35);
  EXPECT_GT(explorer.y, kH * 0.55);
  EXPECT_LT(explorer.y, kH * 0.85);
}

TEST_F(Screens, StepUpMovesTheExplorerDownTheScreen) {
  Shot before = run(kLevel, "before", 3);
  // The Down arrow presses the control that steps Up (+z), drawn at the bottom.
  Shot after = run(kLevel, "after", 90, {"--key", "5:Down"});
  ASSERT_TRUE(before.ok && after.ok);
  Region a = explorerPack(before.img), b = explorerPack(after.img);
  ASSERT_GT(a.count, 20);
  ASSERT_GT(b.count, 20);
  // One cell down the screen and not sideways.
  EXPECT_GT(b.y - a.y, kH * 0.06);
  EXPECT_LT(std::fabs(b.x - a.x), kW * 0.02);
  // The Left arrow moves it to the left of the screen (a step Right, +x).
  Shot left = run(kLevel, "left", 90, {"--key", "5:Left"});
  ASSERT_TRUE(left.ok);
  Region c = explorerPack(left.img);
  EXPECT_LT(c.x - a.x, -kW * 0.04);
  EXPECT_LT(std::fabs(c.y - a.y), kH * 0.03);
}

TEST_F(Screens, CameraControlSwitchesToASecondView) {
  Shot top = run(kLevel, "top", 10);
  Shot tilted = run(kLevel, "tilted", 10, {"--press", "3:ButtonCamera"});
  Shot back = run(kLevel, "back", 20, {"--press", "3:ButtonCamera", "--press", "12:ButtonCamera"});
  ASSERT_TRUE(top.ok && tilted.ok && back.ok);
  Region changed = difference(top.img, tilted.img);
  EXPECT_GT(changed.count, kW * kH / 5) << "the tilted view shows the board differently";
  EXPECT_LT(difference(top.img, back.img).count, kW * kH / 200) << "a second press comes back";
}

TEST_F(Screens, WinPanelAppearsAfterTheExit) {
  // The explorer starts on the cell by the exit.
  std::string nearExit = variant(variant(kLevel, kDrawingLine + 11, 7, '.'), kDrawingLine + 15, 7, 'E');
  Shot before = run(nearExit, "near-exit", 3);
  // No advert comes between the win and its panel.
  Shot won = run(nearExit, "won", 60, {"--key", "5:Down"});
  ASSERT_TRUE(before.ok && won.ok);
  // A panel now covers the middle of the screen.
  RgbaImage crop;
  int changed = 0, total = 0;
  for (int y = kH * 2 / 5; y < kH * 3 / 5; ++y)
    for (int x = kW * 2 / 5; x < kW * 3 / 5; ++x) {
      const auto* p = before.img.at(x, y);
      const auto* q = won.img.at(x, y);
      changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
      ++total;
    }
  EXPECT_GT(changed, total / 2);
}

}  // namespace
}  // namespace sandtomb::desktop
