// Subcommands of sandtomb-cli register themselves here, one file each.
#pragma once

#include <string>

namespace sandtomb::cli {

using CommandFn = int (*)(int argc, char** argv);  // argv[0] is the subcommand

struct CommandRegistrar {
  CommandRegistrar(const char* name, CommandFn fn, const char* usage);
};

// Exit statuses shared by the subcommands.
constexpr int kExitOk = 0;
constexpr int kExitBadInput = 1;  // a level or settings file that cannot be used
constexpr int kExitUsage = 2;     // bad arguments

}  // namespace sandtomb::cli
