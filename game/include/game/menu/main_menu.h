// The start menu scene (build index 0).
#pragma once

#include "engine/engine.h"

namespace sandtomb {

// The menu's link control opens this page.
inline constexpr const char* kProjectPageUrl = "https://sandtomb.example.org/";

// Music clip names (front ends make the sound for these names).
inline constexpr const char* kMenuThemeClip = "menu_theme";
// The playlist of play, from the world map on.
inline constexpr const char* kTrackClips[3] = {"tomb_track_1", "tomb_track_2", "tomb_track_3"};

// Defines the menu's music clips in the engine's audio library.
void defineMenuClips(engine::Engine& e);

void buildMainMenu(engine::Engine& e);

}  // namespace sandtomb
