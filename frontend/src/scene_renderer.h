// Draws the objects that carry an engine::Renderable through the main
// camera, lit by a low warm sun with soft shadows.
#pragma once

#include <GLES3/gl3.h>

#include <glm/glm.hpp>

#include <map>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/engine.h"

namespace sandtomb::frontend {

class SceneRenderer {
 public:
  bool init();
  void shutdown();
  // Gathers what the scene shows now, for a framebuffer of this size (no GL
  // calls); true when it differs from what was last drawn.
  bool prepare(engine::Engine& e, int width, int height) { return prepare(e, {width, height, {0, 0, 1.0f * width, 1.0f * height}, width, height}); }
  // A part of the window's picture, drawn at its own number of pixels.
  struct View {
    int windowWidth, windowHeight;
    engine::Rect part;  // of the window, in its pixels from the bottom left
    int width, height;  // of the framebuffer it is drawn into
  };
  bool prepare(engine::Engine& e, const View& view);
  engine::Color background() const { return frame_.background; }
  // Draws what prepare gathered into the bound framebuffer (clears it first).
  void draw();
  // Only clears it, to a colour that covers the scene.
  void clear(engine::Color c, int width, int height);
  // The framebuffer the shadow pass returns to (0: the window's).
  void setTarget(GLuint fbo) { targetFbo_ = fbo; }
  // The size prepare() was given.
  int width() const { return frame_.width; }
  int height() const { return frame_.height; }
  // Objects drawn in the last frame (for the frame statistics).
  std::size_t lastDrawn() const { return lastDrawn_; }
  // A switch of view shows at once rather than easing over.
  void setReducedMotion(bool on) { reducedMotion_ = on; }
  // A switch of view eases from the old picture to the new over this long.
  static constexpr double kViewEaseSeconds = 0.45;
  bool easingView() const { return ease_.on; }

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;
  };
  struct Batch {
    std::vector<float> instances;  // kInstanceFloats each
  };
  struct Run {
    std::string mesh;
    std::size_t first;  // float offset into the instance data
    std::size_t count;
  };
  struct Frame {
    int width = 0, height = 0;
    engine::Color background;
    std::vector<float> all;  // every instance, run after run
    std::vector<Run> runs;
    glm::mat4 viewProj{1.0f}, lightVP{1.0f};
    glm::vec3 toSun{0, 1, 0};
    std::vector<float> signature;  // what a change of the picture shows in
  };
  // Where the camera stands, to tell a switch of view (a jump) from a
  // camera that moves smoothly or a window that changes.
  struct CameraPose {
    std::uint32_t id = 0;
    glm::vec3 eye{0};
    glm::vec3 forward{0};
    int width = 0, height = 0;
  };
  struct ViewEase {
    bool on = false;
    double start = 0;
    glm::mat4 from{1.0f};
  };
  glm::mat4 easedView(const engine::Engine& e, const engine::Camera& cam, const glm::mat4& target, glm::vec3 centre,
                      int width, int height);

  Mesh& mesh(const std::string& name);
  bool meshWalks(const std::string& name);
  void bindInstances(Mesh& m, std::size_t firstFloat);

  GLuint program_ = 0, shadowProgram_ = 0;
  GLuint instanceVbo_ = 0;
  std::size_t instanceCapacity_ = 0;
  GLuint shadowTex_ = 0, shadowFbo_ = 0, targetFbo_ = 0;
  int shadowSize_ = 1024;
  std::map<std::string, Mesh> meshes_;
  std::map<std::string, bool> walks_;
  std::map<std::string, Batch> batches_;
  Frame frame_;
  std::vector<float> drawnSignature_;
  std::size_t lastDrawn_ = 0;
  bool reducedMotion_ = false;
  CameraPose pose_;
  ViewEase ease_;
  glm::mat4 shownView_{1.0f};
  std::vector<float> lastInstances_;  // what the shadow map shows
  glm::mat4 lastLightVP_{0.0f};
  GLint uViewProj_ = -1, uLightViewProj_ = -1, uLightDir_ = -1, uShadow_ = -1, uShadowTexel_ = -1;
  GLint uShadowViewProj_ = -1;
};

}  // namespace sandtomb::frontend
