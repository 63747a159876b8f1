// sandtomb-cli: the headless runner's subcommands.
#include <cstdio>
#include <cstring>

int runSolve(int argc, char** argv);
int runGen(int argc, char** argv);
int runCheck(int argc, char** argv);

namespace {
int usage() {
  std::fprintf(stderr, "usage: sandtomb-cli solve|gen|check ... (see --help of each)\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const char* cmd = argv[1];
  if (std::strcmp(cmd, "solve") == 0) return runSolve(argc - 1, argv + 1);
  if (std::strcmp(cmd, "gen") == 0) return runGen(argc - 1, argv + 1);
  if (std::strcmp(cmd, "check") == 0) return runCheck(argc - 1, argv + 1);
  return usage();
}
