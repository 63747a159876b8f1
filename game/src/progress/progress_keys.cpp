#include "game/progress/progress_keys.h"

namespace sandtomb::progress {

std::string levelPassedKey(int pyramidNo) { return std::string(kOldProgressKey) + std::to_string(pyramidNo); }

}  // namespace sandtomb::progress
