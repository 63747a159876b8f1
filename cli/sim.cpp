// sandtomb-cli sim LEVEL: plays a level headless from a string of inputs and
// prints the state as JSON Lines.
#include <iostream>

#include "command.h"
#include "level/flow_report.h"
#include "maze/sim_runner.h"

namespace {

int runSim(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const int status = sandtomb::simCommand(argc, argv, std::cout, std::cerr, sandtomb::levelFlowJsonFields);
  std::cout.flush();
  return status;
}

sandtomb::cli::CommandRegistrar reg("sim", runSim, "sim LEVEL [options]      play a level headless (JSON Lines)");

}  // namespace
