#include "canvas_fit.h"

#include <algorithm>

#include "engine/ui.h"

namespace sandtomb::desktop {

CanvasFit CanvasFit::of(int w, int h) {
  CanvasFit f;
  f.scale = std::min(static_cast<float>(w) / engine::kCanvasWidth, static_cast<float>(h) / engine::kCanvasHeight);
  f.offsetX = (static_cast<float>(w) - engine::kCanvasWidth * f.scale) * 0.5f;
  f.offsetY = (static_cast<float>(h) - engine::kCanvasHeight * f.scale) * 0.5f;
  return f;
}

engine::Vec2 CanvasFit::toCanvas(float fbX, float fbY, int fbHeight) const {
  float yUp = static_cast<float>(fbHeight) - fbY;
  return {(fbX - offsetX) / scale, (yUp - offsetY) / scale};
}

}  // namespace sandtomb::desktop
