#include "game/level/sound_fx.h"

#include "game/maze/board.h"
#include "game/maze/key_plate.h"
#include "game/maze/mummy.h"
#include "game/maze/player.h"
#include "game/ui/interface_sounds.h"

namespace sandtomb {

namespace {
constexpr float kEffectsVolume = 0.7f;
constexpr float kRefusedPressVolume = 0.4f;  // a refusal is a hint, not a telling-off

// One watched piece: its walking sound starts at most once per move, and
// only while the effects source is silent.
template <class Piece>
void watchWalking(engine::Engine& e, const char* name, Piece*& watched, bool& latch, engine::AudioSource* source,
                  const engine::ClipRef& walk) {
  if (!e.find(name)) return;
  watched = e.findObjectOfExactType<Piece>();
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

EventSounds::Clips eventClips(engine::Engine& e) {
  return {namedClip(e, "keyPlate", 0.3f), namedClip(e, "gateMove", 0.5f), namedClip(e, "trapSprung", 0.7f),
          namedClip(e, "undoMove", 0.35f), namedClip(e, "pressRefused", 0.2f)};
}

void EventSounds::start() {
  engine::Engine& e = engine();
  source_ = object().getComponent<engine::AudioSource>();
  player_ = e.findObjectOfExactType<Player_Script>();
  for (Key_Script* k : e.findObjectsOfExactType<Key_Script>()) plates_.emplace_back(k, k->opendoor || k->closedoor);
  for (engine::Object* o : e.allActiveObjects())
    if (o->tag() == "trap") traps_.push_back(o->id());
  if (player_) lastMove_ = player_->Move;
}

void EventSounds::update() {
  if (!source_ || !player_) return;
  engine::Engine& e = engine();
  const bool atRest = player_->object().position().y == board::kExplorerRest;
  for (auto& [key, wasMoving] : plates_) {
    const bool moving = key->opendoor || key->closedoor;
    if (moving && !wasMoving) {
      // Undo puts gates back as pieces leave plates: the gate moves, no plate is pressed.
      if (atRest) source_->playOneShot(clips.plate, kEffectsVolume);
      source_->playOneShot(clips.gate, kEffectsVolume);
    }
    wasMoving = moving;
  }
  if (player_->Move < lastMove_) source_->playOneShot(clips.undo, kEffectsVolume);
  lastMove_ = player_->Move;
  if (player_->isDeath && !wasLost_) {
    for (std::uint32_t id : traps_)
      if (engine::Object* t = e.objectById(id); t && e.touching(player_->object(), *t)) {
        source_->playOneShot(clips.trap, kEffectsVolume);
        break;
      }
  }
  wasLost_ = player_->isDeath;
}

void EventSounds::Refused() {
  if (source_) source_->playOneShot(clips.refused, kRefusedPressVolume);
}

}  // namespace sandtomb
