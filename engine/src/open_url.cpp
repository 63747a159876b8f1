/*
 * Starts a program on a link without a shell, so characters such as '&' reach it unchanged. A true
 * result means only that the program was started, not that the link opened.
 */
#include "engine/open_url.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace engine {

int spawnUrlOpener(const std::string& url, const std::string& opener) {
  // A link cannot carry a NUL byte through argv; refuse it rather than cut it.
  if (url.find('\0') != std::string::npos || opener.empty()) return -1;
  std::string program = opener, link = url;
  char* argv[] = {program.data(), link.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  return static_cast<int>(pid);
}

bool openUrlWithSystemOpener(const std::string& url, const std::string& opener) {
  static std::vector<pid_t> started;
  // waitpid gives 0 while a child still runs; finished ones are collected here, so zombies do not
  // pile up.
  std::erase_if(started, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
  const int pid = spawnUrlOpener(url, opener);
  if (pid < 0) return false;
  started.push_back(static_cast<pid_t>(pid));
  return true;
}

}  // namespace engine
