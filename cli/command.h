// The subcommands of sandtomb-cli, one file each. Each takes its arguments
// (argv[0] is its own name) and the streams to write to, and returns the
// exit status.
#pragma once

#include <iosfwd>

#include "args.h"

namespace sandtomb::cli {

using CommandFn = int (*)(int argc, char** argv, std::ostream& out, std::ostream& err);

int simCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
int runCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
int solveCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
int checkCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
int genCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
int statsCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

struct Command {
  const char* name;
  CommandFn run;
  const char* summary;
};

inline constexpr Command kCommands[] = {
    {"sim", simCommand, "play a level headless from a string of moves (JSON Lines)"},
    {"run", runCommand, "play the whole game headless from a script of steps (JSON Lines)"},
    {"solve", solveCommand, "the fewest turns that win a level"},
    {"check", checkCommand, "check level files and folders: they load, win and have their par"},
    {"gen", genCommand, "generate candidate levels"},
    {"stats", statsCommand, "the level-quality meter's figures (--table, --summary)"},
};

}  // namespace sandtomb::cli
