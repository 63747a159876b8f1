#include "level/sound_fx.h"

namespace sandtomb {

// Placeholder bodies until the level flow lands.
void SoundFX_Script::start() {}
void SoundFX_Script::update() {}
void SoundFX_Script::PlayerW() {}
void SoundFX_Script::PlayerD() {}

}  // namespace sandtomb
