// Level files named on the command line: a folder stands for every .level
// file below it, in name order.
#pragma once

#include <string>
#include <vector>

namespace sandtomb::cli {

std::vector<std::string> expandLevelPaths(const std::vector<std::string>& paths);

}  // namespace sandtomb::cli
