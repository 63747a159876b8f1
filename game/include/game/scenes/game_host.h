// What every front end runs the game through: the one input router, the
// frame, a lost turn taken back in the frame it was asked for, the level in
// play kept and continued, a level played to be watched and left for where
// it was asked; the start at a scene the way a player reaches it from the
// start menu, and the way back out of a scene.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/engine.h"
#include "game/input/input_router.h"
#include "game/level/level_in_play.h"
#include "game/level/level_replay.h"
#include "game/menu/watch_request.h"
#include "levelfile/level_desc.h"

namespace sandtomb {

class GameHost {
 public:
  explicit GameHost(engine::Engine& e);
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  InputRouter& input() { return router_; }
  const InputRouter& input() const { return router_; }
  const LevelReplay& replay() const { return replay_; }

  // One frame of `seconds`: the router's due presses, the engine's frame
  // (as many as a watch's speed asks for, each of `seconds`), then the loss
  // panel's undo, the start menu's "Continue", or a watch begun or left, if
  // asked for, before anything is drawn; then the level in play is kept.
  void frame(double seconds = 1.0 / 60.0);

  // Starts in a scene. Any scene but the start menu is reached through the
  // start menu's controller, as if chosen there: the menu kit (pause, music,
  // the world map's level choice) comes along. Runs the menu's first frame.
  void startAt(int buildIndex);

  // The player asks to quit (closing the window, say): what is left to save
  // is saved, or the game asks whether to quit anyway.
  void requestQuit();

  // A level watched is playing on: a front end that sleeps while nothing
  // moves keeps its frames coming through the rests between turns.
  bool watchPlaying() const;

  // How many ways back lie between the scene and the start menu: 0 there, 1
  // on the world map (and the scenes beside it), 2 in a level, and one more
  // than the scene it was asked in for a level played to be watched.
  int sceneDepth() const;
  // Back to `depth` from a deeper scene (a phone's back gesture): from a
  // level to the world map (1), from there to the start menu (0), from a
  // watch to where it was asked; false when the scene is no deeper. The
  // last of several asked before the next frame is the one taken.
  bool goBackTo(int depth);

 private:
  void continueIfAsked();
  void watchIfAsked();
  void pressWatchedMove();
  bool beginSolutionWatch(WatchRequest::Watch& watch);
  void leaveWatch(WatchRequest& request);
  int watchSpeed() const;

  // Where a watch goes back to: the world map, or the level it was asked
  // in, played again up to where it was (a run with no turn yet starts
  // afresh), with the hints asked in it.
  struct WatchReturn {
    bool toLevel = false;
    int buildIndex = 0;
    std::optional<InPlayRecord> run;
    int hintsAsked = 0;
  };

  engine::Engine& e_;
  InputRouter router_;
  LevelReplay replay_;
  LevelInPlay inPlay_;
  WatchReturn watchReturn_;
  std::uint64_t sceneLoadedToken_ = 0;
};

// A level from its own file, played outside the pyramids: its own title on
// the sign, no progress written, no next level.
void registerOwnLevel(engine::Engine& e, const LevelDesc& level);

}  // namespace sandtomb
