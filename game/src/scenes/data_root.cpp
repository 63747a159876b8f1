/*
 * Finds the folder with the program's data: a given option comes first, then a non-empty
 * environment value, then a folder worked out from the executable's own path. Only the first
 * source that applies is tried; if a needed file is missing there, the search fails with a message
 * and does not move on to the next.
 */
#include "game/scenes/data_root.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace sandtomb {

std::string prefixDataFolder(const std::string& exeDir) {
  if (exeDir.empty()) return {};
  // bin/ -> share/sandtomb, however deep the bin folder is configured; a
  // program in a build's own folder (BUILD/cli) looks in BUILD/share/sandtomb.
  std::string prefix = exeDir;
  // With a bin folder of "bin", /usr/bin is cut to /usr/ and loses its slash below, while
  // /work/build/cli becomes /work/build/cli/.. instead.
  const std::string bin = SANDTOMB_BIN_SUBDIR;
  if (prefix.size() > bin.size() && prefix.compare(prefix.size() - bin.size(), bin.size(), bin) == 0)
    prefix.resize(prefix.size() - bin.size());
  else
    prefix += "/..";
  if (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  return prefix + "/" SANDTOMB_DATA_SUBDIR;
}

std::string findDataRoot(const DataSearch& search, std::initializer_list<const char*> needs, std::string& problem) {
  std::string folder, from;
  if (!search.option.empty()) {
    folder = search.option;
    from = std::string(" (") + search.optionName + ")";
  } else if (search.envValue && *search.envValue) {
    folder = search.envValue;
    from = " (SANDTOMB_DATA)";
  } else {
    folder = prefixDataFolder(search.exeDir);
    from = " (beside the program)";
    if (folder.empty()) {
      problem = "cannot tell where the program is, so where its data is";
      return {};
    }
  }
  for (const char* file : needs)
    if (!fileExists(folder + "/" + file)) {
      problem = "no " + std::string(file) + " in " + folder + from;
      return {};
    }
  problem.clear();
  return folder;
}

std::string executableDir() {
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so the string below is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  const std::string p(buf, static_cast<std::size_t>(n));
  const auto slash = p.rfind('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool dirExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace sandtomb
