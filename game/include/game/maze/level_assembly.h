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

}  // namespace sandtomb
