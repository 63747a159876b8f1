#include "game/maze/mummy.h"

#include <algorithm>

#include "game/maze/player.h"
#include "game/maze/undo.h"

namespace sandtomb {

Mummy::Mummy(const MummyKind& kind) : undoEnemyV(kInitialHistory), kind_(kind) {}

Mummy& addMummy(engine::Object& obj, int kind) {
  switch (kind) {
    case 1: return obj.addComponent<EnemyTier1>();
    case 2: return obj.addComponent<EnemyTier2>();
    case 3: return obj.addComponent<EnemyTier3>();
    default: return obj.addComponent<EnemyTier4>();
  }
}

std::vector<Mummy*> findMummies(const engine::Engine& e) {
  // The engine finds components by their exact class, so each kind is asked for.
  std::vector<Mummy*> out;
  auto add = [&](const auto& kind) { out.insert(out.end(), kind.begin(), kind.end()); };
  add(e.findObjectsOfExactType<EnemyTier1>());
  add(e.findObjectsOfExactType<EnemyTier2>());
  add(e.findObjectsOfExactType<EnemyTier3>());
  add(e.findObjectsOfExactType<EnemyTier4>());
  std::sort(out.begin(), out.end(), [](const Mummy* a, const Mummy* b) { return a->object().id() < b->object().id(); });
  return out;
}

void Mummy::start() {
  engine::Engine& e = engine();
  Player = e.findObjectOfExactType<Player_Script>();
  BtnUndo = e.findObjectOfExactType<ButtonUndo>();
  SetDesPosU();
  SetDesPosD();
  SetDesPosL();
  SetDesPosR();
  SavePosition();
  object().setTag(kind_.tag);
}

void Mummy::onTriggerEnter(engine::Object& other) {
  const std::string& tag = other.tag();
  if (tag == "block") {
    Block_Script* cell = other.getComponent<Block_Script>();
    if (!cell) return;
    blockPos = cell;
    EnemyPosX = cell->BlockPosX;
    EnemyPosZ = cell->BlockPosZ;
    OnBlock = other.name();
    if (!imMoving) SeeWall();
  } else if (!twoStep() && (tag == "enemytier3" || tag == "enemytier4")) {
    // Touched by a two-step mummy: out of play, lifted where nothing reaches.
    engine::Object& self = object();
    self.setPosition(board::atHeight(self.position(), board::kRemoved));
    // Lifted after its own step of this turn, its snapshot of the turn is
    // already taken: mark it removed, so that undoing a later turn does not
    // bring it back.
    if (Player && Move == Player->Move && MoveNo == Move + 1)
      undoEnemyV[static_cast<std::size_t>(Move)].y = board::kRemoved;
  }
}

void Mummy::update() {
  if (!Player) return;
  if (!twoStep()) {
    if (StepCount == 1) handBack();
    if (!blockPos) return;
    restSnap();
    if (!Player->PlayerTurn1 && !imMoving && StepCount < 1 && Player->Move == Move + 1) {
      EnemyTurn = true;
      Decide();
    }
  } else {
    if (!Player->PlayerTurn) EnemyTurn = true;
    if (imMoving)
      Player->PlayerTurn = false;
    else if (blockPos)
      restSnap();
    if (!blockPos) return;
    if (StepCount == 2)
      handBack();
    else if (EnemyTurn && !imMoving && StepCount < 2 && Player->Move == Move + 1)
      Decide();
  }

  if (isMoveUp) EnemyMoveUp();
  if (isMoveDown) EnemyMoveDown();
  if (isMoveLeft) EnemyMoveLeft();
  if (isMoveRight) EnemyMoveRight();
  if (MoveNo == Move) SavePosition();
  if (BtnUndo && BtnUndo->Pressed) UndoMove();
  sink();
  catchTest();
}

void Mummy::handBack() {
  EnemyTurn = false;
  StepCount = 0;
  if (twoStep()) {
    Player->beginTurn();
  } else {
    Player->PlayerTurn1 = true;
    if (Player->turnComesBackFromOneStepMummies()) Player->oneStepMummyHandedBack();
  }
}

void Mummy::restSnap() {
  engine::Object& self = object();
  engine::Vec3 p = self.position();
  if (!imMoving && p.y == board::kMummyRest) self.setPosition(blockPos->centre(p.y));
}

void Mummy::sink() {
  // Every kind sinks back to the board after an undo; a removed one stays up.
  engine::Object& self = object();
  engine::Vec3 p = self.position();
  if (p.y > board::kMummyRest && p.y != board::kRemoved)
    self.moveTowards(board::atHeight(p, board::kMummyRest), board::kSinkRate * engine().fixedDeltaTime());
}

void Mummy::catchTest() {
  // An explorer gone through the exit has left the board: its last cell's
  // name is no longer where it is.
  if (Player->isWin) return;
  if (OnBlock.empty() || OnBlock != Player->OnBlock) return;
  if (object().position().y == board::kRemoved) return;
  Player->isDeath = true;
}

// ---- the chase decision ------------------------------------------------------

bool& Mummy::moveFlag(Dir d) {
  switch (d) {
    case Dir::Up: return isMoveUp;
    case Dir::Down: return isMoveDown;
    case Dir::Left: return isMoveLeft;
    case Dir::Right: break;
  }
  return isMoveRight;
}

bool Mummy::wallTowards(Dir d) const {
  switch (d) {
    case Dir::Up: return isWallUp;
    case Dir::Down: return isWallDown;
    case Dir::Left: return isWallLeft;
    case Dir::Right: break;
  }
  return isWallRight;
}

namespace {
// A mummy's view of the board along one axis: its own coordinate, the
// explorer's, and the directions towards lower and higher values.
struct AxisView {
  int own, target;
  Dir lower, higher;
  Dir towards() const { return target < own ? lower : higher; }
};

AxisView xAxis(int mx, int ex) { return {mx, ex, Dir::Left, Dir::Right}; }
AxisView zAxis(int mz, int ez) { return {mz, ez, Dir::Down, Dir::Up}; }
}  // namespace

void Mummy::Decide() {
  if (!blockPos || !Player) return;
  SeeWall();
  const int mx = EnemyPosX, mz = EnemyPosZ, ex = Player->PlayerPosX, ez = Player->PlayerPosZ;
  const AxisView first = kind_.xAxisFirst ? xAxis(mx, ex) : zAxis(mz, ez);
  const AxisView second = kind_.xAxisFirst ? zAxis(mz, ez) : xAxis(mx, ex);

  if (first.own != first.target) {
    const Dir ahead = first.towards();
    if (!wallTowards(ahead)) {
      moveFlag(ahead) = true;
      return;
    }
    if (!wallTowards(second.lower) || !wallTowards(second.higher)) secondAxisFallback();
    // Walled ahead and walled (or level) on the second axis: never step away.
    const bool secondOpen = second.own != second.target && !wallTowards(second.towards());
    if (!secondOpen) blockedStep(ahead);
    return;
  }
  if (second.own != second.target) {
    const Dir side = second.towards();
    if (wallTowards(side))
      blockedStep(side);
    else
      moveFlag(side) = true;
    return;
  }
  // On the explorer's cell: nothing is chosen and no step is spent. Only a
  // mummy out of play is there without having caught it (the explorer
  // walked onto the cell where it was lifted): it spends its step, so that
  // its count keeps pace and undo still finds its turns.
  if (object().position().y == board::kRemoved) countStep();
}

void Mummy::secondAxisFallback() {
  if (!Player) return;
  const AxisView second = kind_.xAxisFirst ? zAxis(EnemyPosZ, Player->PlayerPosZ) : xAxis(EnemyPosX, Player->PlayerPosX);
  if (second.own < second.target && !wallTowards(second.higher)) moveFlag(second.higher) = true;
  if (second.target < second.own && !wallTowards(second.lower)) moveFlag(second.lower) = true;
}

void Mummy::blockedStep(Dir wanted) {
  if (twoStep()) {
    engine::Object& self = object();
    engine::Vec3 e = self.localEulerAngles();
    self.setLocalEulerAngles({e.x, board::facingOf(wanted), e.z});
  }
  countStep();
}

void Mummy::countStep() {
  StepCount += 1;
  if (StepCount == static_cast<float>(kind_.stepsPerTurn)) ++Move;
}

// ---- steps -------------------------------------------------------------------

void Mummy::SetDesPosU() { desPosU = object().position().z + kind_.stopDistance; }
void Mummy::SetDesPosD() { desPosD = object().position().z - kind_.stopDistance; }
void Mummy::SetDesPosL() { desPosL = object().position().x - kind_.stopDistance; }
void Mummy::SetDesPosR() { desPosR = object().position().x + kind_.stopDistance; }

void Mummy::SetDesPosAll() {
  SetDesPosU();
  SetDesPosD();
  SetDesPosL();
  SetDesPosR();
}

void Mummy::walk(Dir d) {
  engine::Object& self = object();
  const engine::Vec3 p = self.position();
  bool goingOn = false;
  switch (d) {
    case Dir::Up: goingOn = p.z < desPosU; break;
    case Dir::Down: goingOn = p.z > desPosD; break;
    case Dir::Left: goingOn = p.x > desPosL; break;
    case Dir::Right: goingOn = p.x < desPosR; break;
  }
  if (goingOn) {
    engine::Vec3 e = self.localEulerAngles();
    self.setLocalEulerAngles({e.x, board::facingOf(d), e.z});
    imMoving = true;
    self.moveTowards(p + board::stepVector(d), board::kMummyWalkRate * engine().fixedDeltaTime());
    return;
  }
  imMoving = false;
  countStep();
  moveFlag(d) = false;
  SetDesPosAll();
  SeeWall();
}

void Mummy::SeeWall() {
  if (!blockPos) return;
  isWallUp = blockPos->WallUp;
  isWallDown = blockPos->WallDown;
  isWallLeft = blockPos->WallLeft;
  isWallRight = blockPos->WallRight;
}

// ---- undo --------------------------------------------------------------------

void Mummy::SavePosition() {
  engine::Vec3 p = object().position();
  const bool removed = !twoStep() && p.y == board::kRemoved;
  storeSnapshot(undoEnemyV, MoveNo, board::atHeight(p, removed ? board::kRemoved : board::kMummyPutBack));
  ++MoveNo;
}

void Mummy::UndoMove() {
  if (Move <= 0) return;
  object().setPosition(undoEnemyV[static_cast<std::size_t>(Move - 1)]);
  SetDesPosU();
  SetDesPosD();
  SetDesPosL();
  SetDesPosR();
  --MoveNo;
  --Move;
}

}  // namespace sandtomb
