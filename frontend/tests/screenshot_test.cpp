// The game's own frames under a virtual display: where the top view puts
// the board's pieces, a step's direction on screen, the camera control's
// second view, the win panel, the board framed clear of every control at
// every window shape, the open gate, the pieces told apart by shape and
// filling their cells, and the events played out in the frames.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <future>

#include "engine/components.h"
#include "engine/engine.h"
#include "game/level/control_layout.h"
#include "game/level/game_manager.h"
#include "game/level/level_flow.h"
#include "game/common/build_index.h"
#include "game/scenes/game_host.h"
#include "game/scenes/game_scenes.h"
#include "image_util.h"
#include "options.h"
#include "levelfile/level_file.h"
#include "maze_fixture.h"
#include "store_support.h"

extern char** environ;

namespace sandtomb::frontend {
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

// Runs the game as its own process, without a shell in between; its exit
// status, with what it wrote on standard error in `errors` (when given).
int gameStatus(const std::vector<std::string>& args, std::string* errors = nullptr) {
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
  const std::string errPath = ::testing::TempDir() + "sandtomb-game-err-" + std::to_string(getpid());
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, errors ? errPath.c_str() : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&quiet);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (errors) {
    std::ifstream in(errPath);
    errors->assign(std::istreambuf_iterator<char>(in), {});
    std::remove(errPath.c_str());
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool runGame(const std::vector<std::string>& args) { return gameStatus(args) == 0; }

// The game's command line for `frames` frames of the level, its last frame
// written to `png`.
std::vector<std::string> gameArgs(const std::string& level, const std::string& name, int frames,
                                  const std::vector<std::string>& extra, int w, int h, std::string& png) {
  std::string dir = ::testing::TempDir() + "sandtomb-shots-" + std::to_string(getpid());
  mkdir(dir.c_str(), 0755);
  std::string levelPath = dir + "/" + name + ".level";
  png = dir + "/" + name + ".png";
  std::ofstream(levelPath) << level;
  // Plain edges: what these tests look for does not need smoothing, and a
  // software renderer draws plain frames several times faster.
  std::vector<std::string> args{SANDTOMB_EXE, "--level-file", levelPath, "--data-dir", dir + "/data", "--mute",
                                "--size", std::to_string(w) + "x" + std::to_string(h), "--frames",
                                std::to_string(frames), "--screenshot", png, "--antialias", "off"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

Shot run(const std::string& level, const std::string& name, int frames, std::vector<std::string> extra = {},
         int w = kW, int h = kH) {
  Shot s;
  std::string png;
  s.ok = runGame(gameArgs(level, name, frames, extra, w, h, png)) && readPng(png, s.img) && s.img.width == w &&
         s.img.height == h;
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

// The red band round the explorer's hat is the only strong red on a board
// without mummies of the fourth kind.
Region explorerBand(const RgbaImage& a) {
  Region r;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const auto* p = a.at(x, y);
      if (p[0] > 120 && p[0] > p[1] * 2.2 && p[0] > p[2] * 2.5) {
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
  Region explorer = explorerBand(level.img);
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
  Region a = explorerBand(before.img), b = explorerBand(after.img);
  ASSERT_GT(a.count, 20);
  ASSERT_GT(b.count, 20);
  // One cell down the screen and not sideways.
  EXPECT_GT(b.y - a.y, kH * 0.06);
  EXPECT_LT(std::fabs(b.x - a.x), kW * 0.02);
  // The Left arrow moves it to the left of the screen (a step Right, +x).
  Shot left = run(kLevel, "left", 90, {"--key", "5:Left"});
  ASSERT_TRUE(left.ok);
  Region c = explorerBand(left.img);
  EXPECT_LT(c.x - a.x, -kW * 0.04);
  EXPECT_LT(std::fabs(c.y - a.y), kH * 0.03);
}

// The game's clock runs at 60 frames a second whatever the display's rate:
// a step pressed on the fifth drawn frame is most of the way a little before
// a sixth of a second has passed, and over a little after, at 30 Hz as at 120 and 144.
TEST_F(Screens, AStepTakesASixthOfASecondAtEveryDisplayRate) {
  Shot before = run(kLevel, "step-before", 3);
  Shot after = run(kLevel, "step-after", 60, {"--key", "5:Down"});
  ASSERT_TRUE(before.ok && after.ok);
  const double y0 = explorerBand(before.img).y, cell = explorerBand(after.img).y - y0;
  ASSERT_GT(cell, kH * 0.06);
  for (int hz : {30, 60, 120, 144}) {
    SCOPED_TRACE(hz);
    // The last frame drawn when `seconds` have passed from the press's frame on.
    auto movedBy = [&](double seconds) {
      const int frames = 4 + static_cast<int>(std::lround(seconds * hz));
      const std::string name = "step-" + std::to_string(hz) + "-" + std::to_string(frames);
      Shot s = run(kLevel, name, frames, {"--key", "5:Down", "--fps", std::to_string(hz)});
      EXPECT_TRUE(s.ok);
      return s.ok ? (explorerBand(s.img).y - y0) / cell : -1;
    };
    const double early = movedBy(1.0 / 6 - 1.0 / 30), late = movedBy(1.0 / 6 + 1.0 / 30);
    EXPECT_GT(early, 0.45);
    EXPECT_LT(early, 0.95) << "not there before a sixth of a second";
    EXPECT_NEAR(late, 1.0, 0.04) << "there after it";
  }
}

// Frames for a switch of view to be eased over and shown as it ends.
constexpr int kViewEaseFrames = 30;

TEST_F(Screens, CameraControlSwitchesToASecondView) {
  Shot top = run(kLevel, "top", 10);
  Shot tilted = run(kLevel, "tilted", 10 + kViewEaseFrames, {"--press", "3:ButtonCamera"});
  Shot back = run(kLevel, "back", 20 + 2 * kViewEaseFrames,
                  {"--press", "3:ButtonCamera", "--press", std::to_string(12 + kViewEaseFrames) + ":ButtonCamera"});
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

// A scripted press is refused as a step of the headless runner is: a control
// that is missing, or covered by a panel, on its frame ends the run.
TEST_F(Screens, AScriptedPressOfAMissingOrCoveredControlEndsTheRun) {
  const std::string nearExit = variant(variant(kLevel, kDrawingLine + 11, 7, '.'), kDrawingLine + 15, 7, 'E');
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"--press", "3:ButtonCamera"}, 0},
      {{"--press", "3:NoSuchButton"}, 4},
      {{"--key", "5:Down", "--press", "50:ButtonUp"}, 4},  // under the win panel
  };
  for (const auto& [extra, status] : cases) {
    SCOPED_TRACE(extra.back());
    std::string png;
    EXPECT_EQ(gameStatus(gameArgs(nearExit, "scripted", 60, extra, kW, kH, png)), status);
  }
}

// A title's letters beyond the common set are drawn as themselves, not as
// the '?' a letter no face holds is drawn as (the sign of one's own level
// shows its title).
TEST_F(Screens, TitlesShowEveryLetterTheFontsHold) {
  auto titled = [](const std::string& title, const char* name) {
    return run("title: " + title + std::string(kLevel).substr(std::string(kLevel).find('\n')), name, 3);
  };
  Shot plain = titled(".", "title-plain");
  Shot marks = titled("???? ????", "title-marks");
  Shot greek = titled("\xce\xa9\xce\xa9\xce\xa9\xce\xa9 \xe2\x98\xa5\xe2\x98\xa5\xe2\x98\xa5\xe2\x98\xa5", "title-ankh");
  Shot none = titled("\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad \xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad",
                     "title-none");
  ASSERT_TRUE(plain.ok && marks.ok && greek.ok && none.ok);
  // Their ink: those letters hold two thirds more than question marks do;
  // drawn as question marks, as much.
  const int marksInk = difference(plain.img, marks.img).count, greekInk = difference(plain.img, greek.img).count;
  EXPECT_GT(greekInk, marksInk * 13 / 10) << "drawn as '?': " << greekInk << " against " << marksInk;
  EXPECT_EQ(difference(marks.img, none.img).count, 0) << "a letter no face holds is drawn as '?'";
}

// An empty n by n board, the explorer in the middle, the exit in the
// drawing's bottom border.
std::string emptyBoard(int n) { return "title: Open floor\n" + test::emptyBoard(n); }

// Where the game lays out the level for a window: the same level built
// headless, in the same view.
struct Expected {
  engine::Rect board;                  // pixels, y down
  std::vector<engine::Rect> controls;  // pixels, y down
};
Expected expectedLayout(const std::string& drawing, int w, int h, bool tilted) {
  engine::Engine e;
  e.ui().setScreen({w, h});
  LevelLoad load = parseLevel(drawing, "layout.level");
  EXPECT_TRUE(load) << load.error;
  // Started as the game starts a level file: through the start menu's kit,
  // whose pause control is laid out too; the view pressed on frame 2.
  registerGameScenes(e, defaultLevelsDir());
  registerOwnLevel(e, *load.level);
  GameHost host(e);
  host.startAt(kOwnLevelIndex);
  for (int frame = 1; frame <= 6; ++frame) {
    if (tilted && frame == 2) host.input().pointerDown(InputRouter::middleOf(*e.find("ButtonCamera")));
    if (tilted && frame == 3) host.input().pointerUp(InputRouter::middleOf(*e.find("ButtonCamera")));
    host.frame();
  }
  const engine::Screen& screen = e.ui().screen();
  auto toImage = [&](const engine::Rect& r) {
    const engine::Vec2 a = screen.toPixels({r.x, r.y}), b = screen.toPixels({r.right(), r.top()});
    return engine::Rect{a.x, static_cast<float>(h) - b.y, b.x - a.x, b.y - a.y};
  };
  Expected out;
  out.board = toImage(e.findObjectOfExactType<GameManager>()->layout().board);
  for (const ControlPlace& place : kControlLayout)
    if (engine::Object* o = e.find(place.name)) out.controls.push_back(toImage(o->getComponent<engine::RectTransform>()->canvasRect()));
  return out;
}

// What only pixels show: the board drawn (without the interface) lies where
// the layout framed it, fills that frame, and no control's rectangle holds
// any of it, for every board size, both views and four window shapes.
TEST_F(Screens, TheBoardIsDrawnWhereTheLayoutLeavesRoomForIt) {
  struct Run {
    int n, w, h;
    bool tilted;
  };
  std::vector<Run> runs;
  for (int n : {8, 10, 12})
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{800, 600}, std::pair{720, 1280}})
      for (bool tilted : {false, true}) runs.push_back({n, w, h, tilted});
  // A few at a time: each is its own game on the shared display.
  for (std::size_t first = 0; first < runs.size(); first += 4) {
    std::vector<std::future<Shot>> shots;
    for (std::size_t i = first; i < std::min(runs.size(), first + 4); ++i) {
      const Run r = runs[i];
      std::vector<std::string> extra{"--hide-interface"};
      if (r.tilted) extra.insert(extra.end(), {"--press", "2:ButtonCamera"});
      shots.push_back(std::async(std::launch::async, [r, extra, i] {
        return run(emptyBoard(r.n), "frame" + std::to_string(i), r.tilted ? 6 + kViewEaseFrames : 6, extra, r.w, r.h);
      }));
    }
    for (std::size_t i = first; i < std::min(runs.size(), first + 4); ++i) {
      const Run r = runs[i];
      const std::string where = std::to_string(r.n) + " at " + std::to_string(r.w) + "x" + std::to_string(r.h) +
                                (r.tilted ? " tilted" : " top");
      SCOPED_TRACE(where);
      Shot shot = shots[i - first].get();
      ASSERT_TRUE(shot.ok);
      const Expected want = expectedLayout(emptyBoard(r.n), r.w, r.h, r.tilted);
      // The background is the dune colour in the corners; the board is what differs.
      const std::uint8_t* bg = shot.img.at(0, 0);
      int x0 = r.w, y0 = r.h, x1 = -1, y1 = -1, underControls = 0;
      for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
          const std::uint8_t* p = shot.img.at(x, y);
          if (std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) <= 24) continue;
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
          for (const engine::Rect& c : want.controls)
            if (c.contains({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f})) ++underControls;
        }
      EXPECT_EQ(underControls, 0) << "board pixels under a control";
      // Inside the board's frame, give or take the edge smoothing, and filling
      // most of it (the exit's side has no wall to reach its edge).
      EXPECT_GE(x0, want.board.x - 2);
      EXPECT_LE(x1, want.board.right() + 2);
      EXPECT_GE(y0, want.board.y - 2);
      EXPECT_LE(y1, want.board.top() + 2);
      EXPECT_GT(static_cast<float>(x1 - x0), 0.85f * want.board.w);
      EXPECT_GT(static_cast<float>(y1 - y0), 0.85f * want.board.h);
    }
  }
}

TEST_F(Screens, AnOpenGateShowsWhereItWillClose) {
  // A gate between the explorer's row and the next, open at the start.
  std::string open = variant(kLevel, kDrawingLine + 12, 7, 'g');
  std::string closed = variant(kLevel, kDrawingLine + 12, 7, 'G');
  std::string none = kLevel;
  Shot withOpen = run(open, "gate-open", 3), withClosed = run(closed, "gate-closed", 3), without = run(none, "gate-none", 3);
  ASSERT_TRUE(withOpen.ok && withClosed.ok && without.ok);
  Region frame = difference(withOpen.img, without.img);
  EXPECT_GT(frame.count, 150) << "the posts and the slot are drawn";
  // Both lie where the gate's edge is: below the explorer, a little left of the middle.
  Region grate = difference(withClosed.img, withOpen.img);
  EXPECT_GT(grate.count, frame.count / 2) << "a closed gate shows its grate as well";
  EXPECT_LT(std::hypot(frame.x - grate.x, frame.y - grate.y), kW * 0.03);
}

// How a piece looks to a player, cell by cell: every pixel of a cell told
// as the floor, darker than it or lighter than it, as one eye or another
// sees them (plain, in grey, or as deuteranopia and protanopia leave the
// colours: Machado, Oliveira and Fernandes 2009, at full severity, on
// linear light).
struct Eye {
  const char* name;
  float m[9];  // linear RGB to what is seen; all nine 0 for grey
};
constexpr Eye kEyes[] = {
    {"grey", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"deuteranopia", {0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f, -0.011820f, 0.042940f, 0.968881f}},
    {"protanopia", {0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f, -0.003882f, -0.048116f, 1.051998f}},
};

struct Seen {
  float r, g, b;
  float light() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};
Seen seenBy(const Eye& eye, const std::uint8_t* p) {
  auto linear = [](std::uint8_t v) {
    const float c = static_cast<float>(v) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  };
  const float r = linear(p[0]), g = linear(p[1]), b = linear(p[2]);
  if (eye.m[0] == 0) {
    const float l = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    return {l, l, l};
  }
  const float* m = eye.m;
  return {m[0] * r + m[1] * g + m[2] * b, m[3] * r + m[4] * g + m[5] * b, m[6] * r + m[7] * g + m[8] * b};
}

// A pixel of the floor in the shade of a piece: the floor's own colour, darker.
bool shadeOfFloor(const std::uint8_t* p, const std::uint8_t* floor) {
  const double sp = p[0] + p[1] + p[2] + 1.0, sq = floor[0] + floor[1] + floor[2] + 1.0;
  return sp < sq && std::fabs(p[0] / sp - floor[0] / sq) < 0.02 && std::fabs(p[2] / sp - floor[2] / sq) < 0.02;
}

// A square of the picture around a cell's middle, each pixel 0 (as the
// floor there without the piece, or in its shade), 1 (darker) or 2 (lighter).
struct CellMap {
  int side = 0;
  std::vector<std::uint8_t> px;
  int shown() const { return static_cast<int>(std::count_if(px.begin(), px.end(), [](std::uint8_t v) { return v; })); }
};
CellMap cellMap(const RgbaImage& with, const RgbaImage& without, double cx, double cy, int side, const Eye& eye) {
  CellMap m{side, std::vector<std::uint8_t>(static_cast<std::size_t>(side * side))};
  const int x0 = static_cast<int>(std::lround(cx)) - side / 2, y0 = static_cast<int>(std::lround(cy)) - side / 2;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      if (shadeOfFloor(with.at(x0 + x, y0 + y), without.at(x0 + x, y0 + y))) continue;
      const Seen a = seenBy(eye, with.at(x0 + x, y0 + y)), b = seenBy(eye, without.at(x0 + x, y0 + y));
      const float d = std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
      if (d > 0.03f) m.px[static_cast<std::size_t>(y * side + x)] = a.light() > b.light() ? 2 : 1;
    }
  return m;
}

// How far two cells' pictures differ: the share of the pixels either shows
// where they do not show the same.
double unlike(const CellMap& a, const CellMap& b) {
  int either = 0, differ = 0;
  for (std::size_t i = 0; i < a.px.size(); ++i) {
    if (!a.px[i] && !b.px[i]) continue;
    ++either;
    differ += a.px[i] != b.px[i];
  }
  return either ? static_cast<double>(differ) / either : 0;
}

// The pieces of a 12 by 12 board, each alone on its cell: the explorer in
// the middle, the four mummy kinds and a second mummy of the first kind.
struct PieceCell {
  const char* what;
  int row, col;  // of the drawing
  char c;
};
constexpr PieceCell kPieceCells[] = {
    {"kind 1", 2, 2, '1'}, {"kind 2", 2, 5, '2'}, {"kind 3", 2, 8, '3'}, {"kind 4", 9, 2, '4'}, {"kind 1 again", 9, 8, '1'},
};
constexpr int kMiddle = 6;  // the explorer's row and column
constexpr PieceCell kExplorerElsewhere{"explorer", 9, 5, 'E'};

struct BoardShots {
  Shot pieces, empty, explorerMoved;
  double pitch = 0, middleX = 0, middleY = 0;  // a cell's size, the middle cell's centre (pixels)
  bool ok = false;
  engine::Vec2 centreOf(int row, int col) const {
    return {static_cast<float>(middleX + (col - kMiddle) * pitch), static_cast<float>(middleY + (row - kMiddle) * pitch)};
  }
};

// The board with `c` on the cell of drawing row `row`, column `col` (the
// title takes the first line).
std::string drawn(int row, int col, char c, std::string board) {
  return test::withPieces(std::move(board), {{2 * row + 2, 2 * col + 1, c}});
}

BoardShots shootPieces(int w, int h, const std::string& name) {
  BoardShots b;
  const std::string empty = emptyBoard(12);
  std::string pieces = empty;
  for (const PieceCell& p : kPieceCells) pieces = drawn(p.row, p.col, p.c, pieces);
  const std::string moved =
      drawn(kExplorerElsewhere.row, kExplorerElsewhere.col, 'E', drawn(kMiddle, kMiddle, '.', empty));
  auto shot = [&](const std::string& level, const std::string& what) {
    return std::async(std::launch::async, [=] { return run(level, name + "-" + what, 3, {"--hide-interface"}, w, h); });
  };
  auto a = shot(pieces, "pieces"), e = shot(empty, "empty"), m = shot(moved, "moved");
  b.pieces = a.get();
  b.empty = e.get();
  b.explorerMoved = m.get();
  if (!b.pieces.ok || !b.empty.ok || !b.explorerMoved.ok) return b;
  // The hat's band is a ring round the explorer's cell: its middle is the
  // cell's. Three rows apart, the two places give a cell's size.
  const Region here = explorerBand(b.empty.img), there = explorerBand(b.explorerMoved.img);
  if (here.count < 10 || there.count < 10) return b;
  b.middleX = here.x;
  b.middleY = here.y;
  b.pitch = (there.y - here.y) / (kExplorerElsewhere.row - kMiddle);
  b.ok = b.pitch > 8;
  return b;
}

// At a phone's size, each eye tells every mummy kind from every other and
// from the explorer by what it sees of them, not by colour alone: their
// pictures differ far more than two mummies of one kind do.
TEST_F(Screens, PieceKindsDifferByShapeInGreyAndToColourBlindEyes) {
  const BoardShots b = shootPieces(390, 844, "kinds");
  ASSERT_TRUE(b.ok);
  const int side = static_cast<int>(b.pitch);
  for (const Eye& eye : kEyes) {
    SCOPED_TRACE(eye.name);
    std::vector<CellMap> maps;
    for (const PieceCell& p : kPieceCells) {
      const engine::Vec2 c = b.centreOf(p.row, p.col);
      maps.push_back(cellMap(b.pieces.img, b.empty.img, c.x, c.y, side, eye));
    }
    const engine::Vec2 e = b.centreOf(kExplorerElsewhere.row, kExplorerElsewhere.col);
    maps.push_back(cellMap(b.explorerMoved.img, b.empty.img, e.x, e.y, side, eye));
    const char* names[] = {"kind 1", "kind 2", "kind 3", "kind 4", "kind 1 again", "explorer"};
    const double same = unlike(maps[0], maps[4]);
    // Two of one kind stand far apart, each seen a little aslant its own
    // way, and a board framed higher or lower sees them differently.
    EXPECT_LT(same, 0.2) << "two mummies of one kind look alike";
    for (std::size_t i = 0; i < maps.size(); ++i) {
      EXPECT_GT(maps[i].shown(), side * side / 5) << names[i] << " is seen on its cell";
      for (std::size_t j = i + 1; j < maps.size(); ++j) {
        if (i == 0 && j == 4) continue;
        const double d = unlike(maps[i], maps[j]);
        EXPECT_GT(d, 0.35) << names[i] << " against " << names[j];
        std::printf("%s: %s / %s differ in %.0f%% (one kind twice: %.0f%%)\n", eye.name, names[i], names[j], d * 100,
                    same * 100);
      }
    }
  }
}

// In the 12 by 12 top view at 1280x720, each piece itself (not its shadow)
// spans at least 0.8 of its cell both ways.
TEST_F(Screens, EachPieceFillsMostOfItsCellFromAbove) {
  const BoardShots b = shootPieces(kW, kH, "fill");
  ASSERT_TRUE(b.ok);
  const int side = static_cast<int>(b.pitch * 1.2);
  auto span = [&](const RgbaImage& with, engine::Vec2 c, const char* what) {
    const int x0 = static_cast<int>(std::lround(c.x)) - side / 2, y0 = static_cast<int>(std::lround(c.y)) - side / 2;
    int left = side, right = -1, top = side, bottom = -1;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const std::uint8_t* p = with.at(x0 + x, y0 + y);
        const std::uint8_t* q = b.empty.img.at(x0 + x, y0 + y);
        const int d = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
        if (d <= 30 || shadeOfFloor(p, q)) continue;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
    const double w = (right - left + 1) / b.pitch, h = (bottom - top + 1) / b.pitch;
    std::printf("%s: %d x %d pixels in a cell of %.1f (%.2f x %.2f)\n", what, right - left + 1, bottom - top + 1, b.pitch, w, h);
    EXPECT_GE(w, 0.8) << what;
    EXPECT_GE(h, 0.8) << what;
  };
  for (const PieceCell& p : kPieceCells) span(b.pieces.img, b.centreOf(p.row, p.col), p.what);
  span(b.explorerMoved.img, b.centreOf(kExplorerElsewhere.row, kExplorerElsewhere.col), "explorer");
}

// From above, a tall piece in the board's corner stands on its cell as one
// in the middle does: the top view sees the board square on, not leaning
// out towards the rim.
TEST_F(Screens, TallPiecesDoNotLeanOffTheirCellsFromAbove) {
  const BoardShots b = shootPieces(kW, kH, "lean");
  ASSERT_TRUE(b.ok);
  Shot corner = run(drawn(0, 0, 'E', drawn(kMiddle, kMiddle, '.', emptyBoard(12))), "lean-corner", 3, {"--hide-interface"});
  ASSERT_TRUE(corner.ok);
  // The hat's band stands above the floor: where a camera leaning out would move it.
  const Region hat = explorerBand(corner.img);
  ASSERT_GT(hat.count, 10);
  const engine::Vec2 cell = b.centreOf(0, 0);
  const double off = std::hypot(hat.x - cell.x, hat.y - cell.y) / b.pitch;
  std::printf("the hat stands %.3f of a cell off its corner cell\n", off);
  EXPECT_LT(off, 0.06);
}

// A data folder whose settings ask for reduced motion.
std::string stillDataDir() {
  const std::string dir = ::testing::TempDir() + "sandtomb-still-" + std::to_string(getpid());
  mkdir(dir.c_str(), 0755);
  std::ofstream(dir + "/settings.txt") << "int reducedMotion 1\n";
  return dir;
}

// The last frame, from `from` on, that differs from the one before it
// (`from` - 1 when none does), as a run that writes each frame draws them.
int lastChange(const std::string& level, const std::string& name, int frames, int from,
               std::vector<std::string> extra, bool& ok) {
  std::string png;
  extra.insert(extra.end(), {"--capture-from", std::to_string(from - 1), "--hide-interface"});
  ok = runGame(gameArgs(level, name, frames, extra, 640, 360, png));
  int last = from - 1;
  RgbaImage before;
  ok = ok && readPng(capturePath(png, from - 1), before);
  for (int f = from; ok && f < frames; ++f) {
    RgbaImage now;
    ok = readPng(capturePath(png, f), now);
    if (ok && difference(before, now).count > 4) last = f;
    before = std::move(now);
  }
  return last;
}

// Each event is played out in the frames drawn, within its time: the
// frames keep changing after the rules are done (the same run with reduced
// motion shows where they are done), for no longer than the event's
// animation; with reduced motion the picture is still once the rules are.
TEST_F(Screens, EventsArePlayedOutInTheFramesWithinTheirTime) {
  const std::string board = emptyBoard(8);  // the explorer on row 4, column 4
  struct Case {
    const char* what;
    std::string level;
    std::vector<std::string> inputs;
    int from;  // the input that starts it
    double seconds;
  };
  const Case cases[] = {
      {"catch", drawn(4, 5, '1', board), {"--key", "5:Space"}, 5, 0.35},
      {"trap", drawn(5, 4, 'T', board), {"--key", "5:Down"}, 5, 0.35},
      {"win", drawn(7, 6, 'E', drawn(4, 4, '.', board)), {"--key", "5:Down"}, 5, 0.6},
      {"undo", board, {"--key", "5:Down", "--key", "40:Z"}, 40, 0.15},
      // Two waits: the striped mummy walks up to the banded one, then knocks it out.
      {"removal", drawn(4, 0, '3', drawn(4, 2, '1', drawn(4, 4, '.', drawn(4, 7, 'E', board)))),
       {"--key", "5:Space", "--key", "40:Space"}, 40, 0.3},
      // One wait brings both mummies to the cell above the explorer.
      {"meeting", drawn(3, 5, '1', drawn(2, 4, '2', board)), {"--key", "5:Space"}, 5, 0.25},
      {"view", board, {"--press", "5:ButtonCamera"}, 5, 0.5},
  };
  const std::string still = stillDataDir();
  std::vector<std::future<std::pair<int, bool>>> runs;
  for (const Case& c : cases)
    for (bool reduced : {false, true}) {
      std::vector<std::string> extra = c.inputs;
      if (reduced) extra.insert(extra.end(), {"--data-dir", still});
      runs.push_back(std::async(std::launch::async, [c, extra, reduced] {
        bool ok = false;
        const int last = lastChange(c.level, std::string("event-") + c.what + (reduced ? "-still" : ""), c.from + 80,
                                    c.from, extra, ok);
        return std::pair{last, ok};
      }));
    }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const auto [animated, ok] = runs[2 * i].get();
    const auto [reduced, stillOk] = runs[2 * i + 1].get();
    ASSERT_TRUE(ok && stillOk);
    const double seconds = (animated - reduced) / 60.0;
    std::printf("%s: played out over %d frames after the rules (%.2f s)\n", cases[i].what, animated - reduced, seconds);
    EXPECT_GT(animated, reduced) << "it is played out";
    EXPECT_LE(seconds, cases[i].seconds + 2.0 / 60);
  }
}

// Once the loss panel is up, the board round the caught explorer is drawn
// as it is without the interface (neither dimmed nor under a button),
// while the rest of the board is dimmed.
TEST_F(Screens, TheLossPanelLeavesTheCatchInSight) {
  const std::string level = drawn(4, 5, '1', emptyBoard(8));
  const std::vector<std::string> wait{"--key", "5:Space"};
  std::vector<std::string> bare = wait;
  bare.push_back("--hide-interface");
  Shot shown = run(level, "caught", 110, wait), board = run(level, "caught-bare", 110, bare);
  Shot before = run(level, "before-catch", 3, {"--hide-interface"});
  ASSERT_TRUE(shown.ok && board.ok && before.ok);
  // The explorer's cell: where its hat's band was before the catch.
  const Region hat = explorerBand(before.img);
  ASSERT_GT(hat.count, 10);
  const int r = kH / 40;
  int differ = 0, total = 0;
  for (int y = static_cast<int>(hat.y) - r; y <= static_cast<int>(hat.y) + r; ++y)
    for (int x = static_cast<int>(hat.x) - r; x <= static_cast<int>(hat.x) + r; ++x) {
      const auto* p = shown.img.at(x, y);
      const auto* q = board.img.at(x, y);
      differ += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
      ++total;
    }
  EXPECT_LT(differ, total / 50) << "the catch's cell is in sight";
  EXPECT_GT(difference(shown.img, board.img).count, kW * kH / 3) << "the rest of the window is dimmed";
}

// Multisampled where the display offers it, filtered otherwise: either way
// the same picture, with its edges smoothed.
TEST_F(Screens, EdgesAreSmoothedByMultisamplingOrTheFilter) {
  Shot plain = run(kLevel, "edges-plain", 3);
  ASSERT_TRUE(plain.ok);
  for (const char* mode : {"msaa", "fxaa"}) {
    SCOPED_TRACE(mode);
    Shot smooth = run(kLevel, std::string("edges-") + mode, 3, {"--antialias", mode});
    ASSERT_TRUE(smooth.ok);
    int softened = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const auto* p = plain.img.at(x, y);
        const auto* q = smooth.img.at(x, y);
        softened += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 12;
      }
    EXPECT_GT(softened, 1500) << "edges blended";
    EXPECT_LT(softened, kW * kH / 10) << "the picture itself unchanged";
  }
}

// A picture that cannot be written is no success: the game says why and
// leaves no empty file behind.
TEST_F(Screens, AScreenshotOntoAFullDiskFails) {
  const std::string dir = ::testing::TempDir() + "sandtomb-full-" + std::to_string(getpid());
  store_test::SmallDisk disk(dir);
  // Without a small disk of its own, the device that is always full.
  const std::string png = disk.real() ? dir + "/shot.png" : "/dev/full";
  disk.fill();
  std::string errors;
  const int status = gameStatus({SANDTOMB_EXE, "--data-dir", dir + "/data", "--mute", "--size", "320x240", "--frames",
                                 "2", "--screenshot", png, "--antialias", "off"},
                                &errors);
  EXPECT_NE(status, 0);
  EXPECT_NE(errors.find("cannot write " + png + ": No space left on device"), std::string::npos) << errors;
  if (disk.real()) {
    EXPECT_FALSE(std::filesystem::exists(png)) << "no empty picture";
  }
}

}  // namespace
}  // namespace sandtomb::frontend
