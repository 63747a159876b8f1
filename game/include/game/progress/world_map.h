// The world map (build index 1), the settings scene (build index 2) and the
// closing screen after the last level.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "game/menu/about.h"

namespace sandtomb {

// The title of the level of a build index, as its file has it ("" for none).
using LevelTitleSource = std::function<std::string(int buildIndex)>;

// The moves of the last win of the level of a build index, while they still
// win it ("" for none).
using LastWinSource = std::function<std::string(int buildIndex)>;

// `titles` names the levels the choice shows (none when not given);
// `lastWins` gives the wins it offers to watch (none when not given).
void buildWorldMap(engine::Engine& e, LevelTitleSource titles = {}, LastWinSource lastWins = {});
// Settings and credits; the rating control opens `website`, and where there
// is none it is left out.
void buildSettingsScene(engine::Engine& e, const std::string& website = websiteUrl());
void buildEndingScene(engine::Engine& e);

// Places the world map for the window. When all ten pyramids fit with tiles
// a finger can take (or nearly: a mouse's window at 1280 by 720), they are
// shown at once; otherwise one pyramid fills the window, with controls to
// turn to the others, the title, the choice and the other controls stacked
// above and below it in a tall window and beside it in a wide one.
class WorldMapLayout : public engine::Component {
 public:
  int shown = 1;  // the pyramid on show when they are shown one at a time
  bool paged() const { return paged_; }
  void turn(int by);
  void start() override;
  void update() override;

 private:
  void place();
  bool paged_ = false;
  engine::Screen placedFor_{0, 0};
  int placedShown_ = 0;
};

// Shows which level the start control would start, or why the focused level
// is locked.
class SelectedLevelLabel : public engine::Component {
 public:
  LevelTitleSource titles;
  void update() override;
};

// Offers "Watch your last win" for the level chosen, while it has one: the
// last win is looked up again when the choice or the store changes.
class LastWinOffer : public engine::Component {
 public:
  LastWinSource lastWins;
  engine::Object* button = nullptr;
  void start() override { update(); }
  void update() override;
  // The moves offered, "" while none is.
  const std::string& moves() const { return moves_; }

 private:
  int chosenAt_ = -1;
  std::uint64_t storeAt_ = 0;
  std::string moves_;
};

}  // namespace sandtomb
