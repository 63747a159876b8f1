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
#include "game/level/sound_fx.h"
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
  // Every sound started on the effects source so far, in order.
  std::vector<std::string> played;
  std::uint64_t lastSerial = 0;

  void frame() {
    e.frame();
    if (!e.find("SoundFX")) return;
    for (auto& shot : effects().oneShots())
      if (shot.serial > lastSerial) {
        played.push_back(shot.clip->name);
        lastSerial = shot.serial;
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
  EXPECT_NE(s.e.find("WinPanel"), nullptr);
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
  EXPECT_EQ(std::count(played.begin(), played.end(), "mumwalk60a"), 1);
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
  s.e.pressControl(*stand);
  s.e.frame();
  s.e.releaseControl(*stand);
  bool sawWalking = false;
  for (int i = 0; i < 60 && !s.player().PlayerTurn; ++i) {
    s.e.frame();
    if (!s.player().PlayerTurn) {
      sawWalking = true;
      EXPECT_TRUE(anim->getBool("Move")) << "frame " << i;
    }
  }
  EXPECT_TRUE(sawWalking);
  s.frames(2);
  EXPECT_TRUE(s.player().PlayerTurn);
  EXPECT_FALSE(anim->getBool("Move"));
}

TEST(LevelFlowTest, WalkingSoundWaitsForASilentSource) {
  LevelScene s(kMummyNear, 3);
  auto& fx = *s.e.findObjectOfExactType<SoundFX_Script>();
  // A long sound is still playing while the pieces walk: no footsteps.
  fx.audioSource->playOneShot(s.e.audio().define("long", 3.0f));
  s.press("ButtonRight");
  s.frames(40);
  EXPECT_EQ(s.oneShotsPlayed(), (std::vector<std::string>{"long"}));
  EXPECT_FALSE(fx.isPlayP);
  s.frames(150);
  s.press("ButtonRight");
  s.frames(40);
  EXPECT_EQ(s.oneShotsPlayed(), (std::vector<std::string>{"long", "expwalk60b"}))
      << "the mummy's footsteps wait for the explorer's to end";
}

TEST(LevelFlowTest, InLevelButtonsChangeScenes) {
  struct Case {
    const char* button;
    int to;
  };
  for (Case c : std::vector<Case>{{"Reset Maze", 3}, {"Main Menu", 0}}) {
    LevelScene s(kExitBelow, 3);
    s.press("ButtonUp");  // the restart must bring back a fresh explorer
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
  auto& source = *s.e.find("InterfaceSounds")->getComponent<engine::AudioSource>();
  auto started = [&] { return source.oneShotsStarted(); };
  s.press("ButtonDown");
  EXPECT_EQ(started(), 0u) << "a move sounds through the pieces";
  s.press("ButtonCamera");
  EXPECT_EQ(started(), 1u);
  EXPECT_EQ(source.oneShots().back().clip->name, "uiClick");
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
  EXPECT_EQ(ring.localScale().x, 1.0f) << "its turn, standing still";
  s.e.pressControl(*s.e.find("ButtonStand"));
  s.frame();
  s.frame();
  EXPECT_EQ(ring.localScale().x, 0.0f) << "the mummies' turn";
  s.frames(60);
  ASSERT_TRUE(s.player().isDeath);
  EXPECT_EQ(ring.localScale().x, 0.0f) << "a lost level takes no moves";
}

// Two one-step mummies that walk onto one cell: both models in view, apart.
TEST(LevelFlowTest, MummiesSharingACellStandSideBySide) {
  // The explorer in the middle (column 3, row 4); kind 1 one column and
  // one row away, kind 2 two rows away: one turn brings both to column 3, row 5.
  const std::string converge = test::withPieces(test::emptyBoard(8), {{11, 7, '1'}, {13, 9, '2'}});
  LevelScene s(converge);
  engine::Object& one = *s.e.find("EnemyTier1");
  engine::Object& two = *s.e.find("EnemyTier2");
  EXPECT_EQ(one.findChild("Model")->position(), one.position()) << "apart, each on its own cell";
  s.press("ButtonStand");
  s.frames(40);
  ASSERT_EQ(one.position(), two.position()) << "both on one cell now";
  const engine::Vec3 a = one.findChild("Model")->position(), b = two.findChild("Model")->position();
  EXPECT_GT(std::fabs(a.x - b.x) + std::fabs(a.z - b.z), 4.0f);
  EXPECT_LT(one.findChild("Model")->worldScale().x, 1.0f);
  EXPECT_EQ(one.position().x, 35.0f) << "the pieces themselves stay on the cell";
  EXPECT_EQ(one.position().z, 55.0f);
}

}  // namespace
}  // namespace sandtomb
