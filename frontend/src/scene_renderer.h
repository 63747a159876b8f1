// Draws the objects that carry an engine::Renderable through the main
// camera, lit by a low warm sun with shadows.
#pragma once

#include <GLES3/gl3.h>

#include <glm/glm.hpp>

#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace sandtomb::desktop {

class SceneRenderer {
 public:
  bool init();
  void shutdown();
  // Draws into the bound framebuffer of the given size (clears it first).
  void draw(engine::Engine& e, int width, int height);
  // Objects drawn in the last frame (for the frame statistics).
  std::size_t lastDrawn() const { return lastDrawn_; }

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;
    bool walks = false;
  };
  struct Batch {
    std::vector<float> instances;  // kInstanceFloats each
  };
  Mesh& mesh(const std::string& name);
  void bindInstances(Mesh& m, std::size_t firstFloat);

  GLuint program_ = 0, shadowProgram_ = 0;
  GLuint instanceVbo_ = 0;
  std::size_t instanceCapacity_ = 0;
  GLuint shadowTex_ = 0, shadowFbo_ = 0;
  int shadowSize_ = 1024;
  std::map<std::string, Mesh> meshes_;
  std::map<std::string, Batch> batches_;
  std::size_t lastDrawn_ = 0;
  std::vector<float> lastInstances_;  // what the shadow map shows
  glm::mat4 lastLightVP_{0.0f};
  GLint uViewProj_ = -1, uLightViewProj_ = -1, uLightDir_ = -1, uShadow_ = -1;
  GLint uShadowViewProj_ = -1;
};

}  // namespace sandtomb::desktop
