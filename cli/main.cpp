// sandtomb-cli: the headless tools. Each subcommand lives in its own file.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "command.h"

namespace sandtomb::cli {
namespace {
struct Entry {
  CommandFn fn;
  std::string usage;
};
std::map<std::string, Entry>& table() {
  static std::map<std::string, Entry> t;
  return t;
}
}  // namespace

CommandRegistrar::CommandRegistrar(const char* name, CommandFn fn, const char* usage) { table()[name] = {fn, usage}; }

}  // namespace sandtomb::cli

namespace {
void printUsage(std::FILE* out) {
  std::fprintf(out, "usage: sandtomb-cli COMMAND [options]\n\ncommands:\n");
  for (auto& [name, e] : sandtomb::cli::table()) std::fprintf(out, "  %s\n", e.usage.c_str());
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    printUsage(stderr);
    return sandtomb::cli::kExitUsage;
  }
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
    printUsage(stdout);
    return 0;
  }
  auto it = sandtomb::cli::table().find(argv[1]);
  if (it == sandtomb::cli::table().end()) {
    std::fprintf(stderr, "sandtomb-cli: unknown command '%s'\n", argv[1]);
    printUsage(stderr);
    return sandtomb::cli::kExitUsage;
  }
  return it->second.fn(argc - 1, argv + 1);
}
