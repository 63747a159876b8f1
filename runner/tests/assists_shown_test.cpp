// What the assists put on screen, as the player meets them through the
// runner's steps: the hint's arrow, the cells shaded by the threat preview,
// the "No way out" banner clear of the board and the controls, the undo
// control lit, and the loss panel's answer.
#include <fstream>

#include "game/common/build_index.h"
#include "game/progress/progress_code.h"
#include "game/progress/progress_code_window.h"
#include "game/progress/progress_keys.h"
#include "assist_levels.h"

namespace sandtomb {
namespace {

using namespace play_test;

struct ShownGame : AssistLevelsGame {
  using AssistLevelsGame::AssistLevelsGame;
  std::string shown(std::size_t k, const char* what) const { return field(field(step(k), "assistsShown"), what); }
};

constexpr int kSampleLevel = buildIndexOf(1, 6);

TEST(AssistsShown, TheHintIsAnArrowFromTheExplorersCellForOneTurn) {
  ShownGame g;
  ASSERT_TRUE(g.run("hint; move --screen L; key H; move Z; press ButtonHint; press Reset Maze; wait 2", kCorridorLevel))
      << g.error;
  // The first move of the fewest-turn win, from where the explorer stands.
  EXPECT_EQ(g.shown(1, "arrow"), R"({"col": 4, "row": 7, "towards": "R"})");
  EXPECT_EQ(g.shown(2, "arrow"), "null") << "gone at the next turn";
  EXPECT_EQ(g.shown(3, "arrow"), R"({"col": 5, "row": 7, "towards": "R"})");
  EXPECT_EQ(g.shown(4, "arrow"), "null") << "gone at an undo";
  EXPECT_EQ(g.shown(5, "arrow"), g.shown(1, "arrow"));
  EXPECT_EQ(g.shown(7, "arrow"), "null") << "gone at a restart";
}

TEST(AssistsShown, AfterALossThePanelsHintSaysHowManyUndosLeadBack) {
  ShownGame g;
  // The loss panel shows once the catch is played out.
  ASSERT_TRUE(g.run("move --screen WW; wait 60; press Lost Hint", kCorridorLevel)) << g.error;
  EXPECT_EQ(g.shown(2, "lossHint"), R"("Hint")");
  EXPECT_EQ(g.shown(2, "banner"), "null") << "the loss panel speaks, not the banner beneath it";
  EXPECT_EQ(g.shown(3, "lossHint"), R"("Hint: undo 2 moves")");
}

// Rectangles of the JSON, [x, y, w, h].
struct Box {
  double x, y, w, h;
  bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};
Box boxOf(const std::string& json) {
  Box b{};
  std::sscanf(json.c_str(), "[%lf, %lf, %lf, %lf]", &b.x, &b.y, &b.w, &b.h);
  return b;
}

TEST(AssistsShown, NoWayOutIsABannerClearOfTheBoardAndEveryControlAndTheUndoControlLights) {
  const struct {
    int width, height;
  } windows[] = {{1920, 1080}, {1280, 720}, {800, 600}, {390, 664}, {664, 390}};
  for (const auto& w : windows) {
    SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
    ShownGame g;
    g.e.ui().setScreen({w.width, w.height});
    ASSERT_TRUE(g.run("move --screen W; move Z", kCorridorLevel)) << g.error;
    const std::string banner = g.shown(1, "banner");
    ASSERT_NE(banner, "null");
    EXPECT_EQ(field(banner, "text").find("No way out:"), 1u) << banner;
    EXPECT_NE(field(banner, "text").find("undo 1 move\""), std::string::npos) << "one move, singular: " << banner;
    EXPECT_EQ(g.shown(1, "undoPulsing"), "true");
    const Box at = boxOf(field(banner, "rect"));
    const std::string layout = field(g.step(1), "layout");
    EXPECT_FALSE(at.overlaps(boxOf(field(layout, "board")))) << banner << " on the board " << layout;
    const std::string controls = field(layout, "controls");
    for (std::size_t i = controls.find('['); i != std::string::npos; i = controls.find('[', controls.find(']', i)))
      EXPECT_FALSE(at.overlaps(boxOf(controls.substr(i)))) << banner << " on a control: " << controls.substr(i, 30);
    // Undone, a win is possible again: the banner goes, the undo control is itself again.
    EXPECT_EQ(g.shown(2, "banner"), "null");
    EXPECT_EQ(g.shown(2, "undoPulsing"), "false");
  }

  ShownGame sample;
  std::ifstream from(SANDTOMB_SOURCE_DIR "/content/levels/sample.level");
  std::ofstream(sample.dir / "pyramid-01" / "06.level") << from.rdbuf();
  ASSERT_TRUE(sample.run("move --screen LLL", kSampleLevel)) << sample.error;
  // On one line or two, as the room beside the board allows.
  EXPECT_NE(field(sample.shown(1, "banner"), "text").find("No way out:"), std::string::npos);
  EXPECT_NE(field(sample.shown(1, "banner"), "text").find("undo 2 moves\""), std::string::npos);
}

TEST(AssistsShown, TheSettingsOptionTurnsNoWayOutOff) {
  ShownGame g;
  ASSERT_TRUE(g.run("press Pause; press Pause Settings; press No Way Out Shown; press Close Settings; press Resume; "
                    "move --screen W; press Pause; press Pause Settings; press No Way Out Shown",
                    kCorridorLevel))
      << g.error;
  EXPECT_EQ(field(field(g.step(3), "store"), "noWayOutShown"), "0");
  EXPECT_EQ(g.shown(6, "banner"), "null");
  EXPECT_EQ(g.shown(6, "undoPulsing"), "false");
  EXPECT_EQ(field(g.step(6), "noWayOut"), "null");
  EXPECT_EQ(field(field(g.step(9), "store"), "noWayOutShown"), "1");
}

TEST(AssistsShown, TheThreatPreviewShadesTheCellsOfTheMoveLookedAt) {
  ShownGame g;
  // The mummies' cells as the threat field gives them (AssistsTest): the wait
  // and the Down arrow's move lead the two-step mummy to (5, 1) and (4, 1),
  // the one-step one to (3, 5); the board's Left sends that one to (2, 6).
  ASSERT_TRUE(g.run("threat; threat --screen R; threat --screen L; move W", kThreatLevel)) << g.error;
  EXPECT_EQ(g.shown(1, "shaded"), "[[5, 1], [4, 1], [3, 5]]");
  EXPECT_EQ(g.shown(2, "shaded"), "[[5, 1], [4, 1], [2, 6]]");
  EXPECT_EQ(g.shown(3, "shaded"), "[]") << "a move into a wall goes nowhere";
  EXPECT_EQ(g.shown(4, "shaded"), "[]") << "let go";
}

TEST(AssistsShown, TheWorldMapMarksWinsInParAndWithoutHintsAndCountsEachPyramidsParWins) {
  using namespace progress;
  ShownGame g({{levelPassedKey(1), 3}, {wonInParKey(1), 0b100}, {wonWithoutHintsKey(1), 0b110}});
  // Level 1-1 won again in its one turn with no hint: both its marks.
  ASSERT_TRUE(g.run("press Play; until-scene WorldMap; wait 2; press Level 1-1; press Start Level; until-scene Level 1-1; wait 2; move --screen D; "
                    "wait 60; press Won World Map; until-scene WorldMap; wait 2",
                    0))
      << g.error;
  const std::string before = field(field(g.step(3), "records"), "map");
  EXPECT_EQ(before, R"({"par": ["Level 1-3"], "noHints": ["Level 1-2", "Level 1-3"], "parCounts": ["1 in par"]})");
  EXPECT_EQ(field(field(g.last(), "records"), "map"),
            R"({"par": ["Level 1-1", "Level 1-3"], "noHints": ["Level 1-1", "Level 1-2", "Level 1-3"], )"
            R"("parCounts": ["2 in par"]})");
}

// The window the progress code controls open: its title and text.
std::pair<std::string, std::string> codeWindowOf(Game& g) {
  const ProgressCodeWindow* w = g.e.findObjectOfExactType<ProgressCodeWindow>();
  if (!w || !w->panel->activeSelf()) return {};
  return {w->title->text, w->body->text};
}

TEST(ProgressCodeControls, ACodeCopiedInOneGameIsEnteredInAnotherAndABadOneChangesNothing) {
  using namespace progress;
  Game here({{levelPassedKey(1), 7}, {bestTurnsKey(1, 2), 5}});
  ASSERT_TRUE(here.run("press Settings; press Copy Progress Code")) << here.error;
  const std::optional<std::string> code = here.e.app().clipboard();
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, progressCode(here.e.settings()));
  const auto [title, text] = codeWindowOf(here);
  EXPECT_EQ(title, "Your progress code");
  EXPECT_EQ(text.find(groupedCode(*code) + "\n\nCopied to the clipboard."), 0u) << text;

  // Another game: a code with a letter wrong is refused; the right one is taken in.
  Game there({{levelPassedKey(1), 2}, {bestTurnsKey(1, 2), 9}});
  std::string wrong = *code;
  wrong[wrong.size() / 2] = wrong[wrong.size() / 2] == 'A' ? 'B' : 'A';
  there.e.app().copyText(wrong);
  ASSERT_TRUE(there.run("press Settings; press Enter Progress Code")) << there.error;
  EXPECT_EQ(codeWindowOf(there).first, "Not a progress code");
  EXPECT_NE(codeWindowOf(there).second.find("Nothing was changed."), std::string::npos);
  EXPECT_EQ(there.e.settings().getInt(levelPassedKey(1)), 2);
  there.e.app().copyText(groupedCode(*code));
  ASSERT_TRUE(there.run("press Settings; press Enter Progress Code")) << there.error;
  EXPECT_EQ(codeWindowOf(there), (std::pair<std::string, std::string>{
                                     "Progress taken in", "The code bettered 2 records of this game; nothing was lowered."}));
  EXPECT_EQ(there.e.settings().getInt(levelPassedKey(1)), 7);
  EXPECT_EQ(there.e.settings().getInt(bestTurnsKey(1, 2)), 5);
  // Back closes the window, and leaves the settings open.
  ASSERT_TRUE(there.run("press Settings; press Copy Progress Code; key Escape; press Close Settings")) << there.error;
  EXPECT_EQ(codeWindowOf(there).first, "");
}

}  // namespace
}  // namespace sandtomb
