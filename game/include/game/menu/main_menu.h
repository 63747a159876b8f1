// The start menu scene (build index 0).
#pragma once

#include "engine/engine.h"

namespace sandtomb {

// The menu's link control opens this page.
inline constexpr const char* kProjectPageUrl = "https://sandtomb.example.org/";

// Music clip names (front ends make the sound for these names).
inline constexpr const char* kMenuThemeClip = "menu_theme";
inline constexpr const char* kExpeditionThemeClip = "expedition_theme";

// Defines the menu's music clips in the engine's audio library.
void defineMenuClips(engine::Engine& e);

void buildMainMenu(engine::Engine& e);

}  // namespace sandtomb
