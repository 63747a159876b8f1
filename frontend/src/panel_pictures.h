// The small pictures of the "How to play" panel: the sprites named
// "howto_..." (a mummy of each kind, the exit, a trap, a key plate and gate,
// undo), drawn with the interface renderer's primitives.
#pragma once

#include <string_view>

namespace sandtomb::frontend {

class UiRenderer;

// Draws the picture `name` into the box (framebuffer pixels, y up); false
// when the name is not one of them.
bool drawPanelPicture(UiRenderer& r, std::string_view name, float x, float y, float w, float h, float alpha);

}  // namespace sandtomb::frontend
