// Builds a level's board from its description: cells, walls, exit, traps,
// key plates, gate, treasures, the explorer, the mummies and the controls.
#pragma once

#include "engine/engine.h"
#include "levelfile/level_desc.h"

namespace sandtomb {

void assembleBoard(engine::Engine& e, const LevelDesc& level);

// Name of the cell object in column `col`, row `row`: "Block_<col>_<row>".
std::string cellName(int col, int row);

// Height of the top-view camera for a board of `size` cells a side.
float topViewHeight(int size);

// How far behind its place a camera looking straight down sees from: far
// enough that its picture is nearly square on, so no piece leans off its
// cell (about a twentieth of a cell at the rim of the largest board).
inline constexpr float kTopViewPullBack = 1200.0f;
// The pull-back for a camera at this pitch (degrees down): only a top view has one.
inline float pullBackAtPitch(float pitch) { return pitch == 90.0f ? kTopViewPullBack : 0.0f; }

}  // namespace sandtomb
