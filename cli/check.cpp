// sandtomb-cli check PATH...: every level loads, can be won, its par is the
// fewest turns that win it, and the game itself wins with those moves.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "command.h"
#include "engine/engine.h"
#include "engine/text_layout.h"
#include "game/level/control_layout.h"
#include "game/scenes/data_root.h"
#include "levelfile/level_file.h"
#include "level_paths.h"
#include "runner/sim_runner.h"
#include "solver/solver.h"

namespace sandtomb::cli {

namespace {

// The value of `"key": ` in a line of the runner's output (keys are unique
// within the explorer's part of a line), or "".
std::string fieldOf(const std::string& line, const std::string& key) {
  const std::string tag = "\"" + key + "\": ";
  const std::size_t at = line.find(tag);
  if (at == std::string::npos) return {};
  const std::size_t from = at + tag.size();
  return line.substr(from, line.find_first_of(",}", from) - from);
}

// Replays the solver's moves through the game itself, with the runner behind
// `sandtomb-cli sim`: an empty string when the explorer wins without being
// caught, otherwise the reason.
std::string replayThroughEngine(const LevelDesc& level, const std::string& moves) {
  engine::Engine e;
  SimOptions options;
  options.moves = moves;
  std::ostringstream out;
  const SimSummary run = runSimulation(e, level, options, out);
  std::string last;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) last = line;
  if (fieldOf(last, "isDeath") != "false") return "the explorer was caught or trapped (isDeath)";
  if (run.hitFrameLimit) return "the frame limit stopped the replay";
  if (run.stalled) return "the explorer's turn did not come back";
  if (fieldOf(last, "isWin") != "true") return "the moves do not reach the exit";
  return {};
}

// What a player would see wrong in a title: letters no font of the game
// draws, and a title too long for the level sign.
std::vector<std::string> titleWarnings(const engine::FontFace& face, const std::string& title) {
  std::vector<std::string> out;
  std::vector<unsigned> told;
  for (unsigned cp : engine::decodeUtf8(title)) {
    if (face.covers(cp) || std::find(told.begin(), told.end(), cp) != told.end()) continue;
    told.push_back(cp);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", cp);
    out.push_back("'" + engine::encodeUtf8(cp) + "' (" + code + ") is in no font of the game: it shows as '?'");
  }
  const SignTitle sign = signTitle(face, title);
  auto shown = [](const engine::FittedText& t) {
    std::string s;
    for (const std::string& line : t.lines) s += (s.empty() ? "" : " / ") + line;
    return s;
  };
  if (sign.underNumber.cut || sign.asName.cut) {
    out.push_back("too long for the level sign: cut short to '" +
                  shown(sign.underNumber.cut ? sign.underNumber : sign.asName) + "'");
  }
  return out;
}

}  // namespace

int checkCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::vector<std::string> paths;
  Args args("check", "PATH...",
            "Checks level files, and the .level files in folders: each loads, can be won, has the fewest turns that "
            "win it as its par, and the game itself wins with those moves. Exit status 0 when all pass, 1 when any "
            "fails or no level was found, 2 for bad arguments. A title with letters no font of the game draws, or "
            "too long for the level sign, is warned about (WARN lines), and passes.");
  args.positionals("level file or folder", 1, static_cast<std::size_t>(-1), paths);
  if (auto status = args.parse(argc, argv, out, err)) return *status;
  const std::vector<std::string> files = expandLevelPaths(paths);
  // Titles are measured in the face the game draws them in, found as the game finds it.
  std::string fontProblem;
  engine::FontFace face;
  const std::string dataRoot =
      findDataRoot({executableDir(), "", "", std::getenv("SANDTOMB_DATA")}, {kFontFile}, fontProblem);
  if (!dataRoot.empty()) face.load(dataRoot + "/" + kFontFile, fontProblem);
  bool toldNoFont = false;
  int failed = 0, warned = 0;
  for (const std::string& f : files) {
    std::string reason;
    const LevelLoad load = loadLevelFile(f);
    if (load && !load.level->title.empty()) {
      if (face.loaded()) {
        const std::vector<std::string> warnings = titleWarnings(face, load.level->title);
        for (const std::string& w : warnings) out << "WARN " << f << ": title: " << w << "\n";
        warned += warnings.empty() ? 0 : 1;
      } else if (!toldNoFont) {
        out << "WARN the titles are not measured: cannot find the game's font: " << fontProblem << "\n";
        toldNoFont = true;
      }
    }
    solver::Board board;
    if (!load) {
      reason = load.error;
    } else if (const std::string why = solver::prepareBoard(*load.level, board); !why.empty()) {
      reason = f + ": " + why;
    } else {
      const solver::Solution s = solver::solve(board);
      if (!s.won) reason = f + ": " + (s.exhausted ? "cannot be won" : "search gave up");
      else if (load.level->par == 0) reason = f + ": no par written (the solver wins in " + std::to_string(s.turns()) + ")";
      else if (load.level->par != s.turns())
        reason = f + ": par is " + std::to_string(load.level->par) + " but the solver wins in " + std::to_string(s.turns());
      else if (const std::string r = replayThroughEngine(*load.level, s.moves); !r.empty())
        reason = f + ": replay through the engine: " + r;
    }
    if (!reason.empty()) {
      ++failed;
      out << "FAIL " << reason << "\n";
    }
  }
  out << "checked " << files.size() << (files.size() == 1 ? " level: " : " levels: ")
      << files.size() - static_cast<std::size_t>(failed) << " passed, " << failed << " failed";
  if (warned) out << "; " << warned << " with warnings";
  out << "\n";
  return failed == 0 && !files.empty() ? kExitOk : kExitBadInput;
}

}  // namespace sandtomb::cli
