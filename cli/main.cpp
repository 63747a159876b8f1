// sandtomb-cli: the headless tools.
#include <unistd.h>

#include <cstring>
#include <iostream>

#include "command.h"
#include "whole_lines.h"

namespace {
void printUsage(std::ostream& out) {
  out << "usage: sandtomb-cli COMMAND [options]   (COMMAND --help for its options)\n\ncommands:\n";
  for (const auto& c : sandtomb::cli::kCommands) {
    std::string name = c.name;
    // Pads the names into a column; resize would also cut a name longer than 8 characters.
    name.resize(8, ' ');
    out << "  " << name << c.summary << "\n";
  }
}
}  // namespace

int main(int argc, char** argv) {
  // Has to come before the first output, as its effect after that is implementation-defined.
  std::ios::sync_with_stdio(false);
  if (argc < 2) {
    printUsage(std::cerr);
    return sandtomb::cli::kExitUsage;
  }
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
    printUsage(std::cout);
    return sandtomb::cli::kExitOk;
  }
  for (const auto& c : sandtomb::cli::kCommands)
    if (!std::strcmp(argv[1], c.name)) {
      // Declared before the stream that writes through it, so it is destroyed after that stream.
      sandtomb::cli::WholeLineOutput lines(STDOUT_FILENO);
      std::ostream out(&lines);
      // Our own messages first send the lines already written.
      std::cerr.tie(&out);
      const int status = c.run(argc - 1, argv + 1, out, std::cerr);
      out.flush();
      // std::cerr outlives `out`, so the tie must go before this scope ends, or a later message
      // would flush a destroyed stream.
      std::cerr.tie(nullptr);
      return status;
    }
  std::cerr << "sandtomb-cli: unknown command '" << argv[1] << "'\n";
  printUsage(std::cerr);
  return sandtomb::cli::kExitUsage;
}
