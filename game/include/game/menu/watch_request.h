// Watching a level played by the game itself: the moves of the player's
// last win there, or the solver's solution. A control asks here (the world
// map's "Watch your last win", the pause panel's "Watch a solution"); the
// game host carries it out between frames, and the level's scene is built
// as a watch for as long as it is `playing`. It lives on the menu object,
// which survives into the levels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/engine.h"

namespace sandtomb {

class WatchRequest : public engine::Component {
 public:
  enum class Kind { LastWin, Solution };
  struct Watch {
    Kind kind = Kind::LastWin;
    int buildIndex = 0;
    std::string moves;       // board letters; the host works a solution's out
    bool fromLevel = false;  // asked in the level itself, which it goes back to
  };

  std::optional<Watch> asked;
  std::optional<Watch> playing;

  // A scene of another level, or of anything else, ends the watch.
  void onEnable() override;
  void onDisable() override;

  // The watch the level scene being built (or in place) is, or null.
  static const Watch* of(const engine::Engine& e);

 private:
  std::uint64_t sceneLoadedToken_ = 0;
};

}  // namespace sandtomb
