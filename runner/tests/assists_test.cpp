// The assists as the player meets them, through the runner's steps: hints,
// "No way out", redo, the threat preview, the records a win leaves, and
// progress carried to another game as a code.
#include <fstream>

#include "engine/settings.h"
#include "game/common/build_index.h"
#include "game/progress/progress_code.h"
#include "game/progress/progress_keys.h"
#include "game/progress/records.h"
#include "assist_levels.h"

namespace sandtomb {
namespace {

using namespace play_test;

// Adds a second run on the same game and a turn counter to the corridor fixture. Steps are
// numbered from one within each run, so step(1) is the first step of the script just run, and
// last() is its final one.
struct AssistGame : AssistLevelsGame {
  using AssistLevelsGame::AssistLevelsGame;
  // A run from `startAt` whose lines are its own.
  bool play(const std::string& script, int startAt) {
    // The stream still holds what an earlier run wrote. Emptying it first lets the tests count
    // step(k) from the new script's first step.
    out.str("");
    return run(script, startAt);
  }
  // Reads "turn" out of the step's "hud" object. std::stoi throws when the text is not a number,
  // so ask only about steps with a level in play.
  int turn(std::size_t k) const { return std::stoi(field(field(step(k), "hud"), "turn")); }
};

// The winning path is L, then LLD, so four turns from the start. One step along it the hint must
// say 3 instead of 4, which ties the hint to the current position. The board runs mirrored to the
// screen, hence board R for screen L.
TEST(Assists, AHintIsTheFirstMoveOfAFewestTurnWinAndEveryOneAskedIsCounted) {
  AssistGame g;
  ASSERT_TRUE(g.run("hint; move --screen L; key H; key PadBack; move --screen LLD", kCorridorLevel)) << g.error;
  EXPECT_EQ(field(g.step(1), "hint"), R"({"board": "R", "screen": "L", "turns": 4})");
  EXPECT_EQ(field(g.step(2), "hint"), "null") << "shown until the position changes";
  EXPECT_EQ(field(g.step(3), "hint"), R"({"board": "R", "screen": "L", "turns": 3})");
  // H and the gamepad's Back ask in the same position and get the same answer, yet each asking
  // counts: the script's hint, H and PadBack make 3.
  EXPECT_EQ(field(g.step(4), "hint"), field(g.step(3), "hint"));
  EXPECT_EQ(field(field(g.step(4), "records"), "hintsThisRun"), "3");
  // Four turns equal the first hint's count, so the win is in par. The hints keep "withoutHints"
  // false, and the pyramid's noHintWins stays at 0.
  EXPECT_EQ(field(g.last(), "records"),
            R"({"level": {"best": 4, "inPar": true, "withoutHints": false, "hintsUsed": 3}, "hintsThisRun": 3, )"
            R"("parWins": [1, 0, 0, 0, 0, 0, 0, 0, 0, 0], "noHintWins": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "map": null})");
  // The count is also stored under the level's own key, so it outlasts the run.
  EXPECT_EQ(g.e.settings().getInt(progress::hintsUsedKey(1, 4)), 3);
}

// Three wins of one level in 3, 4 and 1 turns. Only a better result may alter the record, and the
// marks are kept per level, not per win.
TEST(Assists, AWinKeepsTheFewestTurnsAndMarksWinsInParAndWithoutHints) {
  AssistGame g;
  // Level 1-1 is one step down: three turns, then one.
  // The win panel shows once the way out is played out.
  ASSERT_TRUE(g.run("move --screen RLD; wait 60; press Replay; until-scene Level 1-1; wait 2; "
                    "move --screen RLWD; wait 60; press Replay; wait 2; move --screen D",
                    kFirstLevelIndex))
      << g.error;
  // The argument is the step's number in the script: 1, 6 and 10 are the three winning moves.
  auto level = [&](std::size_t k) { return field(field(g.step(k), "records"), "level"); };
  EXPECT_EQ(level(1), R"({"best": 3, "inPar": false, "withoutHints": true, "hintsUsed": 0})");
  EXPECT_EQ(level(6), level(1)) << "a slower win changes nothing";
  EXPECT_EQ(level(10), R"({"best": 1, "inPar": true, "withoutHints": true, "hintsUsed": 0})");
  // The lists count levels, not wins: all three wins were without hints, yet the first pyramid
  // shows 1.
  EXPECT_EQ(field(field(g.last(), "records"), "parWins"), "[1, 0, 0, 0, 0, 0, 0, 0, 0, 0]");
  EXPECT_EQ(field(field(g.last(), "records"), "noHintWins"), "[1, 0, 0, 0, 0, 0, 0, 0, 0, 0]");
}

// Follows one run through a dead end, its undo, a loss and the loss panel. The undo count is the
// distance back to a position that can still be won: one W gives 1, a second W, which loses, gives
// 2.
TEST(Assists, NoWayOutCountsTheUndosBackAndALossTakenBackKeepsItsHints) {
  AssistGame g;
  ASSERT_TRUE(g.run("move --screen W; move Z; move --screen WW; wait 60; hint; press Undo Last Move; wait 5; move Z; "
                    "move --screen LLLD",
                    kCorridorLevel))
      << g.error;
  // Standing still once is already fatal here, although the player is still alive. After the undo
  // in step 2 the notice goes back to null.
  EXPECT_EQ(field(g.step(1), "noWayOut"), R"({"undos": 1})");
  EXPECT_EQ(field(g.step(2), "noWayOut"), "null");
  EXPECT_EQ(field(field(g.step(3), "player"), "isDeath"), "true");
  EXPECT_EQ(field(g.step(3), "noWayOut"), R"({"undos": 2})") << "the loss panel's undo, and one more";
  EXPECT_EQ(field(g.step(5), "hint"), R"({"undos": 2})") << "the loss panel's own hint";
  // Back where the losing turn began: the hint asked on the loss panel is
  // still this run's, and counted once.
  EXPECT_EQ(g.turn(6), 1);
  EXPECT_EQ(field(g.step(6), "noWayOut"), R"({"undos": 1})");
  EXPECT_EQ(field(field(g.step(6), "records"), "hintsThisRun"), "1");
  // Undo Last Move leaves turn 1, and the Z of step 8 takes that back too. LLLD then wins in
  // exactly 4 turns from the start, in par but not without hints, because the hint asked on the
  // loss panel still counts.
  EXPECT_EQ(field(field(g.last(), "records"), "level"),
            R"({"best": 4, "inPar": true, "withoutHints": false, "hintsUsed": 1})");

  // The same W that gave one undo in step 1 above reports nothing when the stored option is 0.
  AssistGame purist({{progress::kNoWayOutKey, 0}});
  ASSERT_TRUE(purist.run("move --screen W", kCorridorLevel)) << purist.error;
  EXPECT_EQ(field(purist.last(), "noWayOut"), "null") << "turned off";
}

// The pale mummy of level 1-3 takes part in every turn.
constexpr int kMummyLevel = buildIndexOf(1, 3);

// Undone moves are replayed as real turns, with the mummy moving too. Comparing the whole "player"
// object with the one after LUR checks the cell, the move count and the outcome together.
TEST(Assists, RedoPlaysTheUndoneMovesAgainByTheirControls) {
  AssistGame g;
  ASSERT_TRUE(g.run("move --screen LUR; move ZZZ; redo; key Y; key Ctrl+Y; wait 60; move ZZ; key Ctrl+Shift+Z; "
                    "wait 30; key PadRightBumper; wait 30",
                    kMummyLevel))
      << g.error;
  const std::string played = field(g.step(1), "player");
  // Three undos reach turn 0, and one redo gives turn 1. Y and Ctrl+Y then bring it to turn 3 by
  // step 6.
  EXPECT_EQ(g.turn(3), 1);
  // The second key comes while the first redo's turn plays: it waits for it.
  EXPECT_EQ(field(g.step(5), "note"), R"("held for the explorer's turn")");
  EXPECT_EQ(field(g.step(6), "player"), played);
  // ZZ goes from turn 3 back to 1, and Ctrl+Shift+Z makes it 2. The waits let each redone turn
  // finish before the next step.
  EXPECT_EQ(g.turn(9), 2);
  EXPECT_EQ(field(g.last(), "player"), played);

  // The next undone move played by hand is its redo; another move forgets them.
  ASSERT_TRUE(g.play("move --screen LUR; move ZZ; move --screen U; redo; move Z; move --screen D; redo", kMummyLevel))
      << g.error;
  // U by hand is the first of the two undone moves, so R is still there to redo. Had the hand move
  // cleared the list, step 4 would stop at turn 2.
  EXPECT_EQ(field(g.step(4), "player"), played);
  EXPECT_EQ(field(g.last(), "note"), R"("nothing to redo")");
  // Z returns to turn 2 and D makes it 3. D replaces the undone R, so the last redo has nothing to
  // play and the count stays at 3.
  EXPECT_EQ(g.turn(7), 3);
}

// The preview gives one entry per input, with an ordered list of cells for each mummy. The second
// mummy's list begins at [2, 6] under L but at [3, 5] under the others, so the lists do not open
// with a common starting cell.
TEST(Assists, TheThreatPreviewShowsWhereEachMummyWouldGoAndMovesNothing) {
  AssistGame g;
  ASSERT_TRUE(g.run("threat; threat --screen D; move W; key Tab", buildIndexOf(1, 5))) << g.error;
  // Board cells: the drawing's columns run the other way.
  EXPECT_EQ(field(g.step(1), "threat"),
            R"({"looking": "W", "moves": {)"
            R"("U": {"outcome": "lost", "mummies": [[[5, 1]], [[3, 5]]]}, )"
            R"("D": {"outcome": "going", "mummies": [[[5, 1], [4, 1]], [[3, 5]]]}, )"
            R"("L": {"outcome": "going", "mummies": [[[5, 1], [4, 1]], [[2, 6]]]}, "R": null, )"
            R"("W": {"outcome": "going", "mummies": [[[5, 1], [4, 1]], [[3, 5]]]}}})");
  EXPECT_EQ(field(field(g.step(2), "threat"), "looking"), R"("U")") << "the Down arrow, the board's Up";
  EXPECT_EQ(g.turn(2), 0) << "a direction held with the preview looks, and moves nothing";
  EXPECT_EQ(field(g.step(3), "threat"), "null") << "let go";
  // The W of step 3 is a real turn, unlike the looks before it, so the count moves from 0 to 1.
  EXPECT_EQ(g.turn(3), 1);
}

// ---------------------------------------------------------------------------

std::string codeOf(Game& g) {
  // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and cannot be
  // used in a function that returns a string.
  EXPECT_TRUE(g.run("export-progress")) << g.error;
  std::string code = field(g.last(), "progressCode");
  // The field comes back as JSON text with its quotes, so the first and last characters are
  // dropped: "ABC" in quotes has size 5 and gives the 3 letters from index 1.
  return code.size() > 2 ? code.substr(1, code.size() - 2) : code;
}

// The better record wins on either side: the higher level passed, the fewer turns, and the union
// of the win and tip bits. Records the code does not hold stay as they were.
TEST(ProgressCode, ImportMergesByTheRulesOfTwoGames) {
  using namespace progress;
  Game here({{levelPassedKey(1), 5}, {bestTurnsKey(1, 2), 7}, {hintsUsedKey(1, 2), 2}, {wonInParKey(1), 0b01},
             {kHowToPlaySeenKey, 0b011}, {kNoWayOutKey, 0}});
  Game there({{levelPassedKey(1), 9}, {levelPassedKey(2), 3}, {bestTurnsKey(1, 2), 9}, {bestTurnsKey(1, 3), 4},
              {wonInParKey(1), 0b10}, {wonWithoutHintsKey(2), 0b100}, {kHowToPlaySeenKey, 0b100}, {kNoWayOutKey, 1}});
  const std::string code = codeOf(here);
  ASSERT_TRUE(there.run("import-progress " + code)) << there.error;
  // The four changes are best turns 9 to 7, hints from none to 2, par bits 0b10 to 0b11 and tips
  // 0b100 to 0b111. Level 9 already beats 5, and the "No way out" option does not travel.
  EXPECT_EQ(field(there.last(), "progressImport"), R"({"ok": true, "changed": 4, "problem": null})");
  const engine::SettingsStore& s = there.e.settings();
  const std::pair<std::string, int> merged[] = {
      {levelPassedKey(1), 9},       {levelPassedKey(2), 3},     {bestTurnsKey(1, 2), 7}, {bestTurnsKey(1, 3), 4},
      {hintsUsedKey(1, 2), 2},      {wonInParKey(1), 0b11},     {wonWithoutHintsKey(2), 0b100},
      {kHowToPlaySeenKey, 0b111},   {kNoWayOutKey, 1},
  };
  // The default of -1 makes a missing key fail instead of passing for a zero.
  for (const auto& [key, value] : merged) EXPECT_EQ(s.getInt(key, -1), value) << key;

  // Taken in again, the same code changes nothing; the merged store's code
  // brings a fresh game to the same records.
  ASSERT_TRUE(there.run("import-progress " + code)) << there.error;
  // Hints are therefore not added up: a second import of 2 leaves 2, not 4.
  EXPECT_EQ(field(there.last(), "progressImport"), R"({"ok": true, "changed": 0, "problem": null})");
  Game fresh;
  ASSERT_TRUE(fresh.run("import-progress " + codeOf(there))) << fresh.error;
  for (const auto& [key, value] : merged) {
    if (key == kNoWayOutKey) continue;  // each game's own
    EXPECT_EQ(fresh.e.settings().getInt(key, -1), value) << key;
  }
}

// Reading is lenient about form and strict about content. A refused code still leaves the script
// step successful, so the refusal has to be read from "progressImport".
TEST(ProgressCode, ACodeThatFailsItsCheckIsRefusedAndChangesNothing) {
  using namespace progress;
  Game here({{levelPassedKey(3), 16}, {bestTurnsKey(3, 16), 40}});
  const std::string code = codeOf(here);
  // Read in either case, in groups, over lines, with the letters people mix up.
  std::string loose;
  for (std::size_t i = 0; i < code.size(); ++i) {
    // std::tolower is defined only for unsigned char values and EOF, hence the inner cast.
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
    if (c == '1') c = 'l';
    if (c == '0') c = 'o';
    // Puts a separator before every fifth letter but the first: a dash, or a space at each
    // twentieth, so ABCDEFGHIJ becomes abcde-fghij.
    loose += (i % 5 == 0 && i ? (i % 20 == 0 ? " " : "-") : "") + std::string(1, c);
  }
  std::string typo = code;
  // Picks B when the middle letter is already A, so the copy differs whatever the code holds, with
  // its length unchanged.
  typo[typo.size() / 2] = typo[typo.size() / 2] == 'A' ? 'B' : 'A';
  // Covers a changed, a missing and an added letter, a code too short, and a letter outside the
  // alphabet, which is named instead of being reported as a failed check.
  struct Case {
    std::string code;
    const char* problem;
  } cases[] = {
      {typo, "This code fails its check: a letter may be wrong or missing."},
      {code.substr(0, code.size() - 1), "This code fails its check: a letter may be wrong or missing."},
      {code + "Q", "This code fails its check: a letter may be wrong or missing."},
      {"0000000", "This code is too short to be a progress code."},
      {code.substr(0, 5) + "U" + code.substr(5), "This is not a progress code: 'U' is none of its letters."},
  };
  for (const Case& c : cases) {
    // The code carries level 16 against this game's 2, so an import that went through would show
    // in the store.
    Game there({{levelPassedKey(3), 2}});
    ASSERT_TRUE(there.run("import-progress " + c.code)) << there.error;
    EXPECT_EQ(field(field(there.last(), "progressImport"), "problem"), "\"" + std::string(c.problem) + "\"") << c.code;
    EXPECT_EQ(field(there.last(), "store"), field(there.lines[0], "store")) << "unchanged";
  }
  Game there;
  ASSERT_TRUE(there.run("import-progress " + loose)) << there.error;
  EXPECT_EQ(there.e.settings().getInt(bestTurnsKey(3, 16)), 40);
}

// Fills every pyramid and level with records, then checks both the code's length and that each
// value survives the trip into an empty game.
TEST(ProgressCode, AFinishedGameTakesAFewHundredLetters) {
  using namespace progress;
  std::map<std::string, int> store{{kHowToPlaySeenKey, 255}};
  for (int p = 1; p <= kPyramidCount; ++p) {
    store[levelPassedKey(p)] = kLevelsPerPyramid;
    store[wonInParKey(p)] = 0xFFFF;
    store[wonWithoutHintsKey(p)] = 0xF0F0;
    for (int place = 1; place <= kLevelsPerPyramid; ++place) {
      // Best turns vary with pyramid and place, so neighbours differ: pyramid 2, place 5 gives 20
      // + 15 + 2 = 37. A value read into the next slot would show.
      store[bestTurnsKey(p, place)] = 20 + 3 * place + p;
      if (place % 4 == 0) store[hintsUsedKey(p, place)] = place;
    }
  }
  Game g(store);
  const std::string code = codeOf(g);
  EXPECT_LT(code.size(), 500u) << code;
  Game fresh;
  ASSERT_TRUE(fresh.run("import-progress " + code)) << fresh.error;
  for (const auto& [key, value] : store) EXPECT_EQ(fresh.e.settings().getInt(key, -1), value) << key;
}

// Two games on one settings file, each saving the records it made: the
// better of each record stays.
TEST(Records, TwoGamesOnOneFileKeepTheBetterOfEachRecord) {
  using namespace progress;
  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) /
                                     ("records_" + std::to_string(::getpid()) + ".txt");
  // A file left by an earlier run under the same name could already hold better records.
  std::filesystem::remove(file);
  {
    engine::FileSettingsStore one(file.string(), settingsFileOptions());
    // Both stores are open before either win is recorded, so the second must take in what the
    // first saves meanwhile.
    engine::FileSettingsStore two(file.string(), settingsFileOptions());
    recordWin(one, 2, 5, 12, 12, false);
    countHint(one, 2, 5);
    // 15 turns miss the par of 12 that the first game met, but this win is without hints. The
    // merged record takes its best turns and par mark from one game and its no-hint mark from the
    // other.
    recordWin(two, 2, 5, 15, 12, true);
    countHint(two, 2, 5);
    countHint(two, 2, 5);
    recordWin(two, 2, 6, 30, 20, true);
  }
  // Opened after the other two are closed, so it can know only what reached the file.
  engine::FileSettingsStore after(file.string(), settingsFileOptions());
  const LevelRecord r = levelRecord(after, 2, 5);
  EXPECT_EQ(r.bestTurns, 12);
  EXPECT_TRUE(r.wonInPar);
  EXPECT_TRUE(r.wonWithoutHints);
  EXPECT_EQ(r.hintsUsed, 3) << "each counts on from what the other saved";
  EXPECT_EQ(levelRecord(after, 2, 6).bestTurns, 30);
  EXPECT_EQ(placesWonInPar(after, 2), 1);
  // Both 2-5 and 2-6 were won without hints, but 30 turns against a par of 20 leave 2-5 as the
  // only one in par.
  EXPECT_EQ(placesWonWithoutHints(after, 2), 2);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace sandtomb
