// sandtomb-cli gen --size N --seed S [options]: random levels that are worth
// playing, chosen by the solver.
#include <fstream>
#include <ostream>
#include <string>

#include "command.h"
#include "levelfile/level_file.h"
#include "solver/generator.h"

namespace sandtomb::cli {

int genCommand(int argc, char** argv, std::ostream& stdOut, std::ostream& err) {
  solver::GenOptions o;
  bool coffin = false, anyPieces = false;
  std::string title, out, kinds, par, need;
  Args args("gen", "--size 8|10|12 --seed S [options]",
            "Generates random candidate levels and keeps those the solver finds worth playing. Exit status 3 when "
            "none was found.");
  args.number("--size", 8, 12, o.size, "board size: 8, 10 or 12")
      .number("--seed", std::uint64_t{0}, ~std::uint64_t{0}, o.seed, "the seed; the same seed gives the same levels")
      .text("--mummies", "KINDS", kinds, "one digit 1-4 per mummy, e.g. 13 (default none)",
            [](const std::string& k) -> std::optional<std::string> {
              if (k.size() > 12 || k.find_first_not_of("1234") != std::string::npos)
                return "'" + k + "' is not up to 12 digits 1-4";
              return std::nullopt;
            })
      .number("--traps", 0, 20, o.traps, "traps (default 0)")
      .flag("--gate", o.gate, "a gate with key plates")
      .number("--keys", 1, 4, o.keys, "key plates with --gate (default 1)")
      .number("--treasures", 0, 10, o.treasures, "decoration (default 1)")
      .text("--par", "A-B", par, "keep levels whose par lies in A..B")
      .number("--walls", 0, 100, o.wallKeep, "percent of a perfect maze's walls kept (default 35)")
      .text("--need", "IDEA", need, "the solution must use: wait, removal, blocked or gate",
            [](const std::string& n) -> std::optional<std::string> {
              if (n == "wait" || n == "removal" || n == "blocked" || n == "gate") return std::nullopt;
              return "'" + n + "' is not wait, removal, blocked or gate";
            })
      .flag("--allow-greedy", o.allowGreedy, "keep levels that a walk to the exit wins")
      .flag("--any-pieces", anyPieces, "keep levels with pieces that change nothing")
      .number("--count", 1, 10000, o.count, "levels to find (default 1)")
      .number("--tries", 1, 100000000, o.tries, "candidates to try (default 20000)")
      .text("--title", "TEXT", title, "the title written into the level",
            [](const std::string& t) -> std::optional<std::string> {
              // Only what the level loader takes back.
              if (std::string problem = titleProblem(t); !problem.empty()) return "the title " + problem;
              return std::nullopt;
            })
      .flag("--coffin", coffin, "the level holds a coffin (no advert after its win)")
      .text("--out", "FILE", out, "write the (single) level there instead of printing it")
      .number("--max-states", std::uint64_t{1}, std::uint64_t{100000000}, o.maxStates,
              "search limit per candidate (default 2000000)");
  if (auto status = args.parse(argc, argv, stdOut, err)) return *status;
  if (!args.given("--size") || !args.given("--seed")) return args.usageError(err, "--size and --seed are needed");
  if (o.size != 8 && o.size != 10 && o.size != 12) return args.usageError(err, "--size: give 8, 10 or 12");
  o.kinds = kinds;
  o.need = need;
  o.everyPieceMatters = !anyPieces;
  if (!par.empty()) {
    const auto dash = par.find('-');
    long long lo = 0, hi = 0;
    if (dash == std::string::npos || Args::checkWholeNumber(par.substr(0, dash), 1, 100000, lo) ||
        Args::checkWholeNumber(par.substr(dash + 1), lo, 100000, hi))
      return args.usageError(err, "--par: '" + par + "' is not a band A-B of whole numbers, A at most B");
    o.parMin = static_cast<int>(lo);
    o.parMax = static_cast<int>(hi);
  }
  if (!out.empty() && o.count != 1) return args.usageError(err, "--out writes one level; use --count 1");
  solver::GenStats stats;
  std::vector<solver::Generated> found = solver::generate(o, &stats);
  err << "gen: " << stats.candidates << " candidates: " << stats.unwinnable << " unwinnable, " << stats.outOfBand
      << " par out of band, " << stats.greedy << " won by a plain walk, " << stats.idlePiece << " with an idle piece, "
      << stats.missingIdea << " missing the idea; " << found.size() << " kept\n";
  for (solver::Generated& g : found) {
    g.level.title = title;
    g.level.coffin = coffin;
    const std::string text = writeLevel(g.level);
    std::string origin = "# sandtomb-cli gen";
    for (int i = 1; i < argc; ++i) {
      // What made the level, less what the file says itself or where it went.
      const std::string a = argv[i], name = a.substr(0, a.find('='));
      if (name == "--out" || name == "--title") {
        if (name == a) ++i;
        continue;
      }
      if (a == "--coffin") continue;
      origin += " " + a;
    }
    origin += " (candidate " + std::to_string(g.attempt) + ")\n";
    const std::string summary = "size " + std::to_string(g.level.size) + " | pieces " + solver::describePieces(g.level) +
                                " | par " + std::to_string(g.solution.turns()) + " | states " +
                                std::to_string(g.solution.expanded) + " | moves " + g.solution.moves;
    if (out.empty()) {
      stdOut << origin << text << "# " << summary << "\n\n";
    } else {
      std::ofstream f(out, std::ios::binary);
      f << origin << text;
      if (!f) {
        err << "sandtomb-cli gen: cannot write " << out << "\n";
        return kExitBadInput;
      }
      stdOut << out << " | " << summary << "\n";
    }
  }
  return found.empty() ? kExitUnwinnable : kExitOk;
}

}  // namespace sandtomb::cli
