#include "game/level/sound_fx.h"

#include "game/maze/mummy.h"
#include "game/maze/player.h"

namespace sandtomb {

namespace {
constexpr float kEffectsVolume = 0.7f;

// One watched piece: its walking sound starts at most once per move, and
// only while the effects source is silent.
template <class Piece>
void watchWalking(engine::Engine& e, const char* name, Piece*& watched, bool& latch, engine::AudioSource* source,
                  const engine::ClipRef& walk) {
  if (!e.find(name)) return;
  watched = e.findObjectOfType<Piece>();
  if (!watched) return;
  if (watched->imMoving && source && !source->isPlaying() && !latch) {
    latch = true;
    source->playOneShot(walk, kEffectsVolume);
  }
  if (!watched->imMoving) latch = false;
}
}  // namespace

void SoundFX_Script::start() { audioSource = object().getComponent<engine::AudioSource>(); }

void SoundFX_Script::update() {
  engine::Engine& e = engine();
  watchWalking(e, "Player", Player, isPlayP, audioSource, expwalk60b);
  watchWalking(e, "EnemyTier1", Enemy1, isPlayE1, audioSource, mumwalk60a);
  watchWalking(e, "EnemyTier2", Enemy2, isPlayE2, audioSource, mumwalk60a);
  watchWalking(e, "EnemyTier3", Enemy3, isPlayE3, audioSource, mumwalk60a);
  watchWalking(e, "EnemyTier4", Enemy4, isPlayE4, audioSource, mumwalk60a);
}

void SoundFX_Script::PlayerW() {
  if (audioSource) audioSource->playOneShot(isPlayerWin, kEffectsVolume);
}

void SoundFX_Script::PlayerD() {
  if (audioSource) audioSource->playOneShot(isPlayerDeath, kEffectsVolume);
}

}  // namespace sandtomb
