// The start menu scene (build index 0).
#pragma once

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

// `website` is what the "Website" control opens; with none it shows the
// game's own page.
void buildMainMenu(engine::Engine& e, const std::string& website = websiteUrl());

}  // namespace sandtomb
