// Smooth edges for displays without multisampling: the frame is drawn into a
// texture, then filtered onto the window where brightness changes sharply.
#pragma once

#include <GLES3/gl3.h>

namespace sandtomb::frontend {

class PostFilter {
 public:
  bool init();
  void shutdown();
  // The framebuffer to draw the frame into, sized to the window.
  GLuint begin(int width, int height);
  // Filters it onto the window's own framebuffer.
  void finish();

 private:
  bool resize(int width, int height);
  GLuint program_ = 0, vao_ = 0, fbo_ = 0, color_ = 0, depth_ = 0;
  GLint uImage_ = -1, uTexel_ = -1;
  int width_ = 0, height_ = 0;
};

}  // namespace sandtomb::frontend
