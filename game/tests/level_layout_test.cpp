// The in-level controls laid out around the board: for every board size,
// both camera views and window shapes from portrait to 21:9, no control
// covers a cell, the exit is on screen and every control is a touch target. Cells are projected as the renderer projects them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/engine.h"
#include "game/level/control_layout.h"
#include "game/level/game_manager.h"
#include "game/level/level_flow.h"
#include "game/scenes/game_scenes.h"
#include "levelfile/level_file.h"
#include "maze_fixture.h"

namespace sandtomb {
namespace {

using test::emptyBoard;

struct Level {
  engine::Engine e;
  explicit Level(const std::string& drawing, engine::Screen screen = {}) {
    e.ui().setScreen(screen);
    LevelLoad load = parseLevel("title: A long title for a level that has to wrap on its sign\n" + drawing, "layout.level");
    EXPECT_TRUE(load) << load.error;
    registerLevelTemplates(e);
    LevelDesc level = *load.level;
    e.registerScene(3, "Level", [level](engine::Engine& en) { buildLevelScene(en, level); });
    e.loadSceneNow(3);
    e.frame();
  }
  void show(engine::Screen s) {
    e.ui().setScreen(s);
    e.frame();
  }
  void switchView() {
    e.pressControl(*e.find("ButtonCamera"));
    e.frame();
    e.frame();
  }
};

struct Shape {
  int w, h;
};
// Width over height runs from about 0.46 (1080 by 2340) to 2.37 (2560 by 1080).
const Shape kShapes[] = {{1280, 720}, {1920, 1080}, {800, 600}, {720, 1280}, {1024, 768}, {2560, 1080}, {1080, 2340}};

void expectClearOfTheBoard(const engine::Engine& e, const std::string& where) {
  const engine::Screen& screen = e.ui().screen();
  const engine::Rect window = screen.canvasRect();
  const auto cells = cellPictures(e);
  ASSERT_FALSE(cells.empty()) << where;
  bool exitSeen = false;
  for (const CellPicture& c : cells) {
    EXPECT_TRUE(window.containsRect(c.rect)) << where << ": " << c.name << " is off screen";
    exitSeen = exitSeen || c.name == "Exit";
  }
  EXPECT_TRUE(exitSeen) << where;
  std::vector<std::pair<std::string, engine::Rect>> controls;
  for (const ControlPlace& place : kControlLayout) {
    engine::Object* o = e.find(place.name);
    if (!o) continue;
    engine::Rect r = o->getComponent<engine::RectTransform>()->canvasRect();
    controls.emplace_back(place.name, r);
    EXPECT_TRUE(window.containsRect(r)) << where << ": " << place.name << " is off screen";
    if (o->getComponent<engine::Button>()) {
      EXPECT_GE(std::min(r.w, r.h) * screen.scale(), screen.minTargetPixels * kLeastTargetShare - 0.01f)
          << where << ": " << place.name;
    }
    for (const CellPicture& c : cells)
      EXPECT_FALSE(r.overlaps(c.rect)) << where << ": " << place.name << " covers " << c.name;
  }
  ASSERT_GE(controls.size(), 10u) << where;
  for (std::size_t i = 0; i < controls.size(); ++i)
    for (std::size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(controls[i].second.overlaps(controls[j].second))
          << where << ": " << controls[i].first << " and " << controls[j].first;
}

TEST(LevelLayoutTest, NoControlCoversACellOnAnyBoardViewOrWindow) {
  // The four exit sides are spread over three sizes rather than tried on each: 4 boards, 2 views
  // and 7 windows make 56 layouts.
  const struct {
    int size;
    char exitSide;
  } boards[] = {{8, 'b'}, {10, 'l'}, {12, 't'}, {12, 'r'}};
  for (auto board : boards) {
    Level level(emptyBoard(board.size, board.exitSide));
    for (int view = 0; view < 2; ++view) {
      for (Shape shape : kShapes) {
        level.show({shape.w, shape.h});
        expectClearOfTheBoard(level.e, std::to_string(board.size) + " exit " + board.exitSide + " view " +
                                           std::to_string(view) + " at " + std::to_string(shape.w) + "x" +
                                           std::to_string(shape.h));
      }
      // After the first pass this brings up the other camera view; after the second there is
      // nothing left to check.
      level.switchView();
    }
  }
}

TEST(LevelLayoutTest, TheCrossIsMirroredAndTheBoardFillsMostOfTheWindow) {
  Level level(emptyBoard(10, 'b'));
  for (Shape shape : kShapes) {
    level.show({shape.w, shape.h});
    auto rect = [&](const char* name) { return level.e.find(name)->getComponent<engine::RectTransform>()->canvasRect(); };
    const std::string where = std::to_string(shape.w) + "x" + std::to_string(shape.h);
    // Each direction control lies on the side of the screen its step moves towards.
    EXPECT_LT(rect("ButtonUp").center().y, rect("ButtonDown").center().y) << where;
    EXPECT_GT(rect("ButtonLeft").center().x, rect("ButtonRight").center().x) << where;
    EXPECT_FLOAT_EQ(rect("ButtonUp").center().x, rect("ButtonDown").center().x) << where;
    // The board keeps the larger share of the window's short side.
    const LevelLayout& layout = level.e.findObjectOfExactType<GameManager>()->layout();
    const engine::Rect window = level.e.ui().screen().canvasRect();
    EXPECT_GT(std::max(layout.board.w / window.w, layout.board.h / window.h), 0.55f) << where;
    const engine::Rect& v = layout.viewport;
    EXPECT_TRUE((engine::Rect{v.x - 0.01f, v.y - 0.01f, v.w + 0.02f, v.h + 0.02f}.containsRect(layout.board))) << where;
  }
}

TEST(LevelLayoutTest, ATallerTouchTargetGrowsTheControls) {
  Level level(emptyBoard(8, 'b'));
  level.show({1920, 1080, 48});
  const float small = level.e.find("ButtonUndo")->getComponent<engine::RectTransform>()->canvasRect().h;
  level.show({1920, 1080, 200});
  const engine::Rect big = level.e.find("ButtonUndo")->getComponent<engine::RectTransform>()->canvasRect();
  EXPECT_GE(big.h, 200 * kLeastTargetShare - 0.01f);
  EXPECT_GT(big.h, small);
  expectClearOfTheBoard(level.e, "large targets");
}

// Phones' browser windows, in CSS pixels, upright and on their side: the board spans the width upright (nearly all the height on
// its side, where its exit is above or below it), every control is a touch
// target, and neither the cells nor the controls get smaller as the window
// grows either way.
TEST(LevelLayoutTest, APhonesBoardSpansItsWindowAndNeverShrinksAsTheWindowGrows) {
  struct Sweep {
    bool upright;
    int aspect;    // the least, in hundredths: a phone's shape
    int longFrom;  // the least long side
  };
  constexpr int kAcrossStep = 15, kAlongStep = 30;
  for (int size : {8, 12}) {
    Level level(emptyBoard(size, 'b'));
    // Upright from 360 by 630 (a phone's browser with its address bar, the
    // assists' controls on screen as well).
    for (Sweep sweep : {Sweep{true, 175, 630}, Sweep{false, 170, 640}}) {
      // Board and smallest control, in pixels, by the window's short and long sides.
      std::map<std::pair<int, int>, std::pair<float, float>> seen;
      for (int across = 360; across <= 435; across += kAcrossStep)
        for (int along = std::max(sweep.longFrom, across * sweep.aspect / 100); along <= 940; along += kAlongStep) {
          const int w = sweep.upright ? across : along, h = sweep.upright ? along : across;
          level.show({w, h});
          const engine::Screen& screen = level.e.ui().screen();
          const std::string where = std::to_string(size) + " at " + std::to_string(w) + "x" + std::to_string(h);
          const LevelLayout& layout = level.e.findObjectOfExactType<GameManager>()->layout();
          const engine::Rect window = screen.canvasRect();
          if (sweep.upright)
            EXPECT_GE(layout.board.w / window.w, 0.92f) << where;
          else
            EXPECT_GE(layout.board.h / window.h, 0.92f) << where;
          float smallest = 1e9f;
          for (const PlacedControl& c : layout.controls)
            if (c.name != "LevelNumber") smallest = std::min(smallest, std::min(c.rect.w, c.rect.h) * screen.scale());
          EXPECT_GE(smallest, 44 - 0.01f) << where;
          seen[{across, along}] = {layout.board.w * screen.scale(), smallest};
          expectClearOfTheBoard(level.e, where);
        }
      for (const auto& [at, sizes] : seen)
        for (const auto& next : {std::pair{at.first + kAcrossStep, at.second}, std::pair{at.first, at.second + kAlongStep}})
          if (auto it = seen.find(next); it != seen.end()) {
            const std::string where = std::to_string(size) + (sweep.upright ? " upright" : " on its side") + ": " +
                                      std::to_string(at.first) + " by " + std::to_string(at.second) + " to " +
                                      std::to_string(next.first) + " by " + std::to_string(next.second);
            EXPECT_GE(it->second.first, sizes.first - 0.5f) << where << ": the board shrinks";
            // On its side the controls may grow where the board has its room, and
            // give it back to a larger board.
            if (sweep.upright) {
              EXPECT_GE(it->second.second, sizes.second - 0.5f) << where << ": the controls shrink";
            }
          }
    }
  }
}

// A phone, upright and on its side, three device pixels to a CSS pixel: the
// sign's title is read at a quarter of a touch target, and nothing clashes.
TEST(LevelLayoutTest, ThePhonesSignIsLegible) {
  for (Shape shape : {Shape{1170, 2532}, Shape{2532, 1170}}) {
    Level level(emptyBoard(12, 'b'));
    level.show({shape.w, shape.h, 144});
    const std::string where = std::to_string(shape.w) + "x" + std::to_string(shape.h);
    const engine::Screen& screen = level.e.ui().screen();
    // The sign is scaled as a whole, so its title's height in pixels is the text size times this
    // factor times the screen's scale. At a target of 144 it must reach 36 pixels, or 12 CSS
    // pixels at three to one.
    const float k = level.e.find("LevelNumber")->localScale().x;
    EXPECT_GE(kSignTitleText * k * screen.scale(), screen.minTargetPixels / 4 - 0.01f) << where;
    expectClearOfTheBoard(level.e, where);
  }
}

// The sign stacks its number, the title's box (two lines, a longer title
// drawn smaller) and the turns, each under the last, within the room the
// layout gives the sign.
TEST(LevelLayoutTest, TheSignsTitleAndTurnsStackInsideItsBlock) {
  Level level(emptyBoard(10, 'b'));
  for (Shape shape : kShapes) {
    level.show({shape.w, shape.h});
    const std::string where = std::to_string(shape.w) + "x" + std::to_string(shape.h);
    auto rectOf = [&](const char* name) {
      return level.e.find(name)->getComponent<engine::RectTransform>()->canvasRect();
    };
    const engine::Rect number = rectOf("LevelNumber"), title = rectOf("LevelTitle"), turns = rectOf("TurnCounter");
    const float k = level.e.find("LevelNumber")->localScale().x;
    const engine::Rect block{number.x, number.top() - kSignBlock.y * k, kSignBlock.x * k, kSignBlock.y * k};
    EXPECT_NEAR(title.h, kSignTitleBox.y * k, 0.01f) << where;
    EXPECT_LE(title.top(), number.y + 0.01f) << where;
    EXPECT_LE(turns.top(), title.y + 0.01f) << where;
    EXPECT_GE(turns.y, block.y - 0.01f) << where;
    EXPECT_TRUE(block.containsRect(title) && block.containsRect(turns)) << where;
  }
  EXPECT_EQ(level.e.find("LevelTitle")->getComponent<engine::Text>()->smallestFontSize, kSignTitleSmallest);
}

// Where every shown element of the interface stands, in creation order, and
// where the layout puts the board's picture.
std::vector<std::pair<std::string, engine::Rect>> interfaceOf(const engine::Engine& e) {
  std::vector<std::pair<std::string, engine::Rect>> out;
  for (engine::Object* o : e.allActiveObjects())
    if (const auto* rt = o->getComponent<engine::RectTransform>()) out.emplace_back(o->name(), rt->canvasRect());
  const LevelLayout& layout = e.findObjectOfExactType<GameManager>()->layout();
  out.emplace_back("the board's viewport", layout.viewport);
  out.emplace_back("the board's picture", layout.board);
  return out;
}

// A window resized or turned in play, the tips panel open over the level,
// then closed and the view switched: the level, its controls and the panel
// stand as they do in a level started in a window of that size.
TEST(LevelLayoutTest, AResizedWindowIsLaidOutAsIfTheLevelStartedInIt) {
  const std::string board = emptyBoard(12, 'b');
  const engine::Screen windows[] = {{1280, 720}, {1170, 1992, 144}, {1992, 1170, 144}, {800, 600}};
  auto closeTipsAndSwitchView = [](Level& level) {
    level.e.find("HowToPlay")->setActive(false);
    level.e.frame();  // the view's press comes on a later frame
    level.switchView();
  };
  Level resized(board, windows[0]);
  auto expectAsFresh = [&](const engine::Screen& s, bool tipsClosed) {
    Level fresh(board, s);
    if (tipsClosed) {
      closeTipsAndSwitchView(fresh);
      // Everything laid out afresh for the view it has come to.
      fresh.e.ui().layoutChanged();
      fresh.e.frame();
    }
    const std::string where = std::to_string(s.width) + "x" + std::to_string(s.height) +
                              (tipsClosed ? ", the tips closed, the other view" : ", the tips open");
    const auto a = interfaceOf(resized.e), b = interfaceOf(fresh.e);
    ASSERT_EQ(a.size(), b.size()) << where;
    for (std::size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(a[i].first, b[i].first) << where;
      const engine::Rect& r = a[i].second;
      const engine::Rect& f = b[i].second;
      EXPECT_TRUE(std::fabs(r.x - f.x) < 0.01f && std::fabs(r.y - f.y) < 0.01f && std::fabs(r.w - f.w) < 0.01f &&
                  std::fabs(r.h - f.h) < 0.01f)
          << where << ": " << a[i].first;
    }
  };
  ASSERT_NE(resized.e.find("HowToPlay"), nullptr) << "the tips open a first visit";
  for (const engine::Screen& s : windows) {
    resized.show(s);
    expectAsFresh(s, false);
  }
  closeTipsAndSwitchView(resized);
  expectAsFresh(std::end(windows)[-1], true);
  for (const engine::Screen& s : windows) {
    resized.show(s);
    expectAsFresh(s, true);
  }
}

}  // namespace
}  // namespace sandtomb
