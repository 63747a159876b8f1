// The levels the proof plays: the shipped ones, and any number more that
// the generator draws, of every size and mix of pieces.
#pragma once

#include <string>
#include <vector>

#include "levelfile/level_desc.h"
#include "solver/generator.h"

namespace sandtomb::proof {

// Every .level file below `dir` (the shipped set by default), in path order.
std::vector<LevelDesc> shippedLevels(const std::string& dir = {});

// A level of `size` with random walls, mummies, traps, gate and key plates,
// read back through the file format (pieces in reading order, as a level in
// the game); empty walls when it does not load.
LevelDesc drawnLevel(solver::Rng& rng, int size);

}  // namespace sandtomb::proof
