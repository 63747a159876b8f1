#include "maze/level_assembly.h"

namespace sandtomb {

void assembleBoard(engine::Engine&, const LevelDesc&) {}  // placeholder until maze play lands

}  // namespace sandtomb
