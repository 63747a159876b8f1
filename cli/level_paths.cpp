/*
 * Flattens command-line paths into a list of files: folders are searched recursively, and other
 * paths, missing ones included, pass through for whoever opens them.
 */
#include "level_paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace sandtomb::cli {

std::vector<std::string> expandLevelPaths(const std::vector<std::string>& paths) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    const fs::path p = path;
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      std::vector<std::string> found;
      for (fs::recursive_directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".level") found.push_back(it->path().string());
      // Directory iteration has no fixed order. Sorting per folder makes runs repeatable and keeps
      // the arguments' order.
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else {
      files.push_back(p.string());
    }
  }
  return files;
}

}  // namespace sandtomb::cli
