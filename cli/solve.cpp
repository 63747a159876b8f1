// sandtomb-cli solve LEVEL: the fewest turns that win a level.
#include <ostream>
#include <string>
#include <vector>

#include "command.h"
#include "game/input/directions.h"
#include "levelfile/level_file.h"
#include "solver/solver.h"

namespace sandtomb::cli {

// There are three ends after a level has loaded: won (0), proved unwinnable (3), or stopped at the
// state limit (4). A limit that is too low never yields 3.
int solveCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::vector<std::string> path;
  solver::SolveOptions options;
  Args args("solve", "LEVEL [--max-states N]",
            "Prints the fewest turns that win LEVEL: the moves as board letters (as sim --moves takes them) and "
            "as the screen's arrows a player presses (as sim --screen takes them). Exit status 0 when solved, 1 "
            "for a level that cannot be used, 2 for bad arguments, 3 when it cannot be won, 4 when the search gave "
            "up at its state limit.");
  args.positionals("level file", 1, 1, path)
      .number("--max-states", std::uint64_t{1}, std::uint64_t{1'000'000'000}, options.maxStates,
              "give up after N states");
  if (auto status = args.parse(argc, argv, out, err)) return *status;

  const LevelLoad load = loadLevelFile(path[0]);
  if (!load) {
    err << load.error << "\n";
    return kExitBadInput;
  }
  solver::Board board;
  // prepareBoard answers with the reason a level cannot be searched. An empty answer means that
  // board is filled and ready to solve.
  if (const std::string why = solver::prepareBoard(*load.level, board); !why.empty()) {
    err << path[0] << ":1:1: " << why << "\n";
    return kExitBadInput;
  }
  const solver::Solution s = solver::solve(board, options);
  if (s.won) {
    out << "moves " << s.moves << "\nscreen " << screenMoves(s.moves) << "\nturns " << s.turns() << "\nstates "
        << s.expanded << "\n";
    return kExitOk;
  }
  // Finding no win proves something only when the search ran out of states. Otherwise a win may
  // lie beyond the limit, so this test must come before "cannot be won".
  if (!s.exhausted) {
    out << "gave up after " << s.seen << " states\n";
    return kExitIncomplete;
  }
  out << "cannot be won\nstates " << s.expanded << "\n";
  return kExitUnwinnable;
}

}  // namespace sandtomb::cli
