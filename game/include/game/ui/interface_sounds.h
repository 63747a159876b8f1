// The interface's sounds: a click for every accepted press of a button that
// does not sound its own way, a soft knock for a refused one, a faint tick
// when a key moves the focus, on a source mixed with the effects.
#pragma once

#include <cstdint>

#include "engine/audio.h"
#include "engine/engine.h"

namespace sandtomb {

class InterfaceSounds : public engine::Component {
 public:
  engine::ClipRef click, refused, focus;
  engine::AudioSource* source = nullptr;

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  std::uint64_t token_ = 0, focusToken_ = 0;
};

// The clips' names, as the front end makes them.
inline constexpr const char* kClickClip = "uiClick";
inline constexpr const char* kRefusedClip = "uiRefused";
inline constexpr const char* kFocusClip = "uiFocus";
// How loud the interface sounds against the effects source's own level.
inline constexpr float kClickVolume = 0.6f, kRefusedVolume = 0.35f, kFocusVolume = 0.4f;

// A clip of the engine's library, defined on first use.
engine::ClipRef namedClip(engine::Engine& e, const char* name, float seconds);

// One interface-sounds object for the scene being built.
void addInterfaceSounds(engine::Engine& e);

}  // namespace sandtomb
