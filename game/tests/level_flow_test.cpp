#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/level/game_manager.h"
#include "game/level/level_controller.h"
#include "game/level/level_flow.h"
#include "game/level/mummy_animation.h"
#include "game/level/outcome_presentation.h"
#include "game/level/piece_looks.h"
#include "game/level/sound_fx.h"
#include "game/ui/motion.h"
#include "game/maze/mummy.h"
#include "game/maze/player.h"
#include "game/scenes/game_scenes.h"
#include "levelfile/level_file.h"
#include "maze_fixture.h"

namespace sandtomb {
namespace {

// Drawn as the player sees the top view: Up (+z) runs down the drawing and
// Left (-x) to its right. The explorer stands above the exit gap.
const char* kExitBelow =
    "+-+-+-+-+-+-+-+-+\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . E . . . .|\n"
    "+-+-+-+X+-+-+-+-+\n";

// A trap just below the explorer; a mummy of kind 3 boxed into a corner.
const char* kTrapBelow =
    "+-+-+-+-+-+-+-+-+\n"
    "|. . . E . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . T . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + +-+\n"
    "|. . . . . . .|3|\n"
    "+-+-+-+X+-+-+-+-+\n";

// A one-step mummy beside the explorer: one stand and it arrives.
const char* kMummyNear =
    "+-+-+-+-+-+-+-+-+\n"
    "|. . . E 1 . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+-+-+-+X+-+-+-+-+\n";

struct LevelScene {
  engine::Engine e;

  LevelScene(const std::string& drawing, int buildIndex = 3, const std::string& header = "") {
    LevelLoad load = parseLevel(header + drawing, "fixture.level");
    EXPECT_TRUE(load) << load.error;
    LevelDesc level = *load.level;
    registerLevelTemplates(e);
    e.registerScene(0, "MainMenu", [](engine::Engine&) {});
    e.registerScene(1, "WorldMap", [](engine::Engine&) {});
    auto build = [level](engine::Engine& en) { buildLevelScene(en, level); };
    e.registerScene(buildIndex, "Level", build);
    e.registerScene(buildIndex + 1, "Next", build);
    e.loadSceneNow(buildIndex);
    e.frame();
  }
  Player_Script& player() { return *e.findObjectOfExactType<Player_Script>(); }
  engine::Animator& presentation() { return *e.find("GameOverManager")->getComponent<engine::Animator>(); }
  engine::AudioSource& effects() { return *e.find("SoundFX")->getComponent<engine::AudioSource>(); }
  engine::AudioSource& mummySteps() { return *e.find("MummySteps")->getComponent<engine::AudioSource>(); }
  // Every sound started on the effects source so far, in order, and on the
  // mummies' voice.
  std::vector<std::string> played, mummiesPlayed;
  std::uint64_t lastSerial = 0, lastMummySerial = 0;

  void frame() {
    e.frame();
    if (!e.find("SoundFX")) return;
    for (auto& shot : effects().oneShots())
      if (shot.serial > lastSerial) {
        played.push_back(shot.clip->name);
        lastSerial = shot.serial;
      }
    for (auto& shot : mummySteps().oneShots())
      if (shot.serial > lastMummySerial) {
        mummiesPlayed.push_back(shot.clip->name);
        lastMummySerial = shot.serial;
      }
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void press(const std::string& name) {
    engine::Object* obj = e.find(name);
    ASSERT_NE(obj, nullptr) << name;
    e.pressControl(*obj);
    frame();
    e.releaseControl(*obj);
    frame();
  }
  std::vector<std::string> oneShotsPlayed() const { return played; }
};

// A two-step mummy two cells behind a one-step one, both making for the
// explorer along the row: the second wait brings them together.
const std::string kKnockOut = test::withPieces(test::emptyBoard(8), {{9, 1, '3'}, {9, 5, '1'}, {9, 9, '.'}, {9, 15, 'E'}});
// A mummy of kind 1 a column across and a row up from the explorer, one of
// kind 2 two rows up: one wait brings both to the cell above it.
const std::string kMeeting = test::withPieces(test::emptyBoard(8), {{7, 11, '1'}, {5, 9, '2'}});

TEST(LevelFlowTest, LevelSceneHoldsEverythingAroundPlay) {
  LevelScene s(kExitBelow, 21, "title: Sand steps\ncoffin: yes\n");
  for (const char* name : {"LevelController", "GameOverManager", "SoundFX", "Advert", "ButtonCamera", "Block8_8",
                           "Coffin", "LevelNumber", "LevelTitle", "Reset Maze", "Main Menu", "StandText"})
    EXPECT_NE(s.e.find(name), nullptr) << name;
  EXPECT_EQ(s.e.find("LevelNumber")->getComponent<engine::Text>()->text, "Level 2-3");
  EXPECT_EQ(s.e.find("LevelTitle")->getComponent<engine::Text>()->text, "Sand steps");
  EXPECT_EQ(s.e.find("StandText")->getComponent<engine::Text>()->text, "Wait");
  EXPECT_EQ(s.e.find("WinPanel"), nullptr) << "the panels wait for an outcome";
  EXPECT_EQ(s.e.find("GameOverPanel"), nullptr);
  EXPECT_EQ(s.e.find("Block10_10"), nullptr);
  EXPECT_EQ(s.e.adverts().loads(), 1);
  auto* fx = s.e.findObjectOfExactType<SoundFX_Script>();
  ASSERT_NE(fx->audioSource, nullptr);
  for (const engine::ClipRef& clip : {fx->mumwalk60a, fx->expwalk60b, fx->isPlayerDeath, fx->isPlayerWin}) {
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(s.e.audio().find(clip->name), clip);
    EXPECT_GT(clip->length, 0.1f);
  }
}

TEST(LevelFlowTest, WonThenCaughtRaisesBothTriggersAndKeepsTheWinPanel) {
  LevelScene s(kExitBelow, 3);
  s.player().isWin = true;
  s.frames(1);
  s.player().isDeath = true;
  const int won = s.presentation().triggerCount("LevelPassed");
  const int lost = s.presentation().triggerCount("GameOver");
  s.frames(5);
  EXPECT_EQ(s.presentation().triggerCount("LevelPassed"), won + 5);
  EXPECT_EQ(s.presentation().triggerCount("GameOver"), lost + 5);
  // Neither was played out on the board: the panel waits its longest.
  EXPECT_EQ(s.e.find("WinPanel"), nullptr);
  s.frames(static_cast<int>(OutcomePresentation::kLongestWait * 60));
  EXPECT_NE(s.e.find("WinPanel"), nullptr);
  EXPECT_EQ(s.e.find("GameOverPanel"), nullptr);
}

TEST(LevelFlowTest, ReachingTheExitWinsAndOffersTheNextLevel) {
  LevelScene s(kExitBelow, 5);
  s.press("ButtonUp");
  EXPECT_EQ(s.oneShotsPlayed(), (std::vector<std::string>{"expwalk60b"})) << "one walking sound per move";
  s.frames(12);
  ASSERT_TRUE(s.player().isWin);
  EXPECT_EQ(s.e.settings().getInt("LevelPassed1"), 3);
  EXPECT_EQ(s.oneShotsPlayed(), (std::vector<std::string>{"expwalk60b", "isPlayerWin"}))
      << "the win sound plays over the walking sound";
  EXPECT_EQ(s.e.find("WinPanel"), nullptr) << "the panel waits while the explorer climbs out";
  for (int i = 0; i < static_cast<int>(PieceLooks::kEscapeSeconds * 60) + 2 && !s.e.find("WinPanel"); ++i) s.frame();
  ASSERT_NE(s.e.find("WinPanel"), nullptr);
  EXPECT_EQ(s.e.find("Result")->getComponent<engine::Text>()->text, "Solved in 1 turn") << "the count is final as it shows";
  EXPECT_EQ(s.e.find("GameOverPanel"), nullptr);
  const int raised = s.presentation().triggerCount("LevelPassed");
  s.frames(10);
  EXPECT_EQ(s.presentation().triggerCount("LevelPassed"), raised + 10) << "raised on every frame";
  EXPECT_EQ(s.presentation().triggerCount("GameOver"), 0);
  EXPECT_EQ(s.e.adverts().warnings(), 1);
  s.frames(120);
  EXPECT_EQ(s.e.adverts().shows(), 1);
  s.press("Next Level");
  EXPECT_EQ(s.e.activeScene().buildIndex, 6);
}

TEST(LevelFlowTest, ACoffinLevelWinsWithoutAnAdvert) {
  LevelScene s(kExitBelow, 3, "coffin: yes\n");
  s.press("ButtonUp");
  // More than three seconds, so an advert delayed by two would have appeared.
  s.frames(200);
  ASSERT_TRUE(s.player().isWin);
  EXPECT_EQ(s.e.settings().getInt("LevelPassed1"), 1);
  EXPECT_EQ(s.e.adverts().warnings(), 0);
  EXPECT_EQ(s.e.adverts().shows(), 0);
}

TEST(LevelFlowTest, ATrapSpringsWithItsOwnSoundAndNothingRestartsByItself) {
  LevelScene s(kTrapBelow, 3);
  s.press("ButtonUp");
  s.frames(30);
  ASSERT_TRUE(s.player().isDeath);
  EXPECT_EQ(s.oneShotsPlayed(), (std::vector<std::string>{"expwalk60b", "trapSprung"})) << "no death sting on a trap";
  EXPECT_NE(s.e.find("GameOverPanel"), nullptr);
  EXPECT_EQ(s.presentation().triggerCount("LevelPassed"), 0);
  auto* manager = s.e.findObjectOfExactType<GameManager>();
  const int raised = s.presentation().triggerCount("GameOver");
  const float timer = manager->restartTimer;
  s.frames(600);
  EXPECT_EQ(s.presentation().triggerCount("GameOver"), raised + 600);
  EXPECT_NEAR(manager->restartTimer - timer, 600 * 0.02f, 1e-2);
  EXPECT_EQ(manager->restartDelay, 5.0f);
  EXPECT_EQ(s.e.activeScene().buildIndex, 3) << "no automatic restart";
  EXPECT_EQ(s.e.settings().getInt("LevelPassed1", -1), -1) << "a loss writes nothing";
  s.press("Try Again");
  s.frames(1);
  EXPECT_FALSE(s.player().isDeath) << "a fresh level";
}

TEST(LevelFlowTest, AMummyCatchPlaysTheDeathSoundOnce) {
  LevelScene s(kMummyNear, 3);
  s.press("ButtonStand");
  s.frames(40);
  ASSERT_TRUE(s.player().isDeath);
  const std::vector<std::string> played = s.oneShotsPlayed();
  EXPECT_EQ(std::count(played.begin(), played.end(), "isPlayerDeath"), 1);
  EXPECT_EQ(s.mummiesPlayed, std::vector<std::string>{"mumwalk60a"}) << "on the mummies' own voice";
  EXPECT_NE(s.e.find("GameOverPanel"), nullptr);
  s.press("Lost World Map");
  EXPECT_EQ(s.e.activeScene().buildIndex, 1);
}

TEST(LevelFlowTest, MummiesWalkForTheirWholePartOfTheTurn) {
  // The mummy of kind 3 is walled in on three sides and cannot come closer,
  // yet it walks with the others for as long as the explorer waits.
  LevelScene s(kTrapBelow, 3);
  auto* anim = s.e.find("EnemyTier3")->findChild("Model")->getComponent<engine::Animator>();
  ASSERT_NE(s.e.find("EnemyTier3")->findChild("Model")->getComponent<Mummy_Mon_Script>(), nullptr);
  EXPECT_FALSE(anim->getBool("Move"));
  engine::Object* stand = s.e.find("ButtonStand");
  // Pressed by hand because press() would run a further frame after the release, and the mummies'
  // turn has to be watched from its first frames.
  s.e.pressControl(*stand);
  s.e.frame();
  s.e.releaseControl(*stand);
  bool sawWalking = false;
  // Stops when the turn comes back, with 60 frames as a limit so that a turn that never ends
  // cannot hang the test.
  for (int i = 0; i < 60 && !s.player().PlayerTurn; ++i) {
    s.e.frame();
    // Asked again after the frame, since the turn may have come back during it and walking is then
    // no longer required.
    if (!s.player().PlayerTurn) {
      sawWalking = true;
      EXPECT_TRUE(anim->getBool("Move")) << "frame " << i;
    }
  }
  // Without this the test would pass even if the loop had never seen the mummies' turn.
  EXPECT_TRUE(sawWalking);
  s.frames(2);
  EXPECT_TRUE(s.player().PlayerTurn);
  EXPECT_FALSE(anim->getBool("Move"));
}

// The explorer's steps wait for a silent effects source; the mummies' have
// a voice of their own and are heard on every turn.
TEST(LevelFlowTest, MummiesStepsAreHeardWhateverTheEffectsSourcePlays) {
  const std::string far = test::withPieces(test::emptyBoard(8), {{1, 15, '1'}});
  LevelScene s(far, 3);
  auto& fx = *s.e.findObjectOfExactType<SoundFX_Script>();
  // A long sound is still playing while the pieces walk: no footsteps.
  fx.audioSource->playOneShot(s.e.audio().define("long", 3.0f));
  s.press("ButtonRight");
  s.frames(40);
  EXPECT_EQ(s.oneShotsPlayed(), (std::vector<std::string>{"long"}));
  EXPECT_FALSE(fx.isPlayP);
  EXPECT_EQ(s.mummiesPlayed, std::vector<std::string>{"mumwalk60a"});
  s.frames(150);
  s.press("ButtonRight");
  s.frames(40);
  EXPECT_EQ(s.oneShotsPlayed(), (std::vector<std::string>{"long", "expwalk60b"}));
  EXPECT_EQ(s.mummiesPlayed, (std::vector<std::string>{"mumwalk60a", "mumwalk60a"}));
}

// The level put back sounds as it goes, though its scene goes with it.
TEST(LevelFlowTest, ARestartIsHeardAcrossItsSceneLoad) {
  LevelScene s(kExitBelow, 3);
  s.e.audio().takeCarried();
  s.press("Reset Maze");
  const auto carried = s.e.audio().takeCarried();
  const auto heard = [&](const char* name) {
    return std::count_if(carried.begin(), carried.end(), [&](const auto& c) { return c.clip->name == name; });
  };
  EXPECT_EQ(heard("levelRestart"), 1);
  EXPECT_EQ(heard("uiClick"), 1) << "the button's click goes with it";
}

TEST(LevelFlowTest, InLevelButtonsChangeScenes) {
  struct Case {
    const char* button;
    int to;
  };
  for (Case c : std::vector<Case>{{"Reset Maze", 3}, {"Main Menu", 0}}) {
    LevelScene s(kExitBelow, 3);
    s.press("ButtonUp");  // the restart must bring back a fresh explorer
    // Long enough for the explorer to reach the exit, so a restart that kept the old state would
    // show a win.
    s.frames(12);
    s.press(c.button);
    s.frames(1);
    EXPECT_EQ(s.e.activeScene().buildIndex, c.to) << c.button;
    if (c.to == 3) {
      EXPECT_FALSE(s.player().isWin);
    }
  }
}

// Every event a player should hear, heard on the level's effects source.
TEST(LevelFlowTest, EveryEventHasItsSound) {
  struct Case {
    const char* what;
    const char* drawing;
    std::vector<const char*> presses;
    int gap;  // frames after each press
    const char* sound;
  };
  for (const Case& c : std::vector<Case>{
           {"a key plate and its gate", test::kPlateAndGate, {"ButtonRight"}, 40, "keyPlate"},
           {"the gate moving", test::kPlateAndGate, {"ButtonRight"}, 40, "gateMove"},
           {"an undo", kExitBelow, {"ButtonDown", "ButtonUndo"}, 40, "undoMove"},
           {"a step into the outer wall", kTrapBelow, {"ButtonDown"}, 40, "pressRefused"},
           {"a move in the mummies' turn", kMummyNear, {"ButtonStand", "ButtonLeft"}, 0, "pressRefused"},
           {"a mummy knocked out", kKnockOut.c_str(), {"ButtonStand", "ButtonStand"}, 40, "mummyRemoved"},
           {"two mummies meeting", kMeeting.c_str(), {"ButtonStand"}, 40, "mummiesMeet"},
       }) {
    SCOPED_TRACE(c.what);
    LevelScene s(c.drawing);
    for (const char* p : c.presses) {
      s.press(p);
      s.frames(c.gap);
    }
    s.frames(40);
    const auto played = s.oneShotsPlayed();
    EXPECT_EQ(std::count(played.begin(), played.end(), std::string(c.sound)), 1);
  }
  LevelScene quiet(kExitBelow);
  quiet.press("ButtonDown");
  quiet.frames(40);
  for (const std::string& name : quiet.oneShotsPlayed())
    EXPECT_TRUE(name == "expwalk60b" || name == "mumwalk60a") << name << " on an ordinary step";
}

TEST(LevelFlowTest, InterfaceButtonsClickAndMoveControlsDoNot) {
  LevelScene s(kExitBelow);
  // This reference stays valid to the end because no press here leaves the scene: the camera
  // button stays in it and the restart button is disabled first.
  auto& source = *s.e.find("InterfaceSounds")->getComponent<engine::AudioSource>();
  // Counts sounds started so far, so one that has already finished is still included.
  auto started = [&] { return source.oneShotsStarted(); };
  s.press("ButtonDown");
  EXPECT_EQ(started(), 0u) << "a move sounds through the pieces";
  s.press("ButtonCamera");
  EXPECT_EQ(started(), 1u);
  EXPECT_EQ(source.oneShots().back().clip->name, "uiClick");
  // A disabled button still reports the press, but as not accepted, and so gets the other clip.
  s.e.find("Reset Maze")->getComponent<engine::Button>()->interactable = false;
  s.press("Reset Maze");
  EXPECT_EQ(started(), 2u);
  EXPECT_EQ(source.oneShots().back().clip->name, "uiRefused");
  EXPECT_EQ(source.mixerGroup, "sfx") << "under the effects volume";
}

// Whose turn it is: the ring round the explorer shows while it takes moves.
TEST(LevelFlowTest, TheTurnRingShowsWhileTheExplorerTakesMoves) {
  LevelScene s(kMummyNear);
  engine::Object& ring = *s.player().object().findChild("TurnRing");
  s.frames(10);
  // The ring is shown and hidden by its scale, 1 for visible and 0 for hidden, so the object
  // itself is found in both states.
  EXPECT_EQ(ring.localScale().x, 1.0f) << "its turn, standing still";
  s.e.pressControl(*s.e.find("ButtonStand"));
  s.frame();
  s.frame();
  EXPECT_EQ(ring.localScale().x, 0.0f) << "the mummies' turn";
  // Time for the mummy to arrive and catch the explorer. The ring must then stay hidden although
  // the mummies' walk is over.
  s.frames(60);
  ASSERT_TRUE(s.player().isDeath);
  EXPECT_EQ(ring.localScale().x, 0.0f) << "a lost level takes no moves";
}

// Two one-step mummies that walk onto one cell: both models in view, apart.
TEST(LevelFlowTest, MummiesSharingACellStandSideBySide) {
  // The explorer in the middle (column 3, row 4); kind 1 one column and
  // one row away, kind 2 two rows away: one turn brings both to column 3, row 5.
  const std::string converge = test::withPieces(test::emptyBoard(8), {{11, 7, '1'}, {13, 9, '2'}});
  // The pieces are given by text row and text column, and columns run right to left. Text row 11,
  // column 7 is row (11 - 1) / 2 = 5 and column 7 - (7 - 1) / 2 = 4; text row 13, column 9 is row
  // 6 and column 3. One step each brings them to column 3, row 5.
  LevelScene s(converge);
  engine::Object& one = *s.e.find("EnemyTier1");
  engine::Object& two = *s.e.find("EnemyTier2");
  EXPECT_EQ(one.findChild("Model")->position(), one.position()) << "apart, each on its own cell";
  s.press("ButtonStand");
  s.frames(40);
  ASSERT_EQ(one.position(), two.position()) << "both on one cell now";
  const engine::Vec3 a = one.findChild("Model")->position(), b = two.findChild("Model")->position();
  // Cells are 10 wide, so the two models must stand at least about half a cell apart, summed over
  // both axes.
  EXPECT_GT(std::fabs(a.x - b.x) + std::fabs(a.z - b.z), 4.0f);
  // The models also shrink while they share the cell.
  EXPECT_LT(one.findChild("Model")->worldScale().x, 1.0f);
  // Only the child models are shifted. Column 3 has its centre at 3 * 10 + 5 = 35 and row 5 at 55,
  // and both pieces stay there.
  EXPECT_EQ(one.position().x, 35.0f) << "the pieces themselves stay on the cell";
  EXPECT_EQ(one.position().z, 55.0f);
}

}  // namespace
}  // namespace sandtomb

namespace sandtomb {
namespace {

// Every place the rules keep, each frame: the pieces, the gate and the turn.
std::vector<float> rulesNow(engine::Engine& e) {
  std::vector<float> out;
  auto put = [&](const engine::Object& o) {
    const engine::Vec3 p = o.position();
    out.insert(out.end(), {p.x, p.y, p.z});
  };
  const auto* player = e.findObjectOfExactType<Player_Script>();
  if (!player) return out;
  put(player->object());
  out.insert(out.end(), {static_cast<float>(player->Move), player->isDeath ? 1.0f : 0.0f, player->isWin ? 1.0f : 0.0f});
  for (const Mummy* m : findMummies(e)) put(m->object());
  if (const engine::Object* gate = e.find("LockDoor")) put(*gate);
  return out;
}

struct Played {
  std::vector<std::vector<float>> rules;  // after each frame
  int firstAnimated = -1, lastAnimated = -1;
};

// Plays the presses (each followed by `gap` frames) and watches every frame.
Played play(const std::string& drawing, const std::vector<const char*>& presses, int gap, bool reduced) {
  LevelScene s(drawing);
  s.e.settings().setInt(kReducedMotionKey, reduced ? 1 : 0);
  Played out;
  int frame = 0;
  auto watch = [&] {
    out.rules.push_back(rulesNow(s.e));
    if (s.e.findObjectOfExactType<PieceLooks>()->animating()) {
      if (out.firstAnimated < 0) out.firstAnimated = frame;
      out.lastAnimated = frame;
    }
    ++frame;
  };
  for (const char* p : presses) {
    engine::Object* o = s.e.find(p);
    if (!o) break;
    s.e.pressControl(*o);
    s.frame();
    watch();
    s.e.releaseControl(*o);
    for (int i = 0; i < gap; ++i) {
      s.frame();
      watch();
    }
  }
  return out;
}

// Each event is played out on the models alone, within its time: the
// rules' every frame is what it is without the animations, and with reduced
// motion nothing is left moving.
TEST(PieceLooksTest, EveryEventPlaysOutWithinItsTimeAndChangesNoRule) {
  struct Case {
    const char* what;
    std::string drawing;
    std::vector<const char*> presses;
    float seconds;  // how long it may be seen moving
  };
  const float undo = PieceLooks::kUndoSeconds;
  for (const Case& c : std::vector<Case>{
           {"a catch", kMummyNear, {"ButtonStand"}, PieceLooks::kCatchSeconds},
           {"a trap", kTrapBelow, {"ButtonUp"}, PieceLooks::kTrapSeconds},
           {"a knock-out", kKnockOut, {"ButtonStand", "ButtonStand"}, PieceLooks::kRemovalSeconds},
           {"a meeting", kMeeting, {"ButtonStand"}, PieceLooks::kMeetingSeconds},
           {"a key plate", test::kPlateAndGate, {"ButtonRight"}, PieceLooks::kPlateSeconds},
           {"the way out", kExitBelow, {"ButtonUp"}, PieceLooks::kGoldSeconds},
           {"an undo", kExitBelow, {"ButtonDown", "ButtonUndo"}, undo},
       }) {
    SCOPED_TRACE(c.what);
    const Played shown = play(c.drawing, c.presses, 60, false);
    const Played still = play(c.drawing, c.presses, 60, true);
    EXPECT_EQ(shown.rules, still.rules) << "the rules' frames are the same with the animations and without";
    EXPECT_EQ(still.firstAnimated, -1) << "reduced motion shows the last picture at once";
    ASSERT_GE(shown.firstAnimated, 0) << "something is played out";
    // The last press's own event: from it to the end of what it shows.
    const int last = static_cast<int>(shown.rules.size()) - 61;
    int from = shown.firstAnimated;
    if (from < last) from = last;
    EXPECT_LE((shown.lastAnimated - from + 1) / 60.0, c.seconds + 1.5 / 60) << "frames " << from << " to " << shown.lastAnimated;
  }
}

// The loss panel waits for the catch to be played out; once up, the board
// round the explorer stays clear and undimmed, and no button lies over it.
TEST(PieceLooksTest, TheLossPanelWaitsForTheCatchAndStandsClearOfIt) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "animated");
    LevelScene s(kMummyNear);
    s.e.settings().setInt(kReducedMotionKey, reduced ? 1 : 0);
    s.e.ui().setScreen({1280, 720});
    s.press("ButtonStand");
    int caughtAt = -1, shownAt = -1;
    for (int i = 0; i < 90 && shownAt < 0; ++i) {
      s.frame();
      if (s.player().isDeath && caughtAt < 0) caughtAt = i;
      if (s.e.find("GameOverPanel")) shownAt = i;
    }
    ASSERT_GE(caughtAt, 0);
    ASSERT_GE(shownAt, 0);
    if (reduced) EXPECT_LE(shownAt - caughtAt, 1);
    else EXPECT_GE(shownAt - caughtAt, static_cast<int>(PieceLooks::kCatchSeconds * 60) - 1);
    s.frame();
    const auto& presentation = *s.e.findObjectOfExactType<OutcomePresentation>();
    ASSERT_TRUE(presentation.clearArea());
    const engine::Rect clear = *presentation.clearArea();
    // The explorer's cell is inside the clear place.
    const engine::CameraProjection proj = engine::mainCamera(s.e)->projection(s.e.ui().screen());
    engine::Vec2 at;
    ASSERT_TRUE(proj.toCanvas(s.player().object().position(), s.e.ui().screen(), at));
    EXPECT_TRUE(clear.contains(at));
    for (const char* b : {"Undo Last Move", "Try Again", "Lost World Map", "Lost Main Menu"})
      EXPECT_FALSE(s.e.find(b)->getComponent<engine::RectTransform>()->canvasRect().overlaps(clear)) << b;
    // The dim's strips leave it clear and cover the rest of the window.
    float dimmed = 0;
    for (engine::Object* strip : s.e.find("OutcomeDim")->children()) {
      const engine::Rect r = strip->getComponent<engine::RectTransform>()->canvasRect();
      EXPECT_TRUE(r.w * r.h == 0 || !r.overlaps(clear));
      dimmed += r.w * r.h;
    }
    const engine::Rect window = s.e.ui().screen().canvasRect();
    const float clearW = std::min(clear.right(), window.right()) - std::max(clear.x, window.x);
    const float clearH = std::min(clear.top(), window.top()) - std::max(clear.y, window.y);
    EXPECT_NEAR(dimmed + clearW * clearH, window.w * window.h, window.w * window.h * 0.001f);
  }
}

// A knocked-out mummy crumbles where it was struck and is out of sight;
// undoing that turn brings it back, growing as it glides home.
TEST(PieceLooksTest, AKnockOutCrumblesAndUndoBringsTheMummyBack) {
  LevelScene s(kKnockOut);
  s.press("ButtonStand");
  s.frames(40);
  s.press("ButtonStand");
  s.frames(60);
  engine::Object& struck = *s.e.find("EnemyTier1");
  ASSERT_EQ(struck.position().y, board::kRemoved);
  EXPECT_EQ(struck.findChild("Model")->localScale().x, 0.0f) << "out of sight";
  s.press("ButtonUndo");
  float smallest = 1;
  for (int i = 0; i < 40; ++i) {
    s.frame();
    smallest = std::min(smallest, struck.findChild("Model")->localScale().x);
  }
  EXPECT_EQ(struck.position().y, board::kMummyRest);
  EXPECT_LT(smallest, 0.5f) << "it grows back";
  EXPECT_EQ(struck.findChild("Model")->localScale().x, 1.0f);
  EXPECT_EQ(struck.findChild("Model")->position(), struck.position()) << "home on its cell";
}

// Frames that are never seen (a loss taken back is played again in them)
// leave nothing moving when play comes back.
TEST(PieceLooksTest, FramesOfNoTimeShowEachEventAtOnce) {
  LevelScene s(kMummyNear);
  engine::Object& stand = *s.e.find("ButtonStand");
  s.e.pressControl(stand);
  s.e.frame(0.0);
  s.e.releaseControl(stand);
  for (int i = 0; i < 40; ++i) s.e.frame(0.0);
  ASSERT_TRUE(s.player().isDeath);
  s.e.frame();
  EXPECT_FALSE(s.e.findObjectOfExactType<PieceLooks>()->animating());
}

}  // namespace
}  // namespace sandtomb
