// The four mummy kinds. They share one implementation; the kind table below
// is everything that tells them apart.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/maze/board.h"
#include "levelfile/level_desc.h"

namespace sandtomb {

class Player_Script;
class ButtonUndo;

struct MummyKind {
  int number;          // 1 to 4
  const char* tag;     // the tag the mummy gives itself
  int stepsPerTurn;    // 1: one-step kinds, 2: two-step kinds
  bool xAxisFirst;     // closes in along x (Left/Right) before z
  float stopDistance;  // stop line distance of a step
  const char* model;   // Renderable mesh of its model
};

inline constexpr MummyKind kMummyKinds[4] = {
    {1, "enemytier1", 1, true, 10.0f, "mummy1"},
    {2, "enemytier2", 1, false, 10.0f, "mummy2"},
    {3, "enemytier3", 2, true, 9.5f, "mummy3"},
    {4, "enemytier4", 2, false, 9.5f, "mummy4"},
};

class Mummy : public engine::Component {
 public:
  // Histories start with 1000 zero entries and grow as turns go on.
  std::vector<engine::Vec3> undoEnemyV;
  bool isWallUp = false;
  bool isWallDown = false;
  bool isWallLeft = false;
  bool isWallRight = false;
  bool isMoveUp = false;
  bool isMoveDown = false;
  bool isMoveLeft = false;
  bool isMoveRight = false;
  float StepCount = 0;
  int MoveNo = 0;
  int Move = 0;
  std::string OnBlock;
  Block_Script* blockPos = nullptr;
  ButtonUndo* BtnUndo = nullptr;
  bool imMoving = false;
  bool EnemyTurn = false;
  int EnemyPosX = 0;
  int EnemyPosZ = 0;
  float desPosU = 0;
  float desPosD = 0;
  float desPosL = 0;
  float desPosR = 0;
  Player_Script* Player = nullptr;

  const MummyKind& kind() const { return kind_; }
  bool twoStep() const { return kind_.stepsPerTurn == 2; }

  void start() override;
  void update() override;
  void onTriggerEnter(engine::Object& other) override;

  void SetDesPosU();
  void SetDesPosD();
  void SetDesPosL();
  void SetDesPosR();
  void SetDesPosAll();
  void EnemyMoveUp() { walk(Dir::Up); }
  void EnemyMoveDown() { walk(Dir::Down); }
  void EnemyMoveLeft() { walk(Dir::Left); }
  void EnemyMoveRight() { walk(Dir::Right); }
  void SeeWall();
  void SavePosition();
  void UndoMove();

  // The chase decision: copies the cell's walls, then picks one step towards
  // the explorer, spends a blocked step, or (explorer on this cell) nothing.
  void Decide();

 protected:
  explicit Mummy(const MummyKind& kind);
  // Along the second axis when the first is walled: MoveVertical of the
  // x-first kinds, MoveHorizontal of the z-first kinds.
  void secondAxisFallback();

 private:
  bool& moveFlag(Dir d);
  bool wallTowards(Dir d) const;
  void walk(Dir d);
  void blockedStep(Dir wanted);
  void countStep();
  void handBack();
  void restSnap();
  void sink();
  void catchTest();

  const MummyKind& kind_;
};

class EnemyTier1 final : public Mummy {
 public:
  EnemyTier1() : Mummy(kMummyKinds[0]) {}
  void MoveVertical() { secondAxisFallback(); }
};

class EnemyTier2 final : public Mummy {
 public:
  EnemyTier2() : Mummy(kMummyKinds[1]) {}
  void MoveHorizontal() { secondAxisFallback(); }
};

class EnemyTier3 final : public Mummy {
 public:
  EnemyTier3() : Mummy(kMummyKinds[2]) {}
  void MoveVertical() { secondAxisFallback(); }
};

class EnemyTier4 final : public Mummy {
 public:
  EnemyTier4() : Mummy(kMummyKinds[3]) {}
  void MoveHorizontal() { secondAxisFallback(); }
};

// Adds the mummy component of kind 1 to 4 to an object.
Mummy& addMummy(engine::Object& obj, int kind);

// Every live mummy of the scene, of all four kinds, in creation order: the
// level file's reading order, by which the runner and the proof number them.
std::vector<Mummy*> findMummies(const engine::Engine& e);

}  // namespace sandtomb
