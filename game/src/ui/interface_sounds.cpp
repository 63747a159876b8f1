/*
 * Plays a short sound for presses and focus moves, subscribed to the UI only while the component
 * is enabled.
 */
#include "game/ui/interface_sounds.h"

namespace sandtomb {

engine::ClipRef namedClip(engine::Engine& e, const char* name, float seconds) {
  // A clip already defined under the name is used as it is; the length counts only when a new one
  // is made.
  if (auto c = e.audio().find(name)) return c;
  return e.audio().define(name, seconds);
}

void InterfaceSounds::awake() {
  source = object().getComponent<engine::AudioSource>();
  click = namedClip(engine(), kClickClip, 0.09f);
  refused = namedClip(engine(), kRefusedClip, 0.18f);
  focus = namedClip(engine(), kFocusClip, 0.06f);
}

void InterfaceSounds::onEnable() {
  token_ = engine().ui().subscribePresses([this](const engine::Object&, bool accepted) {
    if (source) source->playOneShot(accepted ? click : refused, accepted ? kClickVolume : kRefusedVolume);
  });
  focusToken_ = engine().ui().subscribeFocusMoves([this](const engine::Object&) {
    if (source) source->playOneShot(focus, kFocusVolume);
  });
}

void InterfaceSounds::onDisable() {
  if (token_) engine().ui().unsubscribePresses(token_);
  if (focusToken_) engine().ui().unsubscribeFocusMoves(focusToken_);
  // Cleared so that a second disable does not unsubscribe the same tokens again.
  token_ = focusToken_ = 0;
}

void addInterfaceSounds(engine::Engine& e) {
  engine::Object& o = e.createObject("InterfaceSounds");
  // Added first, because awake looks for the source on this same object.
  o.addComponent<engine::AudioSource>().mixerGroup = "sfx";
  o.addComponent<InterfaceSounds>();
}

}  // namespace sandtomb
