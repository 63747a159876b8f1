// The level tools' subcommands: solve, gen and check.
#include "command.h"

// Each registrar object passes a subcommand's name, function and help line to its constructor
// during static initialization, so nothing here has to be called by hand.
int runSolve(int argc, char** argv);
int runGen(int argc, char** argv);
int runCheck(int argc, char** argv);

namespace {
sandtomb::cli::CommandRegistrar solve("solve", runSolve, "solve LEVEL              the fewest turns that win a level");
sandtomb::cli::CommandRegistrar gen("gen", runGen, "gen --size N --seed S    generate candidate levels");
sandtomb::cli::CommandRegistrar check("check", runCheck, "check PATH...            check level files and folders");
}  // namespace
