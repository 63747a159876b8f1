// The game's own frames under a virtual display: where the top view puts
// the board's pieces, a step's direction on screen, the camera control's
// second view, the win panel, the board framed clear of every control at
// every window shape, the open gate and the mummy kinds' badges.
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
        return run(emptyBoard(r.n), "frame" + std::to_string(i), 6, extra, r.w, r.h);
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

TEST_F(Screens, EachMummyKindStandsOnItsOwnBadge) {
  // One mummy of each kind in the open, where it cannot reach the explorer at once.
  std::string kinds = kLevel;
  kinds = variant(kinds, kDrawingLine + 3, 13, '.');
  kinds = variant(kinds, kDrawingLine + 1, 3, '1');
  kinds = variant(kinds, kDrawingLine + 1, 13, '2');
  kinds = variant(kinds, kDrawingLine + 13, 3, '3');
  kinds = variant(kinds, kDrawingLine + 13, 13, '4');
  Shot shot = run(kinds, "kinds", 3);
  ASSERT_TRUE(shot.ok);
  // Each badge's colour shows around its own mummy: blue, green, purple, red,
  // where the drawing puts kinds 1 to 4.
  struct Hue {
    const char* kind;
    bool (*is)(const std::uint8_t*);
  };
  const Hue hues[] = {
      {"1 blue", [](const std::uint8_t* p) { return p[2] > 150 && p[2] > p[0] + 60 && p[2] > p[1] + 20; }},
      {"2 green", [](const std::uint8_t* p) { return p[1] > 120 && p[1] > p[0] + 50 && p[1] > p[2] + 50; }},
      {"3 purple", [](const std::uint8_t* p) { return p[2] > 120 && p[0] > 90 && p[2] > p[1] + 60 && p[0] > p[1] + 20; }},
      {"4 red", [](const std::uint8_t* p) { return p[0] > 170 && p[0] > p[1] + 100 && p[0] > p[2] + 100; }},
  };
  Region at[4];
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(hues[k].kind);
    Region& r = at[k];
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (hues[k].is(shot.img.at(x, y))) {
          r.x += x;
          r.y += y;
          ++r.count;
        }
    ASSERT_GT(r.count, 80);
    r.x /= r.count;
    r.y /= r.count;
  }
  EXPECT_LT(at[0].x, at[1].x - kW * 0.2);
  EXPECT_LT(at[2].x, at[3].x - kW * 0.2);
  EXPECT_LT(at[0].y, at[2].y - kH * 0.3);
  EXPECT_LT(at[1].y, at[3].y - kH * 0.3);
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
