// Piece sounds: the explorer's steps, win and death on the level's effects
// source; the mummies' steps on a voice of their own, so that they are heard
// on every turn, the explorer's steps or not.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "game/maze/level_outcome.h"

namespace sandtomb {

class BoardEvents;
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
  engine::AudioSource* mummySteps = nullptr;  // the mummies' own voice
  bool isPlayP = false;
  bool isPlayE1 = false, isPlayE2 = false, isPlayE3 = false, isPlayE4 = false;

  void start() override;
  void update() override;
  void PlayerW() override;
  void PlayerD() override;
};

// The other events' sounds, on the same effects source, whether or not it is
// already sounding: a key plate pressed and its gate moving, a trap sprung,
// a turn undone, a mummy knocked out, two mummies meeting, the level
// started again, and a press the rules refuse (softly).
class EventSounds : public engine::Component, public ControlSounds {
 public:
  // After the pieces, the plates, the undo control and the board's events
  // have had their frame.
  static constexpr int executionOrder = 160;

  struct Clips {
    engine::ClipRef plate, gate, trap, undo, refused, removal, meeting, restart;
  } clips;

  void start() override;
  void update() override;
  void Refused() override;
  // The level is about to start again: heard as it goes.
  void restarting();

 private:
  engine::AudioSource* source_ = nullptr;
  const BoardEvents* events_ = nullptr;
  std::vector<std::pair<Key_Script*, bool>> gates_;  // each plate, and whether its gate was moving
};

// The event sounds' clips, defined in the engine's audio library on first use.
EventSounds::Clips eventClips(engine::Engine& e);

}  // namespace sandtomb
