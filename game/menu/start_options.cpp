/*
 * Defines the start menu controller's methods with empty bodies, so calling them changes no state.
 */
#include "menu/start_options.h"

namespace sandtomb {

// Placeholder bodies until the start menu lands.
void StartOptions::awake() {}
void StartOptions::onEnable() {}
void StartOptions::onDisable() {}
void StartOptions::StartButtonClicked() {}
void StartOptions::StartGameInScene() {}
void StartOptions::LoadDelayed() {}
// The co_return makes this a coroutine; without it the function would end without returning a
// Routine.
engine::Routine StartOptions::LoadDelayedAsync() { co_return; }
void StartOptions::HideDelayed() {}
engine::Routine StartOptions::FadeCanvasGroupAlpha(float, float, engine::CanvasGroup*) { co_return; }
void StartOptions::PlayNewMusic() {}
void StartOptions::SceneWasLoaded() {}

}  // namespace sandtomb
