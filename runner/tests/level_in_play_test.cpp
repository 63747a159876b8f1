// The level left in play comes back at the next start, through the runner's
// steps: each start below is a new game on the same settings file, as a
// reload, a tab opened again or a second launch is. A finished level is not
// offered, and a record that no longer replays is dropped without a word
// and without touching progress.
#include <unistd.h>

#include <functional>

#include "engine/components.h"
#include "game/common/build_index.h"
#include "game/common/digest.h"
#include "game/level/level_in_play.h"
#include "play_fixture.h"
#include "store_support.h"

namespace sandtomb {
namespace {

using namespace play_test;
namespace fs = std::filesystem;

constexpr int kMummyLevel = buildIndexOf(1, 3);

// A settings file that outlives each start of the game on it.
struct Device {
  fs::path file = fs::path(testing::TempDir()) /
                  ("in_play_" + std::to_string(::getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
  Device() { remove(); }
  ~Device() { remove(); }
  void remove() const {
    fs::remove(file);
    fs::remove(file.string() + ".lock");
  }
  // Another word in its place, as another build or a damaged file leaves it.
  void put(const std::string& word) const {
    engine::FileSettingsStore store(file.string(), gameOptions());
    store.setText(progress::kLevelInPlayKey, word);
    ASSERT_TRUE(store.save());
  }
  std::string word() const {
    const auto v = store_test::valuesIn(file);
    const auto it = v.find(progress::kLevelInPlayKey);
    return it == v.end() ? "" : std::get<std::string>(it->second);
  }
};

// One start of the game on the device's file, from `scene`, after
// `before` has had its way with the game's level files.
struct Start {
  engine::FileSettingsStore store;
  Game g;
  std::optional<Session> s;
  Start(const Device& d, int scene = kMainMenuIndex, const std::function<void(const fs::path&)>& before = {})
      : store(d.file.string(), gameOptions()) {
    store.setInt(kHowToPlaySeenKey, kTipsSeen);
    g.e.setSettings(&store);
    if (before) before(g.dir);
    s.emplace(g, scene);
  }
  std::string play(const std::string& script) { return s->play(script); }
  // What the start menu offers first ("" for no "Continue").
  std::string offered() const {
    const engine::Object* o = g.e.find("Continue");
    return o && o->live() ? o->findChild("Label")->getComponent<engine::Text>()->text : "";
  }
};

// Where the explorer stands and its turn, as a state line has them.
std::string explorer(const std::string& line) {
  const std::string p = field(line, "player");
  return field(p, "col") + "," + field(p, "row") + " turn " + field(p, "Move");
}

TEST(LevelInPlay, ALevelLeftInPlayContinuesWhereItWasWithItsUndoHistory) {
  Device d;
  std::string afterThree, afterFive;
  {
    Start first(d, kMummyLevel);
    afterThree = explorer(first.play("move RRD"));
    afterFive = explorer(first.play("move LW"));
    ASSERT_EQ(afterFive, "5,3 turn 5");
  }
  Start second(d);
  second.play("wait 1");
  EXPECT_EQ(second.offered(), "Continue 1-3, turn 5");
  EXPECT_EQ(field(field(second.play("key Down"), "hud"), "focused"), "\"Play\"")
      << "Continue comes first: one key down is Play";
  const std::string continued = second.play("key Up; key Enter; until-scene Level 1-3; wait 1");
  EXPECT_EQ(explorer(continued), afterFive);
  EXPECT_EQ(second.g.out.str().find("could not be played again"), std::string::npos);
  // Every turn played before is in the undo history again.
  EXPECT_EQ(explorer(second.play("move ZZ")), afterThree);
  EXPECT_EQ(d.word().rfind("1:5:", 0), 0u) << "the undone turns kept too: " << d.word();

  Start third(d);
  third.play("wait 1");
  EXPECT_EQ(third.offered(), "Continue 1-3, turn 3");
}

// Won, lost, or undone back to its first turn, a level is not offered; a
// loss taken back is in play again.
TEST(LevelInPlay, OnlyALevelWithTurnsToComeBackToIsOffered) {
  struct Case {
    const char* what;
    int level;
    const char* script;
    const char* offered;
  };
  const Case cases[] = {
      {"won", buildIndexOf(1, 1), "move U; wait 30", ""},
      {"lost", buildIndexOf(1, 2), "move UL; wait 60", ""},
      {"lost, then the loss undone", buildIndexOf(1, 2), "move UL; wait 60; press Undo Last Move; wait 10",
       "Continue 1-2, turn 1"},
      {"undone to the start", kMummyLevel, "move RZ", ""},
      {"left for the world map", kMummyLevel, "move RR; press Pause; press Back To World Map; until-scene WorldMap",
       "Continue 1-3, turn 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Device d;
    {
      Start first(d, c.level);
      first.play(c.script);
    }
    Start next(d);
    next.play("wait 1");
    EXPECT_EQ(next.offered(), c.offered);
    if (std::string(c.what) == "won") {
      EXPECT_EQ(store_test::intIn(store_test::valuesIn(d.file), "LevelPassed1"), 1);
    }
  }
}

// A record whose level has changed, or that another build's rules play out
// elsewhere, or that is no record at all: nothing breaks, the level starts
// afresh when it was chosen, and progress stays.
TEST(LevelInPlay, ARecordThatNoLongerReplaysIsDroppedQuietly) {
  Device d;
  std::string kept;
  {
    Start first(d, kMummyLevel);
    first.play("move RRD");
    first.store.setInt("LevelPassed1", 2);
    kept = d.word();
  }
  ASSERT_EQ(kept.rfind("1:5:", 0), 0u) << kept;
  {
    // The level's file is not the one it was played on.
    Start changed(d, kMainMenuIndex, [](const fs::path& levels) {
      std::ofstream(levels / "pyramid-01" / "03.level") << trapLevel();
    });
    changed.play("wait 1");
    EXPECT_EQ(changed.offered(), "") << "a changed level is not offered";
    EXPECT_EQ(d.word(), kept) << "nor written over until a turn is played";
  }

  // The same level, and a record that another build's rules play out
  // elsewhere: chosen, the level starts afresh.
  std::vector<std::string> parts;
  for (std::string_view rest = kept; !rest.empty();) {
    const std::size_t colon = rest.find(':');
    parts.emplace_back(rest.substr(0, colon));
    rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
  }
  ASSERT_EQ(parts.size(), 8u);
  // The record with one part changed, and its check made good again unless
  // `check` is given.
  auto with = [&](std::size_t part, const std::string& value, std::string check = {}) {
    std::vector<std::string> p = parts;
    p[part] = value;
    std::string word;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) word += (i ? ":" : "") + p[i];
    return word + ":" + (check.empty() ? hexDigest(fnv1a(word)) : check);
  };
  ASSERT_EQ(with(0, "1"), kept);
  struct Chosen {
    std::string word;
    const char* plays;  // where the level is, once chosen
  };
  for (const Chosen& c : {Chosen{with(4, "0123456789abcdef"), "4,4 turn 0"},
                          // Waits that long are skipped, not played.
                          Chosen{with(5, "999999999999999"), "6,3 turn 3"}}) {
    SCOPED_TRACE(c.word.substr(0, 80));
    d.put(c.word);
    Start next(d);
    next.play("wait 1");
    ASSERT_EQ(next.offered(), "Continue 1-3, turn 3");
    EXPECT_EQ(explorer(next.play("press Continue; until-scene Level 1-3; wait 1")), c.plays);
    const bool afresh = std::string(c.plays).ends_with("turn 0");
    EXPECT_EQ(next.g.out.str().find("could not be played again") != std::string::npos, afresh);
    if (afresh) {
      EXPECT_EQ(explorer(next.play("move D")), "4,3 turn 1") << "and plays";
    }
    EXPECT_EQ(store_test::intIn(store_test::valuesIn(d.file), "LevelPassed1"), 2);
  }

  // Words that are no record of a level, or not of one that can be played,
  // or a record cut short or changed.
  for (const std::string& word :
       {std::string("none"), std::string("garbage"), with(0, "2"), with(1, "1"), with(1, std::to_string(kEndingIndex)),
        with(2, "xyz"), with(3, "0"), with(3, "-4"), with(5, "1"), with(6, ""), with(6, "5+ButtonUp,3x"),
        with(6, "5+Button;Up"), with(6, "18446744073709551615+ButtonUp"), with(3, "4", parts[7]),
        kept.substr(0, kept.size() / 2)}) {
    SCOPED_TRACE(word.substr(0, 80));
    d.put(word);
    Start next(d);
    next.play("wait 1");
    EXPECT_EQ(next.offered(), "");
    EXPECT_EQ(store_test::intIn(store_test::valuesIn(d.file), "LevelPassed1"), 2);
  }
}

// Two games on one file: the one that played a turn last is continued.
TEST(LevelInPlay, OfTwoGamesTheOneThatPlayedLastIsContinued) {
  Device d;
  {
    Start a(d, kMummyLevel), b(d, buildIndexOf(1, 2));
    a.play("move RR");
    b.play("move U");
    EXPECT_EQ(d.word().rfind("1:4:", 0), 0u) << d.word();
    a.play("move R");
    b.play("wait 5");
  }
  Start next(d);
  next.play("wait 1");
  EXPECT_EQ(next.offered(), "Continue 1-3, turn 3");
}

}  // namespace
}  // namespace sandtomb
