// Where a level's controls and labels go: in the margins around the picture
// of the board, worked out from the window and the camera's view of the
// board, so that nothing covers a cell whatever the window's shape. Upright,
// a phone's board spans its width with the controls in two rows under it
// and the sign over it; on its side, the controls stand either side of it. The
// views show the board turned by 180 degrees, so the direction controls form
// a mirrored cross: each sits on the side of the screen its step moves
// towards (Up below the cross's centre, Left to its right).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/components.h"
#include "engine/engine.h"
#include "engine/text_layout.h"

namespace sandtomb {

// A control or label the layout places: the uniform scale it is drawn at
// when the window leaves room, and its size on the canvas before that scale.
struct ControlPlace {
  const char* name;
  float scale;
  engine::Vec2 size;
};

inline constexpr std::array<ControlPlace, 14> kControlLayout{{
    {"ButtonUp", 1.5f, {96, 96}},
    {"ButtonDown", 1.5f, {96, 96}},
    {"ButtonLeft", 1.5f, {96, 96}},
    {"ButtonRight", 1.5f, {96, 96}},
    {"ButtonStand", 1.5f, {150, 100}},
    {"ButtonUndo", 1.5f, {150, 100}},
    {"ButtonRedo", 1.5f, {150, 100}},
    {"Reset Maze", 1.3f, {240, 80}},
    {"Main Menu", 1.3f, {240, 80}},
    {"ButtonCamera", 1.0f, {200, 100}},
    {"ButtonHint", 1.0f, {150, 100}},
    {"ButtonThreat", 1.0f, {150, 100}},
    {"Pause", 1.0f, {110, 110}},
    // The level sign: its number, the level's title under it (two lines at
    // most) and a line to spare for what the level shows beneath them.
    {"LevelNumber", 1.0f, {420, 70}},
}};
// The room the sign takes with its title and the spare line, before scaling.
inline constexpr engine::Vec2 kSignBlock{420, 200};
// The height of the sign's smallest text, its title, before scaling.
inline constexpr float kSignTitleText = 30;
// The title's box under the number: two lines at that size. A longer title
// is drawn smaller, down to kSignTitleSmallest, then cut short.
inline constexpr engine::Vec2 kSignTitleBox{420, 74};
inline constexpr float kSignTitleSmallest = 30;
// A level played from its own file is named by its title on the number's
// line, in the sign's own box and size.
inline constexpr float kSignNameText = 44;

// How the sign shows a title: under a pyramid level's number, and as the
// name of a level played from its own file.
struct SignTitle {
  engine::FittedText underNumber, asName;
};
SignTitle signTitle(const engine::FontFace& face, std::string_view title);

const ControlPlace* controlPlace(std::string_view name);

// The board as the layout sees it: the world box of its cells and exit slot
// up to the top of the walls, and the camera that looks at it.
struct BoardView {
  engine::Vec3 boxMin, boxMax;
  engine::Vec3 cellsMin, cellsMax;  // the cells alone, where the pieces stand
  engine::Mat3 rotation;
  engine::Vec3 eye;
  float nearPlane = 0.3f;
  friend bool operator==(const BoardView&, const BoardView&) = default;
};
// Null outside a level (no cells or no main camera).
std::optional<BoardView> boardViewOf(const engine::Engine& e);

struct PlacedControl {
  std::string name;
  engine::Rect rect;  // canvas units, scale applied
  engine::Vec2 anchor;  // the window corner it keeps to
};

struct LevelLayout {
  engine::Rect viewport;  // where the board is framed
  engine::Rect board;     // the board's picture, inside the viewport
  float zoom = 1;         // of every control, against its table scale
  std::vector<PlacedControl> controls;
  const PlacedControl* find(std::string_view name) const;
};

// The level's controls are at least this share of the screen's comfortable
// touch target: 44 pixels of 48 at 160 dpi, the least a finger takes, which
// leaves a phone's board the room to span its width.
inline constexpr float kLeastTargetShare = 44.0f / 48.0f;

// The arrangement that leaves the board the largest picture, with the
// controls as large as they can be at no cost to it, and none smaller than
// kLeastTargetShare of the window's comfortable touch target.
LevelLayout layOutLevel(const engine::Screen& screen, const BoardView& view, bool withPause);

// Puts the scene's controls where the layout says (`pause` may be inactive,
// or null) and frames the main camera on the board.
void applyLevelLayout(engine::Engine& e, const LevelLayout& layout, const BoardView& view, engine::Object* pause);

// What the camera shows of each cell and of the exit slot: the bounding box
// of its floor square on the canvas, as the renderer draws it now.
struct CellPicture {
  std::string name;
  engine::Rect rect;
};
std::vector<CellPicture> cellPictures(const engine::Engine& e);

}  // namespace sandtomb
