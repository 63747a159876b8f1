// Small builders for interface elements, shared by the level overlays, the
// world map and the settings scene.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/ui.h"

namespace sandtomb::ui {

// Drawing orders of the layers over the board and the menus.
inline constexpr int kTipsLayer = 30;      // the "How to play" panel
inline constexpr int kSettingsLayer = 40;  // the volume settings, over the pause panel
inline constexpr int kQuitQuestionLayer = 50;  // "Quit anyway?", over every other panel

// What a canvas covers: the 1920 by 1080 box, centred and scaled to the
// window, or the whole window, whatever its shape.
enum class CanvasArea { Box, Window };

// Grows a centred group of controls to fill a window narrower or taller than
// the 1920 by 1080 box (a phone held upright), so they stay large enough to
// read and touch: uniformly, until `content` (the room they take, in canvas
// units) meets the window's edges. In a 16:9 or wider window nothing changes
// by that rule; but in any window too small for its smallest button to be a
// touch target high (a phone on its side), the group grows further, as far as
// what it holds still fits in the window, and moves to keep that in it.
class FitToWindow : public engine::Component {
 public:
  engine::Vec2 content{1920, 1080};
  static constexpr float kMostGrowth = 3.0f;

  void onEnable() override { fit(); }
  // Fitted again only when the window or what the interface holds has
  // changed: measuring the group walks all it holds.
  void update() override {
    if (fittedAt_ != engine().ui().layoutVersion()) fit();
  }
  // The scale for a window of `window` canvas units.
  static float growthFor(engine::Vec2 content, engine::Rect window);
  // Where the group stands when it need not move (its anchored position);
  // it is placed there, kept in the window, at the next fitting.
  void moveHome(engine::Vec2 home) { home_ = home; }
  // Fitted now, not at its next frame.
  void placeNow() { fit(); }

 private:
  void fit();
  bool place();  // true when the group moved or changed its scale
  std::optional<engine::Vec2> home_;  // where the group stands when it need not move
  std::uint64_t fittedAt_ = 0;        // the interface's layout version it was fitted at
};

// Adds a FitToWindow of that content to `group`; with no content ({0, 0})
// the group only grows to a touch target.
void fitToWindow(engine::Object& group, engine::Vec2 content);

// A centred group of `size` that grows to fit the window (FitToWindow), for
// a window-filling canvas's controls.
engine::Object& makeFittedContent(engine::Engine& e, engine::Object& canvas, engine::Vec2 size);

// A canvas root (a child of `parent` when given).
engine::Object& makeCanvas(engine::Engine& e, std::string name, int sortingOrder, CanvasArea area = CanvasArea::Box,
                           engine::Object* parent = nullptr);

// An element with a RectTransform anchored at `anchor` (0..1 on both axes).
engine::Object& makeElement(engine::Engine& e, std::string name, engine::Object& parent, engine::Vec2 anchor,
                            engine::Vec2 position, engine::Vec2 size);

// A full-size coloured backdrop.
engine::Object& makePanel(engine::Engine& e, std::string name, engine::Object& parent, engine::Color color);

engine::Text& makeLabel(engine::Engine& e, std::string name, engine::Object& parent, engine::Vec2 anchor,
                        engine::Vec2 position, engine::Vec2 size, std::string text, float fontSize = 36);

// Where a control stands on its parent: anchored at `anchor` (0..1 on both
// axes, the middle unless said), `position` canvas units from there, `size`
// units large. Written with its names: {.anchor = {0, 1}, .size = {240, 80}}.
struct Placement {
  engine::Vec2 anchor{0.5f, 0.5f};
  engine::Vec2 position{};
  engine::Vec2 size{};
};

// The titles' display face (docs/art.md), for titles set in ASCII: the web
// page carries only those characters of it.
inline constexpr const char* kDisplayFont = "RobotoSlab-Bold";
engine::Text& inDisplayFace(engine::Text& title);

// A window's frame: a papyrus panel with an umber edge (docs/art.md).
engine::Image& makeWindowFrame(engine::Object& frame);

// A backdrop that dims what lies beneath a window and takes every press
// aimed at it.
engine::Object& makeDimmingBackdrop(engine::Engine& e, std::string name, engine::Object& parent);

// A button with a centred label child named "Text".
engine::Button& makeButton(engine::Engine& e, std::string name, engine::Object& parent, const Placement& at,
                           std::string label, std::function<void()> onClick = {});

}  // namespace sandtomb::ui
