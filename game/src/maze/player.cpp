/*
 * Runs the explorer's side of a turn: which cell it stands in, which walls surround it, and when
 * input is open. Trigger contacts set the cell and report a win or a loss. PassPlayerTurn closes
 * the turn and counts it in Move, and beginTurn opens the next one with fresh walls. Start must
 * run first, since it sorts the mummies into the two lists that decide who hands the turn back.
 */
#include "game/maze/player.h"

#include <algorithm>

#include "game/maze/mummy.h"
#include "game/maze/undo.h"

namespace sandtomb {

namespace {
constexpr engine::Vec3 kShown{1, 1, 1};
constexpr engine::Vec3 kHidden{0, 0, 0};

bool isMummyTag(const std::string& tag) {
  for (const MummyKind& k : kMummyKinds)
    if (tag == k.tag) return true;
  return false;
}
}  // namespace

void Player_Script::start() {
  engine::Engine& e = engine();
  LevelController = e.findObjectImplementing<LevelOutcome>();
  soundFX_Script = e.findObjectImplementing<OutcomeSounds>();
  ButtonUndo = e.findObjectOfExactType<sandtomb::ButtonUndo>();
  PlayerTurn = true;
  PlayerTurn1 = true;

  const std::vector<Mummy*> mummies = findMummies(e);
  oneStepMummies_.clear();
  twoStepMummies_.clear();
  // Sorted once, here: a mummy created later is in neither list and does not hold up the turn.
  for (Mummy* m : mummies) (m->twoStep() ? twoStepMummies_ : oneStepMummies_).push_back(m);
  anyTwoStepMummy_ = !twoStepMummies_.empty();
  anyMummy_ = !mummies.empty();
}

void Player_Script::update() {
  engine::Engine& e = engine();
  engine::Object* idle = e.find("Player_Idle");
  engine::Object* walking = e.find("Player_Walking");
  if (walking) walking->setLocalScale(imMoving ? kShown : kHidden);
  if (idle) idle->setLocalScale(imMoving ? kHidden : kShown);

  engine::Object& self = object();
  engine::Vec3 p = self.position();
  // Only ever lowers the explorer; at or below the rest height it is left alone.
  if (p.y > board::kExplorerRest)
    self.moveTowards(board::atHeight(p, board::kExplorerRest), board::kSinkRate * e.fixedDeltaTime());

  if (PlayerTurn) {
    if (ButtonUndo) ButtonUndo->canUndo = !imMoving;
  } else {
    imMoving = false;
    if (ButtonUndo) ButtonUndo->canUndo = false;
  }
}

void Player_Script::onTriggerEnter(engine::Object& other) {
  const std::string& tag = other.tag();
  if (tag == "block") {
    Block_Script* cell = other.getComponent<Block_Script>();
    if (!cell) return;
    blockPos = cell;
    PlayerPosX = cell->BlockPosX;
    PlayerPosZ = cell->BlockPosZ;
    OnBlock = other.name();
    // In mid-step the old walls stay in force; beginTurn copies those of the new cell through
    // SeeWall.
    if (!imMoving) copyWalls(*cell);
  } else if (tag == "trap") {
    if (isWin) return;  // out through the exit, the explorer has left the board
    isDeath = true;
    reportLoss();
  } else if (tag == "blockwin") {
    reportWin();
    if (soundFX_Script) soundFX_Script->PlayerW();
    isWin = true;
  } else if (isMummyTag(tag)) {
    if (isWin) return;
    reportLoss();
    if (soundFX_Script) soundFX_Script->PlayerD();
  }
}

void Player_Script::SeeWall() {
  if (blockPos) copyWalls(*blockPos);
}

void Player_Script::PassPlayerTurn() {
  PlayerTurn = false;
  PlayerTurn1 = false;
  // Counted before the turn can come back, so that twoStepMummiesDone compares the mummies with
  // the turn just passed.
  ++Move;
  // With no mummy at all the turn comes straight back.
  if (!anyMummy_) beginTurn();
}

void Player_Script::beginTurn() {
  PlayerTurn = true;
  SeeWall();
}

// A flip in another cell, or during a step, needs no copy here: the walls are read again when the
// next turn begins.
void Player_Script::wallsFlipped(const Block_Script& cell) {
  if (&cell == blockPos && !imMoving) copyWalls(cell);
}

void Player_Script::FixPosOverlap() {
  if (isWin || !blockPos) return;
  engine::Object& self = object();
  self.setPosition(blockPos->centre(self.position().y));
}

// With a two-step mummy in the level this does nothing. Otherwise the last one-step mummy to
// finish opens the turn, so a caller must clear its own EnemyTurn first. With two mummies, the
// first call still finds the other's flag set and returns.
void Player_Script::oneStepMummyHandedBack() {
  if (anyTwoStepMummy_) return;
  for (const Mummy* m : oneStepMummies_)
    if (m->EnemyTurn) return;
  beginTurn();
}

// After the third pass Move is 3: a mummy at 2 still holds the answer at false, and at 3 it no
// longer does. True when there are no two-step mummies.
bool Player_Script::twoStepMummiesDone() const {
  return std::all_of(twoStepMummies_.begin(), twoStepMummies_.end(), [&](const Mummy* m) { return m->Move >= Move; });
}

void Player_Script::copyWalls(const Block_Script& cell) {
  isWallUp = cell.WallUp;
  isWallDown = cell.WallDown;
  isWallLeft = cell.WallLeft;
  isWallRight = cell.WallRight;
}

void Player_Script::reportWin() {
  ++winsReported_;
  if (LevelController) LevelController->YouWin();
}

void Player_Script::reportLoss() {
  ++lossesReported_;
  if (LevelController) LevelController->YouLose();
}

}  // namespace sandtomb
