#include "game/level/sound_fx.h"

#include "game/level/board_events.h"
#include "game/maze/board.h"
#include "game/maze/key_plate.h"
#include "game/maze/mummy.h"
#include "game/maze/player.h"
#include "game/ui/interface_sounds.h"

namespace sandtomb {

namespace {
constexpr float kEffectsVolume = 0.7f;
constexpr float kRefusedPressVolume = 0.4f;  // a refusal is a hint, not a telling-off

// The explorer's walking sound starts at most once per move, and only while
// the effects source is silent.
void watchWalking(engine::Engine& e, Player_Script*& watched, bool& latch, engine::AudioSource* source,
                  const engine::ClipRef& walk) {
  if (!e.find("Player")) return;
  watched = e.findObjectOfExactType<Player_Script>();
  if (!watched) return;
  if (watched->imMoving && source && !source->isPlaying() && !latch) {
    latch = true;
    source->playOneShot(walk, kEffectsVolume);
  }
  if (!watched->imMoving) latch = false;
}

// A mummy kind's walking sound starts once per step of theirs, on the
// mummies' voice, unless it is still sounding another mummy's.
template <class Kind>
void watchMummy(engine::Engine& e, const char* name, Kind*& watched, bool& latch, engine::AudioSource* voice,
                const engine::ClipRef& walk) {
  if (!e.find(name)) return;
  watched = e.findObjectOfExactType<Kind>();
  if (!watched) return;
  if (watched->imMoving && voice && !voice->isPlaying() && !latch) voice->playOneShot(walk, kEffectsVolume);
  latch = watched->imMoving;
}
}  // namespace

void SoundFX_Script::start() {
  audioSource = object().getComponent<engine::AudioSource>();
  if (engine::Object* steps = engine().find("MummySteps")) mummySteps = steps->getComponent<engine::AudioSource>();
}

void SoundFX_Script::update() {
  engine::Engine& e = engine();
  watchWalking(e, Player, isPlayP, audioSource, expwalk60b);
  watchMummy(e, "EnemyTier1", Enemy1, isPlayE1, mummySteps, mumwalk60a);
  watchMummy(e, "EnemyTier2", Enemy2, isPlayE2, mummySteps, mumwalk60a);
  watchMummy(e, "EnemyTier3", Enemy3, isPlayE3, mummySteps, mumwalk60a);
  watchMummy(e, "EnemyTier4", Enemy4, isPlayE4, mummySteps, mumwalk60a);
}

void SoundFX_Script::PlayerW() {
  if (audioSource) audioSource->playOneShot(isPlayerWin, kEffectsVolume);
}

void SoundFX_Script::PlayerD() {
  if (audioSource) audioSource->playOneShot(isPlayerDeath, kEffectsVolume);
}

EventSounds::Clips eventClips(engine::Engine& e) {
  return {namedClip(e, "keyPlate", 0.3f),      namedClip(e, "gateMove", 0.5f),    namedClip(e, "trapSprung", 0.7f),
          namedClip(e, "undoMove", 0.35f),     namedClip(e, "pressRefused", 0.2f), namedClip(e, "mummyRemoved", 0.55f),
          namedClip(e, "mummiesMeet", 0.4f),   namedClip(e, "levelRestart", 0.5f)};
}

void EventSounds::start() {
  engine::Engine& e = engine();
  source_ = object().getComponent<engine::AudioSource>();
  events_ = e.findObjectOfExactType<BoardEvents>();
  for (Key_Script* k : e.findObjectsOfExactType<Key_Script>()) gates_.emplace_back(k, k->opendoor || k->closedoor);
}

void EventSounds::update() {
  if (!source_) return;
  // A gate moves when a plate is pressed, and when undo puts it back.
  for (auto& [key, wasMoving] : gates_) {
    const bool moving = key->opendoor || key->closedoor;
    if (moving && !wasMoving) source_->playOneShot(clips.gate, kEffectsVolume);
    wasMoving = moving;
  }
  if (!events_) return;
  using K = BoardEvents::Kind;
  for (const BoardEvents::Event& ev : events_->thisFrame()) {
    switch (ev.kind) {
      case K::Undone: source_->playOneShot(clips.undo, kEffectsVolume); break;
      case K::Trapped: source_->playOneShot(clips.trap, kEffectsVolume); break;
      case K::PlatePressed: source_->playOneShot(clips.plate, kEffectsVolume); break;
      case K::Removed: source_->playOneShot(clips.removal, kEffectsVolume); break;
      case K::Met: source_->playOneShot(clips.meeting, kEffectsVolume); break;
      case K::Caught:
      case K::Escaped: break;  // the death sting and the fanfare are the pieces' own
    }
  }
}

void EventSounds::Refused() {
  if (source_) source_->playOneShot(clips.refused, kRefusedPressVolume);
}

void EventSounds::restarting() {
  if (source_) source_->playOneShot(clips.restart, kEffectsVolume);
}

}  // namespace sandtomb
