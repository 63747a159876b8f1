// The start menu scene (build index 0).
#pragma once

#include <optional>
#include <string>

#include "engine/engine.h"
#include "game/menu/about.h"

namespace sandtomb {

// Music clip names (front ends make the sound for these names).
inline constexpr const char* kMenuThemeClip = "menu_theme";
// The playlist of play, from the world map on.
inline constexpr const char* kTrackClips[3] = {"tomb_track_1", "tomb_track_2", "tomb_track_3"};

// Defines the menu's music clips in the engine's audio library.
void defineMenuClips(engine::Engine& e);

// The level left in play, offered first on the start menu.
struct ContinueOffer {
  std::string label;  // "Continue 1-7, turn 5"
  int buildIndex = 0;
  std::string record;  // the store's word for the run
};

// On the menu object, which survives into the level: "Continue" was
// pressed, and the level it loads carries on from `record`.
class ContinueRequest : public engine::Component {
 public:
  int buildIndex = 0;
  std::string record;
  bool requested = false;
};

// `website` is what the "Website" control opens; with none it shows the
// game's own page. `offer` adds "Continue" above "Play".
void buildMainMenu(engine::Engine& e, const std::string& website = websiteUrl(),
                   const std::optional<ContinueOffer>& offer = std::nullopt);

}  // namespace sandtomb
