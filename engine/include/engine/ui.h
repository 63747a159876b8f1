// Interface models on a canvas of 1920 by 1080 reference units (origin at the
// bottom left, y up). Elements are objects with a RectTransform; the
// components below give them looks and behaviour. Front ends draw them.
#pragma once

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
  // The element's rectangle on the canvas, parents' scales applied.
  Rect canvasRect() const;
  // Accumulated scale of this element and its parents.
  Vec2 canvasScale() const;
};

// A root of interface elements; higher sorting orders draw on top.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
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
};

// A pressable control. onClick fires when a press is released while the
// button is interactable; press and release handlers of other components on
// the same object run whatever the interactable flag says.
class Button : public Component {
 public:
  bool interactable = true;
  ColorBlock colors;
  std::vector<std::function<void()>> onClick;

  void addListener(std::function<void()> f) { onClick.push_back(std::move(f)); }
  void click();               // as a completed press would
  bool isPressed() const { return pressed_; }
  void onPress() override;
  void onRelease() override;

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
  Object* selected() const { return selected_; }
  void setSelected(Object* obj) { selected_ = obj; }
  Object* hovered() const { return hovered_; }
  void setHovered(Object* obj) { hovered_ = obj; }
  // Forget references to an object that is going away.
  void forget(const Object* obj);

  // Canvases that are active, lowest sorting order first (draw order).
  static std::vector<Canvas*> canvases(const class Engine& e);
  // The topmost pointer target under a canvas point, or null.
  static Object* hitTest(const class Engine& e, Vec2 canvasPoint);
  // Alpha of an element after its canvas groups.
  static float effectiveAlpha(const Object& obj);

 private:
  Object* selected_ = nullptr;
  Object* hovered_ = nullptr;
};

}  // namespace engine
