/*
 * Relates canvas units to framebuffer pixels as pixel = canvas * scale + offset, which toCanvas
 * inverts.
 */
#include "canvas_fit.h"

#include <algorithm>

#include "engine/ui.h"

namespace sandtomb::frontend {

CanvasFit CanvasFit::of(int w, int h) {
  const engine::Screen screen{w, h};
  const engine::Rect window = screen.canvasRect();
  CanvasFit f;
  f.scale = screen.scale();
  f.offsetX = -window.x * f.scale;
  f.offsetY = -window.y * f.scale;
  return f;
}

engine::Vec2 CanvasFit::toCanvas(float fbX, float fbY, int fbHeight) const {
  // The offsets count y upwards, so a pointer at the top edge (fbY 0) becomes fbHeight.
  float yUp = static_cast<float>(fbHeight) - fbY;
  return {(fbX - offsetX) / scale, (yUp - offsetY) / scale};
}

}  // namespace sandtomb::frontend
