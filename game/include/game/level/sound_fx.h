// Piece sounds: walking, win and death on the level's one effects source.
#pragma once

#include "engine/audio.h"
#include "engine/engine.h"
#include "game/maze/level_outcome.h"

namespace sandtomb {

class Player_Script;
class EnemyTier1;
class EnemyTier2;
class EnemyTier3;
class EnemyTier4;

class SoundFX_Script : public engine::Component, public OutcomeSounds {
 public:
  Player_Script* Player = nullptr;
  EnemyTier1* Enemy1 = nullptr;
  EnemyTier2* Enemy2 = nullptr;
  EnemyTier3* Enemy3 = nullptr;
  EnemyTier4* Enemy4 = nullptr;
  engine::ClipRef mumwalk60a;
  engine::ClipRef expwalk60b;
  engine::ClipRef isPlayerDeath;
  engine::ClipRef isPlayerWin;
  engine::AudioSource* audioSource = nullptr;
  bool isPlayP = false;
  bool isPlayE1 = false, isPlayE2 = false, isPlayE3 = false, isPlayE4 = false;

  void start() override;
  void update() override;
  void PlayerW() override;
  void PlayerD() override;
};

}  // namespace sandtomb
