#include "game/ui/ui_parts.h"

#include <algorithm>

namespace sandtomb::ui {

float FitToWindow::growthFor(engine::Vec2 content, engine::Rect window) {
  if (content.x <= 0 || content.y <= 0) return 1;
  return std::clamp(std::min(window.w / content.x, window.h / content.y), 1.0f, kMostGrowth);
}

void FitToWindow::fit() {
  const float s = growthFor(content, engine().ui().screen().canvasRect());
  if (object().localScale().x != s) object().setLocalScale({s, s, 1});
}

void fitToWindow(engine::Object& group, engine::Vec2 content) { group.addComponent<FitToWindow>().content = content; }

engine::Object& makeFittedContent(engine::Engine& e, engine::Object& canvas, engine::Vec2 size) {
  engine::Object& content = makeElement(e, "Content", canvas, {0.5f, 0.5f}, {0, 0}, size);
  fitToWindow(content, size);
  return content;
}

engine::Object& makeCanvas(engine::Engine& e, std::string name, int sortingOrder, CanvasArea area,
                           engine::Object* parent) {
  engine::Object& obj = e.createObject(std::move(name), parent);
  obj.addComponent<engine::RectTransform>().stretchFull();
  auto& canvas = obj.addComponent<engine::Canvas>();
  canvas.sortingOrder = sortingOrder;
  canvas.fillsWindow = area == CanvasArea::Window;
  return obj;
}

engine::Object& makeElement(engine::Engine& e, std::string name, engine::Object& parent, engine::Vec2 anchor,
                            engine::Vec2 position, engine::Vec2 size) {
  engine::Object& obj = e.createObject(std::move(name), &parent);
  auto& rect = obj.addComponent<engine::RectTransform>();
  rect.setAnchor(anchor);
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return obj;
}

engine::Object& makePanel(engine::Engine& e, std::string name, engine::Object& parent, engine::Color color) {
  engine::Object& obj = e.createObject(std::move(name), &parent);
  obj.addComponent<engine::RectTransform>().stretchFull();
  obj.addComponent<engine::Image>().color = color;
  return obj;
}

engine::Text& makeLabel(engine::Engine& e, std::string name, engine::Object& parent, engine::Vec2 anchor,
                        engine::Vec2 position, engine::Vec2 size, std::string text, float fontSize) {
  engine::Object& obj = makeElement(e, std::move(name), parent, anchor, position, size);
  auto& label = obj.addComponent<engine::Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  return label;
}

engine::Button& makeButton(engine::Engine& e, std::string name, engine::Object& parent, engine::Vec2 anchor,
                           engine::Vec2 position, engine::Vec2 size, std::string label,
                           std::function<void()> onClick) {
  engine::Object& obj = makeElement(e, std::move(name), parent, anchor, position, size);
  obj.addComponent<engine::Image>();
  auto& button = obj.addComponent<engine::Button>();
  if (onClick) button.addListener(std::move(onClick));
  if (!label.empty()) {
    engine::Object& text = e.createObject("Text", &obj);
    text.addComponent<engine::RectTransform>().stretchFull();
    auto& t = text.addComponent<engine::Text>();
    t.text = std::move(label);
    t.fontSize = 32;
  }
  return button;
}

}  // namespace sandtomb::ui
