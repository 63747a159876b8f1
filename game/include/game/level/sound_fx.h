// Piece sounds: walking, win and death on the level's one effects source.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "game/maze/level_outcome.h"

namespace sandtomb {

class Key_Script;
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

// The other events' sounds, on the same effects source, whether or not it is
// already sounding: a key plate pressed and its gate moving, a trap sprung,
// a turn undone, and a press the rules refuse (softly).
class EventSounds : public engine::Component, public ControlSounds {
 public:
  // After the pieces, the plates and the undo control have had their frame.
  static constexpr int executionOrder = 160;

  struct Clips {
    engine::ClipRef plate, gate, trap, undo, refused;
  } clips;

  void start() override;
  void update() override;
  void Refused() override;

 private:
  engine::AudioSource* source_ = nullptr;
  Player_Script* player_ = nullptr;
  std::vector<std::pair<Key_Script*, bool>> plates_;  // and whether its gate was moving
  std::vector<std::uint32_t> traps_;
  int lastMove_ = 0;
  bool wasLost_ = false;
};

// The event sounds' clips, defined in the engine's audio library on first use.
EventSounds::Clips eventClips(engine::Engine& e);

}  // namespace sandtomb
