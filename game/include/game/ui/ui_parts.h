// Small builders for interface elements, shared by the level overlays, the
// world map and the settings scene.
#pragma once

#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/ui.h"

namespace sandtomb::ui {

// Drawing orders of the layers over the board and the menus.
inline constexpr int kTipsLayer = 30;      // the "How to play" panel
inline constexpr int kSettingsLayer = 40;  // the volume settings, over the pause panel

// What a canvas covers: the 1920 by 1080 box, centred and scaled to the
// window, or the whole window, whatever its shape.
enum class CanvasArea { Box, Window };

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

// A button with a centred label child named "Text".
engine::Button& makeButton(engine::Engine& e, std::string name, engine::Object& parent, engine::Vec2 anchor,
                           engine::Vec2 position, engine::Vec2 size, std::string label,
                           std::function<void()> onClick = {});

}  // namespace sandtomb::ui
