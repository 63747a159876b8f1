// The turn model against the frame-by-frame game. Random levels of every
// size with random pieces are played with random inputs through the same
// runner as `sandtomb-cli sim`; after every input the model's state (both
// the fast path and the frame replay) must be the game's: every piece's
// cell, every removal, the gate, the move count, win and loss. Undo is
// pressed in the game; the model takes it by going back to the state
// before the turn undone.
//
// SANDTOMB_SOAK=N plays N random levels instead of the normal count;
// SANDTOMB_SOAK_SEED=S starts the sequence of levels elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "crowded_level.h"
#include "engine/engine.h"
#include "game/assist/play_assists.h"
#include "levelfile/level_file.h"
#include "proof/levels.h"
#include "runner/sim_runner.h"
#include "sim_trace.h"
#include "solver/generator.h"
#include "solver/position.h"
#include "solver/solver.h"
#include "solver/turn_model.h"

namespace sandtomb::solver {
namespace {

using test::Json;

// What the model says one input does.
enum class Expected { Refused, Going, Won, Dead, Stalled, Undone, NothingToUndo };

const char* nameOf(Expected e) {
  switch (e) {
    case Expected::Refused: return "refused";
    case Expected::Going: return "going";
    case Expected::Won: return "won";
    case Expected::Dead: return "dead";
    case Expected::Stalled: return "stalled";
    case Expected::Undone: return "undone";
    case Expected::NothingToUndo: return "nothing to undo";
  }
  return "?";
}

Expected expectedOf(Outcome o) {
  switch (o) {
    case Outcome::Refused: return Expected::Refused;
    case Outcome::Going: return Expected::Going;
    case Outcome::Won: return Expected::Won;
    case Outcome::Dead: return Expected::Dead;
    case Outcome::Stalled: return Expected::Stalled;
  }
  return Expected::Going;
}

bool ends(Expected e) { return e == Expected::Won || e == Expected::Dead || e == Expected::Stalled; }

Move moveOf(char letter) {
  switch (letter) {
    case 'U': return Move::Up;
    case 'D': return Move::Down;
    case 'L': return Move::Left;
    case 'R': return Move::Right;
  }
  return Move::Wait;
}

std::string cellText(const Board& b, int cell) {
  std::ostringstream out;
  out << '(' << b.col(cell) << ',' << b.row(cell) << ')';
  return out.str();
}

std::string describe(const Board& b, const State& s) {
  std::ostringstream out;
  out << "explorer " << cellText(b, s.explorer) << ", gate flags " << int(s.flags) << ", mummies";
  for (int i = 0; i < b.mummies; ++i)
    out << ' ' << ((s.removed >> i & 1) ? std::string("removed") : cellText(b, s.mummy[static_cast<std::size_t>(i)]));
  return out.str();
}

// The first difference between a model state and a line of the game, or "".
std::string stateDifference(const Board& b, const State& s, const Json& line, Expected e, int moves) {
  std::ostringstream out;
  const Json& p = line["player"];
  const int col = b.col(s.explorer), row = b.row(s.explorer);
  if (p["col"].integer() != col || p["row"].integer() != row)
    out << "explorer on (" << p["col"].integer() << "," << p["row"].integer() << "), model " << cellText(b, s.explorer) << "; ";
  if (e != Expected::Won && (p["x"].number() != col * 10 + 5 || p["z"].number() != row * 10 + 5 || p["y"].number() != 3))
    out << "explorer at (" << p["x"].number() << "," << p["y"].number() << "," << p["z"].number() << ") off its cell's centre; ";
  if (p["Move"].integer() != moves) out << "explorer Move " << p["Move"].integer() << ", model " << moves << "; ";
  const std::vector<Json>& ms = line["mummies"].array();
  if (static_cast<int>(ms.size()) != b.mummies) return "the game has " + std::to_string(ms.size()) + " mummies";
  for (int i = 0; i < b.mummies; ++i) {
    const Json& m = ms[static_cast<std::size_t>(i)];
    const bool removed = s.removed >> i & 1;
    const bool lifted = m["y"].number() == 100;
    if (removed != lifted) {
      out << "mummy " << i << (lifted ? " removed in the game only" : " removed in the model only") << "; ";
      continue;
    }
    if (removed) continue;
    const int cell = s.mummy[static_cast<std::size_t>(i)];
    if (m["col"].integer() != b.col(cell) || m["row"].integer() != b.row(cell))
      out << "mummy " << i << " on (" << m["col"].integer() << "," << m["row"].integer() << "), model " << cellText(b, cell) << "; ";
    else if (m["x"].number() != b.col(cell) * 10 + 5 || m["z"].number() != b.row(cell) * 10 + 5 || m["y"].number() != 0)
      out << "mummy " << i << " at (" << m["x"].number() << "," << m["y"].number() << "," << m["z"].number() << ") not at rest; ";
  }
  if (b.hasGate) {
    const Json& g = line["gate"];
    const bool closed = s.flags & State::kGateClosed, lowered = s.flags & State::kGateLowered;
    if (g["open"].boolean() == closed) out << "gate " << (closed ? "open" : "closed") << " in the game only; ";
    if (g["y"].number() != (lowered ? -10 : 0)) out << "gate object at " << g["y"].number() << ", model " << (lowered ? -10 : 0) << "; ";
  }
  return out.str();
}

// The first difference between what the model expects of an input and the
// game's line for it, or "".
std::string difference(const Board& b, Expected e, const State& s, int moves, const Json& line) {
  const Json& p = line["player"];
  const bool accepted = !line["accepted"].isNull() && line["accepted"].boolean();
  const bool isWin = p["isWin"].boolean(), isDeath = p["isDeath"].boolean();
  const int lost = line["outcome"]["lost"].integer();
  const bool turnBack = p["PlayerTurn"].boolean() && !p["imMoving"].boolean();
  std::string seen;
  if (isDeath) seen = "dead";
  else if (lost > 0) seen = "a loss reported without isDeath";
  else if (isWin) seen = "won";
  else if (line["stalled"].boolean() || !turnBack) seen = "stalled";
  else if (!accepted) seen = "refused";
  else seen = "going";
  const char* want = nameOf(e);
  switch (e) {
    case Expected::Undone: want = "going"; break;
    case Expected::NothingToUndo: want = "refused"; break;
    default: break;
  }
  if (seen != want) return std::string("the game: ") + seen + ", the model: " + nameOf(e);
  if (e == Expected::Dead || e == Expected::Stalled) return {};
  return stateDifference(b, s, line, e, moves);
}

// ---------------------------------------------------------------------------
// Random levels and inputs.

LevelDesc randomDiffLevel(Rng& rng) {
  GenOptions o;
  static constexpr int sizes[3] = {8, 10, 12};
  o.size = sizes[rng.below(3)];
  o.wallKeep = rng.below(90);
  const int mummies = rng.below(6);
  for (int i = 0; i < mummies; ++i) o.kinds += static_cast<char>('1' + rng.below(4));
  o.traps = rng.below(4);
  o.gate = rng.chance(60);
  o.keys = 1 + rng.below(3);
  o.treasures = rng.below(2);
  LevelDesc l = randomLevel(o, rng);
  if (rng.chance(50)) crowd(l, rng);
  // Through the file format: the order of pieces is then the reading order
  // the game's scenes use, and a failure prints a drawing to keep.
  LevelLoad back = parseLevel(writeLevel(l), "random.level");
  if (!back) return {};
  return *back.level;
}

char randomLetter(Rng& rng) {
  const int r = rng.below(100);
  if (r < 8) return 'Z';
  if (r < 20) return 'W';
  return "UDLR"[rng.below(4)];
}

// What the random inputs reached, printed so that a soak shows its coverage.
struct Coverage {
  long levels = 0, inputs = 0, refused = 0, undone = 0, won = 0, dead = 0, removals = 0, gateFlips = 0, frameReplays = 0;
};
Coverage coverage;

// Inputs for a level and what the model expects of each.
struct Script {
  std::string letters;
  std::vector<Expected> expected;
  std::vector<State> states;  // the model's state after each input
  std::vector<int> moves;     // the explorer's move count after each input
  std::string frameReplay;    // where the frame-by-frame model disagrees with the fast path
};

// Plays one letter on the model; false once the level has ended.
bool playLetter(const Board& b, char letter, std::vector<State>& stack, Script& sc) {
  Expected e;
  if (letter == 'Z') {
    e = stack.size() > 1 ? Expected::Undone : Expected::NothingToUndo;
    if (stack.size() > 1) {
      const State now = stack.back();
      stack.pop_back();
      stack.back() = undoTurn(b, now, stack.back());
    }
  } else {
    const Move m = moveOf(letter);
    const TurnResult fast = playTurn(b, stack.back(), m);
    const TurnResult slow = simulateTurnFrames(b, stack.back(), m);
    e = expectedOf(fast.outcome);
    coverage.removals += fast.removal;
    coverage.frameReplays += fast.slow;
    if (e == Expected::Going && ((fast.next.flags ^ stack.back().flags) & State::kGateClosed)) ++coverage.gateFlips;
    const bool sameState = fast.outcome == Outcome::Refused || fast.outcome == Outcome::Dead ||
                           fast.outcome == Outcome::Stalled || normalized(b, fast.next) == normalized(b, slow.next);
    if (sc.frameReplay.empty() && (fast.outcome != slow.outcome || !sameState))
      sc.frameReplay = "input " + std::to_string(sc.letters.size() + 1) + ": fast path " + nameOf(e) +
                       ", frame replay " + nameOf(expectedOf(slow.outcome)) + " (" + describe(b, fast.next) + " against " +
                       describe(b, slow.next) + ")";
    if (e != Expected::Refused) stack.push_back(normalized(b, fast.next));
  }
  ++coverage.inputs;
  coverage.refused += e == Expected::Refused;
  coverage.undone += e == Expected::Undone;
  coverage.won += e == Expected::Won;
  coverage.dead += e == Expected::Dead;
  sc.letters += letter;
  sc.expected.push_back(e);
  sc.states.push_back(stack.back());
  sc.moves.push_back(static_cast<int>(stack.size()) - 1);
  return !ends(e);
}

// A random letter; a careful player tries a few before one that the model
// says loses, so that its games last longer.
char pickLetter(const Board& b, const State& s, bool careful, Rng& rng) {
  char c = randomLetter(rng);
  for (int tries = 0; careful && c != 'Z' && tries < 4; ++tries) {
    if (playTurn(b, s, moveOf(c)).outcome != Outcome::Dead) break;
    c = randomLetter(rng);
  }
  return c;
}

Script randomScript(const Board& b, Rng& rng) {
  Script sc;
  std::vector<State> stack{b.start};
  const bool careful = rng.chance(50);
  std::string plan;
  if (rng.chance(30)) {
    // Towards a win: the solver's answer, with detours that are taken back.
    SolveOptions so;
    so.maxStates = 200'000;
    const Solution s = solve(b, so);
    if (s.won) plan = s.moves;
  }
  const int length = 10 + rng.below(70);
  std::size_t next = 0;
  while (static_cast<int>(sc.letters.size()) < length) {
    if (!plan.empty() && next < plan.size()) {
      if (rng.chance(10)) {  // a detour, undone again
        if (!playLetter(b, pickLetter(b, stack.back(), careful, rng), stack, sc)) break;
        const Expected e = sc.expected.back();
        if (e == Expected::Going && !playLetter(b, 'Z', stack, sc)) break;
        if (e == Expected::Undone && next > 0) --next;  // a planned turn was taken back: play it again
        continue;
      }
      if (!playLetter(b, plan[next++], stack, sc)) break;
      continue;
    }
    if (!playLetter(b, pickLetter(b, stack.back(), careful, rng), stack, sc)) break;
  }
  return sc;
}

// Plays the script in the game; the lines of the run (the start first).
std::vector<Json> playInGame(const LevelDesc& level, const std::string& letters) {
  engine::Engine e;
  SimOptions o;
  o.moves = letters;
  o.maxFrames = 1'000'000;
  std::ostringstream out;
  runSimulation(e, level, o, out);
  return test::parseLines(out.str());
}

Script scriptOf(const Board& b, std::string_view letters) {
  Script sc;
  std::vector<State> stack{b.start};
  for (char c : letters)
    if (!playLetter(b, c, stack, sc)) break;
  return sc;
}

// The first disagreement between the model and the game on a script, or "".
std::string checkScript(const LevelDesc& level, const Board& b, const Script& sc) {
  const std::vector<Json> lines = playInGame(level, sc.letters);
  std::string why;
  if (lines.size() != sc.letters.size() + 1) {
    why = "the game printed " + std::to_string(lines.size()) + " lines for " + std::to_string(sc.letters.size()) + " inputs";
  } else {
    why = stateDifference(b, b.start, lines[0], Expected::Going, 0);
    if (!why.empty()) why = "at the start: " + why;
    for (std::size_t k = 0; k < sc.letters.size() && why.empty(); ++k) {
      why = difference(b, sc.expected[k], sc.states[k], sc.moves[k], lines[k + 1]);
      if (!why.empty()) why = "input " + std::to_string(k + 1) + " '" + sc.letters[k] + "': " + why;
    }
  }
  if (why.empty() && !sc.frameReplay.empty()) why = sc.frameReplay;
  if (why.empty()) return {};
  return why + "\nmoves " + sc.letters + "\n" + writeLevel(level);
}

std::string checkRandomLevel(const LevelDesc& level, Rng& rng) {
  Board b;
  if (!prepareBoard(level, b).empty()) return {};
  return checkScript(level, b, randomScript(b, rng));
}

long envCount(const char* name, long fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return end && *end == 0 && n > 0 ? n : fallback;
}

// Half the levels are crowded onto a small patch, whose pieces meet on
// almost every turn and whose careful players last long: each costs about
// ten open ones. Longer trials: SANDTOMB_SOAK=N.
#ifdef SANDTOMB_DIFF_FEWER_LEVELS
constexpr long kNormalLevels = 300;
#else
constexpr long kNormalLevels = 2000;
#endif

// A kind-1 mummy that steps onto the key plate on its first turn, and the
// gate, open at the start, on the side of the explorer's cell away from the
// exit. The kind 3 in the corner, walled in, hands the turn back on the
// third frame of a turn, before the kind 1 reaches the plate.
const char* kGateBesideTheExplorer =
    "+-+-+-+-+-+-+-+-+\n"
    "|. . . . . . . 3|\n"
    "+ + + + + + + +-+\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + +g+\n"
    "|. . . 1 K . . E|\n"
    "+-+-+-+-+-+-+-+X+\n";

// The drawing with the gate drawn as `gate`, with or without the kind 3.
std::string gateBesideTheExplorer(char gate, bool walledInTwoStep) {
  std::string drawing = kGateBesideTheExplorer;
  std::replace(drawing.begin(), drawing.end(), 'g', gate);
  if (!walledInTwoStep) std::replace(drawing.begin(), drawing.end(), '3', '.');
  return drawing;
}

// The smallest boards on which the model and the game once disagreed.
struct Reproducer {
  const char* what;
  std::string drawing;
  const char* moves;
};

const Reproducer kReproducers[] = {
    {"a one-step mummy lifted after its own step is still lifted when the next turn is undone, "
     "so it is not lifted again on its key plate (which would flip the gate)",
     "+-+-+-+-+-+-+-+-+\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . 3 1 K|. E|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + +G+ + +\n"
     "|. . . . . . . .|\n"
     "+-+-+-+-+-+-+-+X+\n",
     "WWZ"},
    {"undo leaves a key plate flipped when a two-step mummy stepped onto it and off again in the undone turn",
     "+-+-+-+-+-+-+-+-+\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . 3 K . . E|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + +G+ + +\n"
     "|. . . . . . . .|\n"
     "+-+-+-+-+-+-+-+X+\n",
     "WZ"},
    {"a gate that a mummy closes after the explorer's last step stops the explorer at once "
     "(it sees its cell's walls as they stand whenever it may act)",
     gateBesideTheExplorer('g', false), "WDU"},
    {"a gate that a mummy opens after the explorer's last step lets the explorer through at once",
     gateBesideTheExplorer('G', false), "WD"},
    {"a gate that a mummy closes after a two-step mummy handed the turn back still stops the explorer "
     "(the explorer sees a key plate flip its cell's walls)",
     gateBesideTheExplorer('g', true), "WDU"},
    {"the exit wins even when a two-step mummy then walks onto the explorer's last cell",
     "+-+-+-+-+-+-+-+-+\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . 3 . E|\n"
     "+-+-+-+-+-+-+-+X+\n",
     "U"},
    {"the exit wins even when a one-step mummy then walks onto the explorer's last cell",
     "+-+-+-+-+-+-+-+-+\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . . .|\n"
     "+ + + + + + + + +\n"
     "|. . . . . . 1 E|\n"
     "+-+-+-+-+-+-+-+X+\n",
     "U"},
};

// Plays every reproducer's moves through `check`, which says what differs.
void checkReproducers(std::string (*check)(const LevelDesc&, const Board&, const Script&)) {
  for (const Reproducer& r : kReproducers) {
    LevelLoad load = parseLevel(r.drawing, "reproducer.level");
    ASSERT_TRUE(load) << load.error;
    Board b;
    ASSERT_EQ(prepareBoard(*load.level, b), "");
    const std::string why = check(*load.level, b, scriptOf(b, r.moves));
    EXPECT_TRUE(why.empty()) << r.what << ": " << why;
  }
}

TEST(TurnModelAgainstGame, DrawnReproducers) { checkReproducers(checkScript); }

TEST(TurnModelAgainstGame, RandomLevelsAndInputs) {
  const long levels = envCount("SANDTOMB_SOAK", kNormalLevels);
  const auto seed = static_cast<std::uint64_t>(envCount("SANDTOMB_SOAK_SEED", 1));
  int failures = 0;
  for (long i = 0; i < levels && failures < 5; ++i) {
    Rng rng(seed * 1'000'003u + static_cast<std::uint64_t>(i));
    const LevelDesc level = randomDiffLevel(rng);
    if (level.walls.empty()) {
      ADD_FAILURE() << "a random level did not survive the file format";
      continue;
    }
    ++coverage.levels;
    const std::string why = checkRandomLevel(level, rng);
    if (!why.empty()) {
      ++failures;
      ADD_FAILURE() << "random level " << i << " (seed " << seed << "): " << why;
    }
  }
  const Coverage& c = coverage;
  std::printf("%ld levels, %ld inputs: %ld refused, %ld undone, %ld won, %ld lost, %ld removals, %ld gate flips, "
              "%ld turns replayed frame by frame\n",
              c.levels, c.inputs, c.refused, c.undone, c.won, c.dead, c.removals, c.gateFlips, c.frameReplays);
}

// What the game keeps beside play for its assists: the level's start and
// the moves it saw accepted and undone, played on the model. After every
// input it must be where the game's pieces are; the first difference, or "".
std::string keptPositionDifference(const LevelDesc& level, const Board& b, const Script& sc) {
  engine::Engine e;
  SimOptions o;
  o.moves = sc.letters;
  o.maxFrames = 1'000'000;
  o.extraFields = [](JsonWriter& j, const engine::Engine& eng) {
    const PlayAssists* assists = eng.findObjectOfExactType<PlayAssists>();
    const Position* p = assists ? assists->position() : nullptr;
    j.key("position");
    if (!p) {
      j.null();
      return;
    }
    const State& s = p->state();
    j.beginObject().field("explorer", int{s.explorer}).field("flags", int{s.flags}).field("removed", int{s.removed});
    j.key("mummies").beginArray();
    for (std::uint8_t m : s.mummy) j.value(int{m});
    j.endArray().field("turns", p->turns()).field("lost", p->phase() == Position::Phase::Lost);
    j.field("won", p->phase() == Position::Phase::Won).endObject();
  };
  std::ostringstream out;
  runSimulation(e, level, o, out);
  const std::vector<Json> lines = test::parseLines(out.str());
  if (lines.size() != sc.letters.size() + 1) return "the game printed " + std::to_string(lines.size()) + " lines";
  for (std::size_t k = 0; k < sc.letters.size(); ++k) {
    const Json& line = lines[k + 1];
    const Json& kept = line["position"];
    const std::string where = "input " + std::to_string(k + 1) + " of " + sc.letters + ": ";
    if (kept.isNull()) return where + "the game lost track";
    State s;
    s.explorer = static_cast<std::uint8_t>(kept["explorer"].integer());
    s.flags = static_cast<std::uint8_t>(kept["flags"].integer());
    s.removed = static_cast<std::uint16_t>(kept["removed"].integer());
    for (std::size_t i = 0; i < s.mummy.size(); ++i)
      s.mummy[i] = static_cast<std::uint8_t>(kept["mummies"].array()[i].integer());
    const Expected e = sc.expected[k];
    if (kept["turns"].integer() != line["player"]["Move"].integer()) return where + "turns differ from the explorer's Move";
    if (kept["lost"].boolean() != (e == Expected::Dead) || kept["won"].boolean() != (e == Expected::Won))
      return where + "the end of the level differs";
    if (e == Expected::Dead || e == Expected::Won) break;
    if (std::string why = stateDifference(b, s, line, Expected::Going, kept["turns"].integer()); !why.empty())
      return where + why;
  }
  return {};
}

TEST(TurnModelAgainstGame, ThePositionTheGameKeepsIsWhereItsPiecesAre) {
  // Random play with undos on every shipped level,
  Rng rng(24);
  const std::vector<LevelDesc> levels = proof::shippedLevels();
  ASSERT_FALSE(levels.empty());
  long undos = 0;
  for (std::size_t n = 0; n < levels.size(); ++n) {
    Board b;
    ASSERT_EQ(prepareBoard(levels[n], b), "");
    const Script sc = randomScript(b, rng);
    undos += std::count(sc.expected.begin(), sc.expected.end(), Expected::Undone);
    const std::string why = keptPositionDifference(levels[n], b, sc);
    EXPECT_TRUE(why.empty()) << "level " << n + 1 << ", " << why;
  }
  EXPECT_GT(undos, 100) << "the play undoes often";
  // and the boards on which undo once left the gate otherwise than the model did.
  checkReproducers(keptPositionDifference);
}

}  // namespace
}  // namespace sandtomb::solver
