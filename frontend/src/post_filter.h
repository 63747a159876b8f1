// Pictures drawn away from the window first: the frame filtered to smooth
// edges for displays without multisampling, and the board drawn at fewer
// pixels than a dense screen has.
#pragma once

#include <GLES3/gl3.h>

namespace sandtomb::frontend {

// A framebuffer with a colour texture and a depth buffer, sized on demand.
class OffscreenTarget {
 public:
  // Bound, at that size; 0 when it could not be made.
  GLuint bind(int width, int height);
  void release();
  GLuint colour() const { return colour_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

// A texture stretched over the bound framebuffer, filtered.
class Stretch {
 public:
  bool init();
  void shutdown();
  // Into the part of the bound framebuffer from (x, y), width by height.
  void draw(GLuint texture, int x, int y, int width, int height);

 private:
  GLuint program_ = 0, vao_ = 0;
  GLint uImage_ = -1;
};

// Where brightness changes sharply, the frame drawn into a texture is blended
// along the edge onto the window.
class PostFilter {
 public:
  bool init();
  void shutdown();
  // The framebuffer to draw the frame into, sized to the window.
  GLuint begin(int width, int height);
  // Filters it onto the window's own framebuffer.
  void finish();

 private:
  OffscreenTarget target_;
  GLuint program_ = 0, vao_ = 0;
  GLint uImage_ = -1, uTexel_ = -1;
};

}  // namespace sandtomb::frontend
