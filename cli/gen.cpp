// sandtomb-cli gen --size N --seed S [options]: random levels that are worth
// playing, measured and chosen by the level-quality meter.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

#include "command.h"
#include "game/input/directions.h"
#include "levelfile/level_file.h"
#include "solver/generator.h"

namespace sandtomb::cli {

namespace {

// A word as a shell reads it back: quoted when it holds more than plain
// letters, digits and punctuation no shell treats specially.
std::string shellWord(const std::string& word) {
  // An empty word has no character to object to, yet written bare it would vanish from the command
  // line. It is tested apart and comes out as ''.
  if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./=:,+-") ==
                           std::string::npos)
    return word;
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote in the word closes them, adds an
  // escaped quote and opens them again: it's becomes 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

// The options are checked in two rounds. The lambdas below look at one text each during the parse;
// what needs two options together, or a converted value, is settled after it. The search starts
// once both rounds have passed, so a bad argument costs no generating and prints no level.
int genCommand(int argc, char** argv, std::ostream& stdOut, std::ostream& err) {
  solver::GenOptions o;
  bool coffin = false, anyPieces = false, noSoftLocks = false, keepWalls = false;
  std::string title, out, kinds, par, idea, target, minCells;
  Args args("gen", "--size 8|10|12 --seed S [options]",
            "Generates random candidate levels, measures them and keeps the best that pass every filter. The level "
            "is printed ready to load (or written with --out). Exit status 0 when a level was kept, 1 when --out "
            "cannot be written, 2 for bad arguments, 3 when none was found.");
  // The range alone lets 9 and 11 through; the test after the parse turns them down.
  args.number("--size", 8, 12, o.size, "board size: 8, 10 or 12")
      .number("--seed", std::uint64_t{0}, ~std::uint64_t{0}, o.seed, "the seed; the same seed gives the same levels")
      .text("--mummies", "KINDS", kinds, "one digit 1-4 per mummy, e.g. 13 (default none)",
            [](const std::string& k) -> std::optional<std::string> {
              // The number of digits is the number of mummies, so 13 asks for two of different
              // kinds. An empty text passes and means none.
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
      .text("--idea", "IDEA", idea,
            "what the level teaches and so must need: controls (a walk may win), preference, two-step, removal, "
            "meeting, gate or mummy-gate",
            [](const std::string& name) -> std::optional<std::string> {
              // The idea found here is thrown away, as the lambda only tests the name. The same
              // lookup fills o.idea after the parse.
              solver::Idea i;
              if (solver::ideaFromName(name, i)) return std::nullopt;
              return "'" + name + "' is not controls, preference, two-step, removal, meeting, gate or mummy-gate";
            })
      .text("--class", "CLASS", o.ideaClass, "the idea class the solution must have (as stats prints it)",
            [](const std::string& name) -> std::optional<std::string> {
              // The names come from the solver's own list, so a class added there is accepted here
              // without a change.
              for (const std::string& c : solver::ideaClasses())
                if (c == name) return std::nullopt;
              return "'" + name + "' is not an idea class";
            })
      .number("--max-solutions", 1, 1000000, o.maxSolutions, "at most N optimal solutions (default 50)")
      .number("--max-over-walk", 0, 1000, o.maxOverWalk, "the par at most N turns above the shortest walk (default 25)")
      .text("--min-cells", "SHARE", minCells, "the share of the board's cells entered along the solution at least",
            [](const std::string& t) -> std::optional<std::string> {
              char* end = nullptr;
              const double v = std::strtod(t.c_str(), &end);
              // strtod stops at the first character it cannot use, so "0.5x" leaves end on the x
              // and is refused. The range is tested as a negation because comparisons with NaN are
              // false: "nan" would slip through a test for v < 0 || v > 1.
              if (t.empty() || *end || !(v >= 0 && v <= 1)) return "'" + t + "' is not a share from 0 to 1";
              return std::nullopt;
            })
      .flag("--no-soft-locks", noSoftLocks, "no soft lock one move off an optimal path")
      .flag("--any-pieces", anyPieces, "keep levels with pieces that change nothing")
      .text("--target", "D", target, "the player difficulty to come nearest, 0 to 4 (default: the hardest)",
            [](const std::string& t) -> std::optional<std::string> {
              char* end = nullptr;
              const double v = std::strtod(t.c_str(), &end);
              // The upper bound is there to refuse "inf", which strtod reads as a number; the
              // negation refuses "nan".
              if (t.empty() || *end || !(v >= 0 && v < 1e9)) return "'" + t + "' is not a difficulty of 0 or more";
              return std::nullopt;
            })
      .flag("--near-first", o.nearFirst,
            "nearness to --target before walls that change the par (for a level that keeps its place)")
      .number("--best-of", 1, 100000, o.bestOf, "valid candidates to choose from (default 40)")
      .flag("--keep-walls", keepWalls, "do not take away the walls that change nothing")
      .number("--prune-best", 1, 1000, o.pruneCandidates,
              "prune the N best candidates and choose from them again (default 3)")
      .number("--count", 1, 10000, o.count, "levels to keep, the best first (default 1)")
      .number("--tries", 1, 100000000, o.tries, "candidates to try at most (default 20000)")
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
  // given() tells an option that was typed from one left at its default. The value could not: 0 is
  // a seed like any other.
  if (!args.given("--size") || !args.given("--seed")) return args.usageError(err, "--size and --seed are needed");
  if (o.size != 8 && o.size != 10 && o.size != 12) return args.usageError(err, "--size: give 8, 10 or 12");
  o.kinds = kinds;
  // The flags switch things off while the options say what is on, so these three are turned
  // around. Without the flags all three are true.
  o.everyPieceMatters = !anyPieces;
  o.softLockOffPath = !noSoftLocks;
  o.pruneWalls = !keepWalls;
  // The result can be ignored, since the lambda of --idea has already accepted the name. An empty
  // text means that none was given, and o.idea keeps its default.
  if (!idea.empty()) solver::ideaFromName(idea, o.idea);
  // No check of what follows the number is needed here or for --min-cells: their lambdas have
  // refused such texts.
  if (!target.empty()) o.target = std::strtod(target.c_str(), nullptr);
  if (!minCells.empty()) o.minCellsEntered = std::strtod(minCells.c_str(), nullptr);
  if (!par.empty()) {
    const auto dash = par.find('-');
    long long lo = 0, hi = 0;
    // checkWholeNumber gives a value that tests true when there is a problem. The lower limit for
    // B is the A just read, so "12-20" gives 12 and 20, while "20-12" fails because 12 is below
    // 20. The first half must therefore be read first.
    if (dash == std::string::npos || Args::checkWholeNumber(par.substr(0, dash), 1, 100000, lo) ||
        Args::checkWholeNumber(par.substr(dash + 1), lo, 100000, hi))
      return args.usageError(err, "--par: '" + par + "' is not a band A-B of whole numbers, A at most B");
    o.parMin = static_cast<int>(lo);
    o.parMax = static_cast<int>(hi);
  }
  // The loop below opens the file anew for each level, so a second level would overwrite the
  // first.
  if (!out.empty() && o.count != 1) return args.usageError(err, "--out writes one level; use --count 1");

  solver::GenStats stats;
  std::vector<solver::Generated> found = solver::generate(o, &stats);
  // The counts go to err, so that a level printed to the output can be sent straight to a file and
  // loaded.
  err << "gen: " << stats.candidates << " candidates, " << stats.valid << " valid; turned down: " << stats.unknown
      << " unknown (state limit), " << stats.unwinnable << " unwinnable, " << stats.outOfBand << " par out of band, "
      << stats.walkWins << " won by a shortest walk, " << stats.idlePiece << " with an idle piece, " << stats.idleGate
      << " not needing the gate, " << stats.tooManySolutions << " with too many solutions, " << stats.openingShuffle
      << " opening with a shuffle, " << stats.softLock << " with a soft lock off the path, " << stats.missingIdea
      << " not needing the idea, " << stats.slog << " slogs, " << stats.unusedBoard << " leaving the board unused, "
      << stats.otherClass << " of another idea class; " << found.size() << " kept\n";
  bool first = true;
  for (solver::Generated& g : found) {
    // The search knows nothing of the title and the coffin. They are set on the finished level and
    // must be in place before writeLevel is called.
    g.level.title = title;
    g.level.coffin = coffin;
    std::string origin = "# sandtomb-cli gen";
    // Counting starts at 1 because argv[0] is the subcommand's name, which the text already holds.
    for (int i = 1; i < argc; ++i) {
      // The command that makes this level again, less where it went.
      const std::string a = argv[i], name = a.substr(0, a.find('='));
      if (name == "--out") {
        // "--out FILE" is two arguments and "--out=FILE" one. In the first case the argument
        // equals its name, and the extra step passes over the file name as well.
        if (name == a) ++i;
        continue;
      }
      origin += " " + shellWord(a);
    }
    origin += " (candidate " + std::to_string(g.attempt) + ")\n";
    const solver::LevelStats& s = g.stats;
    // A longer text would be cut at 255 characters by snprintf, not written past the buffer.
    char figures[256];
    std::snprintf(figures, sizeof figures, "player %.3f | difficulty %.3f | idea %s | optimal %llu | states %llu | walls pruned %d",
                  s.player.score, s.difficulty, s.idea.c_str(), static_cast<unsigned long long>(s.optimalSolutions),
                  static_cast<unsigned long long>(s.reachable), g.wallsPruned);
    const std::string summary = "size " + std::to_string(g.level.size) + " | pieces " + solver::describePieces(g.level) +
                                " | par " + std::to_string(s.par) + " | " + figures + " | moves " + s.solution +
                                " | screen " + screenMoves(s.solution);
    if (out.empty()) {
      // The figures come first, as a comment of the header, so that a level
      // printed on its own loads as it stands.
      if (!first) stdOut << "\n";
      // origin ends its own line and starts with '#', as the summary does, so both are comments to
      // the loader.
      stdOut << origin << "# " << summary << "\n" << writeLevel(g.level);
    } else {
      // Binary mode keeps the line ends as writeLevel gives them, on Windows too.
      std::ofstream f(out, std::ios::binary);
      f << origin << writeLevel(g.level);
      if (!f) {
        err << "sandtomb-cli gen: cannot write " << out << "\n";
        return kExitBadInput;
      }
      // The file holds the command but not the figures; with --out they are printed here after the
      // file's name.
      stdOut << out << " | " << summary << "\n";
    }
    first = false;
  }
  // An empty result is status 3, so a script can tell "nothing passed the filters" from a bad
  // argument.
  return found.empty() ? kExitUnwinnable : kExitOk;
}

}  // namespace sandtomb::cli
