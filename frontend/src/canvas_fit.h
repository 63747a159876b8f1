// The 1920 by 1080 interface canvas fitted into the framebuffer: scaled
// uniformly and centred, so anchors keep their places on any window shape.
#pragma once

#include "engine/math.h"

namespace sandtomb::frontend {

struct CanvasFit {
  float scale = 1, offsetX = 0, offsetY = 0;
  static CanvasFit of(int fbWidth, int fbHeight);
  // A framebuffer point (y down, as the pointer reports it) on the canvas.
  engine::Vec2 toCanvas(float fbX, float fbY, int fbHeight) const;
};

}  // namespace sandtomb::frontend
