#include "data_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "engine/settings.h"
#include "game/progress/progress_keys.h"

namespace sandtomb::frontend {

std::string dataFolder(const std::string& dataDirOption) {
  return dataDirOption.empty() ? engine::defaultDataDir() : dataDirOption;
}

std::string settingsPath(const std::string& dataDirOption) { return dataFolder(dataDirOption) + "/settings.txt"; }

std::unique_ptr<engine::SettingsStore> openSettingsIn(const std::string& folder) {
  if (folder.empty()) {
    std::fprintf(stderr,
                 "sandtomb: no home folder (HOME is not an absolute path, and the password database gives none); "
                 "progress is kept only until the game is closed\n");
    return std::make_unique<engine::MemorySettingsStore>("no home folder");
  }
  if (!engine::makeDirectories(folder))
    std::fprintf(stderr, "sandtomb: cannot create %s; progress will not be kept\n", folder.c_str());
  return std::make_unique<engine::FileSettingsStore>(folder + "/settings.txt", progress::settingsFileOptions());
}

std::vector<std::string> dataRootCandidates(const std::string& exeDir, const std::string& assetsOption,
                                            const char* envOverride) {
  std::vector<std::string> out;
  if (!assetsOption.empty()) out.push_back(assetsOption);
  if (envOverride && *envOverride) out.push_back(envOverride);
  if (!exeDir.empty()) {
    // bin/ -> share/sandtomb, however deep the bin folder is configured.
    std::string prefix = exeDir;
    std::string bin = SANDTOMB_BIN_SUBDIR;
    if (prefix.size() > bin.size() && prefix.compare(prefix.size() - bin.size(), bin.size(), bin) == 0)
      prefix.resize(prefix.size() - bin.size());
    else
      prefix += "/..";
    if (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    out.push_back(prefix + "/" SANDTOMB_DATA_SUBDIR);
  }
  out.push_back(SANDTOMB_BUILD_DATA_DIR);
  return out;
}

std::string findDataRoot(const std::vector<std::string>& candidates) {
  for (auto& c : candidates)
    if (fileExists(c + "/assets/fonts/DejaVuSans.ttf")) return c;
  return {};
}

std::string executableDir() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string p(buf, static_cast<std::size_t>(n));
  auto slash = p.rfind('/');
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

}  // namespace sandtomb::frontend
