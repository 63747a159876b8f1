// Draws the engine's interface models: canvases in sorting order, images
// (plain or named sprites), buttons in their colour states, sliders, text,
// canvas-group alpha, and the focus ring round the control keys would press.
#pragma once

#include <GLES3/gl3.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "canvas_fit.h"
#include "text.h"

namespace sandtomb::frontend {

class Presentations;

// What a button shows of its state.
struct ButtonLook {
  bool usable = true, pressed = false, hovered = false;
};

struct UiFrame {
  const engine::Object* pressed = nullptr;  // the control the pointer holds
  const engine::Object* focused = nullptr;  // the control keys and the gamepad would press
  const Presentations* presentations = nullptr;
  double now = 0;  // game time, for reveals
};

class UiRenderer {
 public:
  bool hideTopText = false;  // the text of the topmost window is not drawn

  bool init(TextAtlas* atlas);
  void shutdown();
  // Lays out what the interface shows now (no GL calls); true when it
  // differs from what was last drawn.
  bool prepare(engine::Engine& e, int fbWidth, int fbHeight, const UiFrame& frame);
  // Draws what prepare laid out, over the bound framebuffer.
  void draw();
  // An opaque backdrop that covers the whole window under everything else:
  // the caller clears to it rather than drawing what it hides.
  const std::optional<engine::Color>& cover() const { return cover_; }

  // Drawing primitives, in framebuffer pixels (y up); used by the panels' pictures too.
  void rect(float x, float y, float w, float h, engine::Color c, float radius = 0);
  void ring(float x, float y, float w, float h, engine::Color c, float radius, float thickness);
  void triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color col);
  void line(engine::Vec2 a, engine::Vec2 b, float width, engine::Color c);
  // Wrapped to the box; with `smallestPx` above 0, shrunk to fit it (engine::fitText).
  void text(std::string_view s, float x, float y, float w, float h, float sizePx, float smallestPx, engine::Color c,
            int typeface, int align);  // align: 0 left, 1 centre, 2 right
  // A mummy of kind 1 to 4 as the board shows it from above, with the
  // chevrons of its first way, fitted into the rectangle (an Image's sprite
  // "mummy1" .. "mummy4").
  void mummyIcon(int kind, float x, float y, float w, float h, float alpha);

 private:
  void node(engine::Engine& e, engine::Object& o, const UiFrame& frame);
  void sprite(const std::string& name, float x, float y, float w, float h, engine::Color c, bool isButton,
              ButtonLook look = {});
  void tablet(float x, float y, float w, float h, engine::Color c, ButtonLook look);
  void levelTile(const std::string& state, float x, float y, float w, float h, float alpha, ButtonLook look);
  void steppedPyramid(float x, float y, float w, float h, float alpha);
  void dusk(float x, float y, float w, float h);
  void slider(const engine::Slider& s, float x, float y, float w, float h, float alpha, bool hot);
  static void vertex(std::vector<float>& out, float x, float y, float u, float v, engine::Color c);
  void bands(float x, float y, float w, float h, float radius, const float* dist, const float* alpha, int n, bool fill,
             engine::Color c);
  // Shapes and text go in batches: a batch's shapes are drawn, then its text.
  void openShape(float x0, float y0, float x1, float y1);
  void closeBatch();

  struct Batch {
    std::size_t shapeFirst = 0, shapeCount = 0, textFirst = 0, textCount = 0;  // vertices
  };
  TextAtlas* atlas_ = nullptr;
  GLuint shapeProgram_ = 0, textProgram_ = 0, vao_[2] = {}, vbo_[2] = {};
  GLint uShapeScreen_ = -1, uTextScreen_ = -1, uAtlas_ = -1;
  std::vector<float> shapes_, texts_;
  std::vector<Batch> batches_;
  std::vector<engine::Rect> batchText_;  // where the open batch's text lies
  std::vector<float> drawnShapes_, drawnTexts_;
  std::optional<engine::Color> cover_, drawnCover_;
  int width_ = 0, height_ = 0, drawnWidth_ = 0, drawnHeight_ = 0;
  const engine::Canvas* canvas_ = nullptr;     // the canvas being laid out
  const engine::Canvas* topWindow_ = nullptr;  // the topmost window's (hideTopText)
  int canvasOrder_ = 0, topWindowOrder_ = 0;
  CanvasFit fit_;
};

}  // namespace sandtomb::frontend
