// Interface models on a canvas of 1920 by 1080 reference units (origin at the
// bottom left, y up). Elements are objects with a RectTransform; the
// components below give them looks and behaviour. Front ends draw them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

constexpr float kCanvasWidth = 1920.0f;
constexpr float kCanvasHeight = 1080.0f;

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // bottom-left corner and size
  bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vec2 center() const { return {x + w / 2, y + h / 2}; }
  float right() const { return x + w; }
  float top() const { return y + h; }
  // The interiors meet (rectangles that only touch do not overlap).
  bool overlaps(const Rect& o) const { return x < o.right() && o.x < right() && y < o.top() && o.y < top(); }
  bool containsRect(const Rect& o) const { return o.x >= x && o.y >= y && o.right() <= right() && o.top() <= top(); }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The window the interface is shown in, as the front end reports it. The
// 1920 by 1080 canvas is scaled uniformly to fit inside it and centred; the
// rest of the window is canvas space too, below 0 or beyond 1920 and 1080,
// where a canvas that fills the window reaches. Pixels count from the
// bottom left, y up.
struct Screen {
  int width = 1920, height = 1080;  // pixels
  // The smallest comfortable touch target: 9 mm, 48 pixels at 160 dpi.
  float minTargetPixels = 48;

  float scale() const;        // pixels per canvas unit
  Rect canvasRect() const;    // the whole window, in canvas units
  Vec2 toCanvas(Vec2 pixel) const;
  Vec2 toPixels(Vec2 canvas) const;
  // The smallest comfortable touch target, in canvas units.
  float minTarget() const { return minTargetPixels / scale(); }
  friend bool operator==(const Screen&, const Screen&) = default;
};

// Position and size relative to the parent's rectangle. With anchorMin equal
// to anchorMax the element keeps its own size; otherwise it stretches.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};

  void setAnchor(Vec2 a) { anchorMin = anchorMax = a; }
  void stretchFull() { anchorMin = {0, 0}; anchorMax = {1, 1}; sizeDelta = {0, 0}; anchoredPosition = {0, 0}; }
  // The element's rectangle on the canvas, parents' scales applied. A root
  // element's parent is the 1920 by 1080 box, or the whole window
  // (Screen::canvasRect) when its canvas fills the window.
  Rect canvasRect() const;
  // Accumulated scale of this element and its parents.
  Vec2 canvasScale() const;
};

// A root of interface elements; higher sorting orders draw on top.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  // Its elements keep to the window's edges rather than the 1920 by 1080
  // box's (which differ when the window is not 16:9).
  bool fillsWindow = false;
};

// Fades a subtree and can let pointers through.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool blocksRaycasts = true;
  bool interactable = true;
};

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
  friend bool operator==(const ColorBlock&, const ColorBlock&) = default;
};

class Image : public Component {
 public:
  Color color{1, 1, 1, 1};
  std::string sprite;  // a name the front end draws (empty: plain rectangle)
  bool raycastTarget = true;
};

class Text : public Component {
 public:
  std::string text;
  Color color{0.1f, 0.1f, 0.1f, 1};
  std::string font = "DejaVuSans";
  float fontSize = 36;
  enum class Align { Left, Center, Right } align = Align::Center;
  bool raycastTarget = false;
  // Above 0: a text too long for its box is drawn smaller, down to this
  // size, and past that cut short with an ellipsis (engine/text_layout.h).
  float smallestFontSize = 0;
};

// A pressable control. onClick fires when a press is released while the
// button is interactable; press and release handlers of other components on
// the same object run whatever the interactable flag says.
class Button : public Component {
 public:
  bool interactable = true;
  // It sounds its own way: its presses raise no interface sound.
  bool quiet = false;
  ColorBlock colors;
  std::vector<std::function<void()>> onClick;

  void addListener(std::function<void()> f) { onClick.push_back(std::move(f)); }
  void click();               // as a completed press would
  bool isPressed() const { return pressed_; }
  void onPress() override;
  void onRelease() override;
  void onCancel() override { pressed_ = false; }

 private:
  bool pressed_ = false;
};

class Slider : public Component {
 public:
  float minValue = 0, maxValue = 1;
  ColorBlock colors;
  bool interactable = true;
  std::vector<std::function<void(float)>> onValueChanged;

  float value() const { return value_; }
  void setValue(float v);              // clamps; notifies when it changes
  void setValueWithoutNotify(float v);
  void addListener(std::function<void(float)> f) { onValueChanged.push_back(std::move(f)); }
  // The value at a fraction (0 to 1) of the track, and the fraction of the value.
  float valueAt(float fraction) const;
  float fraction() const;
  // A press grabs the slider: it becomes the selected control and the
  // pointer's target, like a button's.
  void onPress() override;
  void onRelease() override {}

 private:
  float value_ = 0;
};

class UiSystem {
 public:
  // The front end reports its window here (headless: 1920 by 1080).
  const Screen& screen() const { return screen_; }
  void setScreen(const Screen& s) {
    if (s == screen_) return;
    screen_ = s;
    layoutChanged();
  }

  // Counts what can move interface elements: a new window size, an object
  // shown, hidden, reparented or destroyed, a component added or removed (a
  // scene load does all of these). What lays elements out does it again only
  // when the count has moved; code that moves elements some other way while
  // a layout stands calls layoutChanged.
  std::uint64_t layoutVersion() const { return layoutVersion_; }
  void layoutChanged() { ++layoutVersion_; }

  Object* selected() const { return selected_; }
  void setSelected(Object* obj) { selected_ = obj; }
  Object* hovered() const { return hovered_; }
  void setHovered(Object* obj) { hovered_ = obj; }
  // Forget references to an object that is going away.
  void forget(const Object* obj);

  // Hears every press released on a button that is not quiet: accepted (it
  // clicked) or refused (it was not interactable).
  using PressListener = std::function<void(const Object&, bool accepted)>;
  std::uint64_t subscribePresses(PressListener listener);
  void unsubscribePresses(std::uint64_t token);
  void pressHeard(const Object& button, bool accepted);
  // Hears the focus moved by a key or the gamepad (a press of nothing yet).
  using FocusListener = std::function<void(const Object&)>;
  std::uint64_t subscribeFocusMoves(FocusListener listener);
  void unsubscribeFocusMoves(std::uint64_t token);
  void focusMoved(const Object& to);

  // Canvases that are active, lowest sorting order first (draw order).
  static std::vector<Canvas*> canvases(const class Engine& e);
  // The topmost pointer target under a canvas point, or null.
  static Object* hitTest(const class Engine& e, Vec2 canvasPoint);
  // Alpha of an element after its canvas groups.
  static float effectiveAlpha(const Object& obj);

 private:
  Object* selected_ = nullptr;
  std::vector<std::pair<std::uint64_t, FocusListener>> focusListeners_;
  Object* hovered_ = nullptr;
  Screen screen_;
  std::uint64_t layoutVersion_ = 0;
  std::vector<std::pair<std::uint64_t, PressListener>> pressListeners_;
  std::uint64_t nextPressToken_ = 1;
};

}  // namespace engine
