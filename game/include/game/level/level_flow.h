// Adds what surrounds play to a level scene: the level controller, the
// game-over manager and its presentation, piece sounds, the camera control,
// the advert component, the level sign and the in-level menu buttons.
#pragma once

#include "engine/engine.h"
#include "levelfile/level_desc.h"

namespace sandtomb {

void assembleLevelFlow(engine::Engine& e, const LevelDesc& level);

// The camera templates and the advert warning.
void registerLevelTemplates(engine::Engine& e);

// The piece sounds' clips, defined in the engine's audio library on first use.
struct PieceClips {
  engine::ClipRef mummyWalk, explorerWalk, death, win;
};
PieceClips pieceClips(engine::Engine& e);

}  // namespace sandtomb
