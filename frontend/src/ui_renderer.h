// Draws the engine's interface models: canvases in sorting order, images
// (plain or named sprites), buttons in their colour states, sliders, text,
// canvas-group alpha, and the focus ring round the control keys would press.
#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "canvas_fit.h"
#include "text.h"

namespace sandtomb::desktop {

class Presentations;

struct UiFrame {
  const engine::Object* pressed = nullptr;  // the control the pointer holds
  const engine::Object* focused = nullptr;  // the control keys and the gamepad would press
  const Presentations* presentations = nullptr;
  double now = 0;  // game time, for reveals
};

class UiRenderer {
 public:
  bool init(const TextAtlas* atlas);
  void shutdown();
  void draw(engine::Engine& e, int fbWidth, int fbHeight, const UiFrame& frame);

  // Drawing primitives, in framebuffer pixels (y up); used by the panels' pictures too.
  void rect(float x, float y, float w, float h, engine::Color c, float radius = 0);
  void ring(float x, float y, float w, float h, engine::Color c, float radius, float thickness);
  void triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color col);
  void line(engine::Vec2 a, engine::Vec2 b, float width, engine::Color c);
  void text(std::string_view s, float x, float y, float w, float h, float sizePx, engine::Color c, bool bold,
            int align);  // align: 0 left, 1 centre, 2 right

 private:
  void node(engine::Engine& e, engine::Object& o, const UiFrame& frame);
  void sprite(const std::string& name, float x, float y, float w, float h, engine::Color c, bool isButton);
  void slider(const engine::Slider& s, float x, float y, float w, float h, float alpha, bool hot);
  void push(float x, float y, float u, float v, engine::Color c, float lx, float ly, float mode, float radius,
            float hw, float hh);
  void flush(int fbWidth, int fbHeight);

  const TextAtlas* atlas_ = nullptr;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint uScreen_ = -1, uAtlas_ = -1;
  std::vector<float> verts_;
  CanvasFit fit_;
};

}  // namespace sandtomb::desktop
