// sandtomb: the desktop game.
#include <cstdio>
#include <string>
#include <vector>

#include "desktop_game.h"
#include "options.h"

// The exit status is 2 for bad options, 1 when the game cannot start, 0 after help or version, and
// otherwise the game's own.
int main(int argc, char** argv) {
  using namespace sandtomb::frontend;
  // Skips argv[0], the program's name.
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto opts = parseOptions(args, error);
  if (!opts) {
    std::fprintf(stderr, "sandtomb: %s\n", error.c_str());
    return 2;
  }
  if (opts->help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  if (opts->version) {
    std::printf("sandtomb %s\n", SANDTOMB_VERSION);
    return 0;
  }
  DesktopGame game(*opts);
  if (!game.start(error)) {
    std::fprintf(stderr, "sandtomb: %s\n", error.c_str());
    return 1;
  }
  while (game.frame()) {
  }
  return game.exitCode();
}
