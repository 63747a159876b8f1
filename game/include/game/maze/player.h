// The explorer: where it stands, the walls around it, its turn flags and move
// counter, and whether the level is won or lost. The controls move it; cell
// contacts tell it where it is.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/maze/board.h"
#include "game/maze/level_outcome.h"

namespace sandtomb {

class ButtonUndo;
class Mummy;

class Player_Script : public engine::Component {
 public:
  static constexpr int executionOrder = 20;

  bool isWallUp = false;
  bool isWallDown = false;
  bool isWallLeft = false;
  bool isWallRight = false;
  std::string OnBlock;
  Block_Script* blockPos = nullptr;
  sandtomb::ButtonUndo* ButtonUndo = nullptr;
  LevelOutcome* LevelController = nullptr;  // the level controller
  OutcomeSounds* soundFX_Script = nullptr;  // the piece sounds
  bool PlayerTurn = false;
  bool PlayerTurn1 = false;
  bool imMoving = false;
  int Move = 0;
  bool isDeath = false;
  bool isWin = false;
  int PlayerPosX = 0;
  int PlayerPosZ = 0;

  void start() override;
  void update() override;
  void onTriggerEnter(engine::Object& other) override;

  void SeeWall();
  void PassPlayerTurn();
  void FixPosOverlap();

  // The explorer's turn comes back: it may act, and it sees the walls of its
  // cell as they stand now, gates that a mummy moved included.
  void beginTurn();
  // A key plate has flipped a wall flag of `cell`. Standing on it, the
  // explorer sees the change at once; a step under way reads the walls at
  // its end, so that no wall rises in front of it halfway.
  void wallsFlipped(const Block_Script& cell);

  // Wins and losses reported so far (counted whether or not a level
  // controller is there to hear them).
  int winsReported() const { return winsReported_; }
  int lossesReported() const { return lossesReported_; }

  // Without a two-step mummy nobody would hand the turn back: one-step
  // mummies do it once the last of them that took part has finished.
  bool turnComesBackFromOneStepMummies() const { return !anyTwoStepMummy_; }
  void oneStepMummyHandedBack();
  // The explorer may act: its turn is back and every two-step mummy has made
  // its steps. A walled-in two-step mummy spends its steps at once and hands
  // the turn back while another may still walk; that one takes it again on
  // its next frame, and a step begun in between would be cut short.
  bool mayAct() const { return PlayerTurn && twoStepMummiesDone(); }

 private:
  void copyWalls(const Block_Script& cell);
  bool twoStepMummiesDone() const;
  void reportWin();
  void reportLoss();

  bool anyMummy_ = false;
  bool anyTwoStepMummy_ = false;
  std::vector<Mummy*> oneStepMummies_, twoStepMummies_;
  int winsReported_ = 0;
  int lossesReported_ = 0;
};

}  // namespace sandtomb
