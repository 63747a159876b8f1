/*
 * Builds a level's scene from its description: board, flow and assists, then the watch parts when
 * a watch is under way, the interface sounds, and an object holding the level's digest.
 */
#include "game/assist/level_watch.h"
#include "game/assist/play_assists.h"
#include "game/level/level_flow.h"
#include "game/level/level_in_play.h"
#include "game/maze/level_assembly.h"
#include "game/scenes/game_scenes.h"
#include "game/ui/interface_sounds.h"

namespace sandtomb {

void buildLevelScene(engine::Engine& e, const LevelDesc& level) {
  assembleBoard(e, level);
  assembleLevelFlow(e, level);
  assembleAssists(e, level);
  if (const WatchRequest::Watch* watch = WatchRequest::of(e)) assembleWatch(e, *watch);
  addInterfaceSounds(e);
  // What a kept run of this level is checked against.
  e.createObject("LevelIdentity").addComponent<LevelIdentity>().digest = levelDigest(level);
}

}  // namespace sandtomb
