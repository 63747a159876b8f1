/*
 * Plays a letter on a session and returns the first disagreement found as text, an empty string
 * meaning that the turn checks out. turn() reads the model's state from the game, lets the session
 * play the letter, then compares the outcome with both forms of the model and the pieces and
 * histories with the rules of play. play() wraps it in snapshots of the whole maze, so that a
 * passed turn can be undone and repeated. Since the model starts afresh from the game's state
 * before each letter, a difference in one turn does not carry into the next.
 */
#include "proof/play_checks.h"

#include <sstream>

#include "game/maze/board.h"
#include "game/maze/level_assembly.h"
#include "game/maze/mummy.h"
#include "game/maze/player.h"
#include "game/maze/undo.h"

namespace sandtomb::proof {

namespace {

using solver::Outcome;

const char* nameOf(Outcome o) {
  switch (o) {
    case Outcome::Refused: return "refused";
    case Outcome::Going: return "going";
    case Outcome::Won: return "won";
    case Outcome::Dead: return "dead";
    case Outcome::Stalled: return "stalled";
  }
  return "?";
}

// Every other letter becomes Wait, 'Z' included, so predict() and turn() sort out the undo before
// they come here.
solver::Move moveOf(char letter) {
  switch (letter) {
    case 'U': return solver::Move::Up;
    case 'D': return solver::Move::Down;
    case 'L': return solver::Move::Left;
    case 'R': return solver::Move::Right;
  }
  return solver::Move::Wait;
}

// Exact equality on purpose: a settled piece has to be on the centre itself, not merely close to
// it.
bool onCentre(float v, int index) { return v == board::cellCentre(index); }

// On the grid of cell centres, wherever that is (a lifted mummy walks on
// above the board, and may leave it).
bool onGrid(float v) {
  // Taking off half a cell moves the centres onto whole multiples of the pitch. Were the pitch 10,
  // v = 25 would give off = 20, which 2 * 10 matches, while v = 27 would give 22 against 20. The
  // cast cuts towards zero, which serves negative places too, since only exact multiples compare
  // equal.
  const float off = v - board::kCellPitch / 2.0f;
  return off == static_cast<float>(static_cast<long>(off / board::kCellPitch) * board::kCellPitch);
}

}  // namespace

PlayChecker::PlayChecker(PlaySession& session) : s_(session) {
  // An empty answer means board_ is ready. If it is not, modelled_ stays false, and predict() and
  // turn() must not call modelState(), which indexes the state's mummies by their place in the
  // session.
  modelled_ = solver::prepareBoard(s_.level(), board_).empty();
}

solver::State PlayChecker::modelState() const {
  solver::State st;
  const Player_Script* p = s_.pieces().player;
  const int n = board_.size;
  // Cells are numbered row by row: on a board of size 8, column 3 of row 2 is 2 * 8 + 3 = 19.
  st.explorer = static_cast<std::uint8_t>(p->PlayerPosZ * n + p->PlayerPosX);
  if (board_.hasGate) {
    // The wall flags and the height of the gate object are read separately, so the model sees a
    // state in which the two do not match.
    if (s_.gateClosed()) st.flags |= solver::State::kGateClosed;
    if (s_.pieces().gate && s_.pieces().gate->position().y <= board::kGateOpen) st.flags |= solver::State::kGateLowered;
  }
  for (std::size_t i = 0; i < s_.pieces().mummies.size(); ++i) {
    const Mummy* m = s_.pieces().mummies[i];
    // Height alone tells a removed mummy. Mummy 2 then sets bit 2 (value 4), and its cell keeps
    // the default, whatever its own column and row still say.
    if (m->object().position().y == board::kRemoved)
      st.removed = static_cast<std::uint16_t>(st.removed | 1u << i);
    else
      st.mummy[i] = static_cast<std::uint8_t>(m->EnemyPosZ * n + m->EnemyPosX);
  }
  return solver::normalized(board_, st);
}

// Gathers every misplaced piece into one message instead of stopping at the first; empty when all
// rest where they should.
std::string PlayChecker::restingPlaces() const {
  std::ostringstream out;
  const Player_Script* p = s_.pieces().player;
  const engine::Vec3 e = p->object().position();
  if (!p->isWin) {
    if (!onCentre(e.x, p->PlayerPosX) || !onCentre(e.z, p->PlayerPosZ) || e.y != board::kExplorerRest)
      out << "the explorer rests at (" << e.x << ", " << e.y << ", " << e.z << "), not on the centre of ("
          << p->PlayerPosX << ", " << p->PlayerPosZ << "); ";
    if (p->OnBlock != cellName(p->PlayerPosX, p->PlayerPosZ))
      out << "the explorer's cell is '" << p->OnBlock << "' at (" << p->PlayerPosX << ", " << p->PlayerPosZ << "); ";
  }
  // Whenever it may act, the explorer sees its cell's walls as they stand.
  if (const Block_Script* c = p->blockPos;
      c && (p->isWallUp != c->WallUp || p->isWallDown != c->WallDown || p->isWallLeft != c->WallLeft || p->isWallRight != c->WallRight))
    out << "the explorer's walls are not those of its cell '" << p->OnBlock << "'; ";
  int i = 0;
  for (const Mummy* m : s_.pieces().mummies) {
    const engine::Vec3 q = m->object().position();
    // A mummy out of play is held to the grid only; its column, row and cell name are not
    // compared.
    if (q.y == board::kRemoved) {
      if (!onGrid(q.x) || !onGrid(q.z)) out << "mummy " << i << " out of play at (" << q.x << ", " << q.z << "), off the grid; ";
    } else if (!onCentre(q.x, m->EnemyPosX) || !onCentre(q.z, m->EnemyPosZ) || q.y != board::kMummyRest) {
      out << "mummy " << i << " rests at (" << q.x << ", " << q.y << ", " << q.z << "), not on the centre of ("
          << m->EnemyPosX << ", " << m->EnemyPosZ << "); ";
    } else if (m->OnBlock != cellName(m->EnemyPosX, m->EnemyPosZ)) {
      out << "mummy " << i << "'s cell is '" << m->OnBlock << "' at (" << m->EnemyPosX << ", " << m->EnemyPosZ << "); ";
    }
    ++i;
  }
  if (const engine::Object* g = s_.pieces().gate) {
    const float y = g->position().y;
    if (y != board::kGateClosed && y != board::kGateOpen) out << "the gate rests at height " << y << "; ";
  }
  return out.str();
}

std::string PlayChecker::askModel(char letter, const solver::State& before, bool accepted) const {
  const Player_Script* p = s_.pieces().player;
  Outcome seen = Outcome::Going;
  // The order decides when several hold: a caught explorer counts as Dead even if isWin is set,
  // and a stall is told before a refusal, because a stalled turn may also have left Move
  // unchanged.
  if (p->isDeath) seen = Outcome::Dead;
  else if (p->lossesReported() > 0) return "a loss was reported without isDeath";
  else if (p->isWin) seen = Outcome::Won;
  else if (stalled_) seen = Outcome::Stalled;
  else if (!accepted) seen = Outcome::Refused;

  const solver::Move move = moveOf(letter);
  const solver::TurnResult fast = solver::playTurn(board_, before, move);
  const solver::TurnResult frames = solver::simulateTurnFrames(board_, before, move);
  std::string why;
  if (fast.outcome != seen) why = std::string("the game: ") + nameOf(seen) + ", the model: " + nameOf(fast.outcome);
  else if (frames.outcome != fast.outcome)
    why = std::string("the model fast: ") + nameOf(fast.outcome) + ", frame by frame: " + nameOf(frames.outcome);
  else if (seen == Outcome::Going || seen == Outcome::Won) {
    // States are compared only when play goes on or is won; for a refusal, a loss or a stall the
    // outcome alone has to agree. Both sides pass through normalized(), so that they are compared
    // in one form.
    const solver::State game = modelState();
    if (!(solver::normalized(board_, fast.next) == game)) why = "the model's next state is not the game's";
    else if (!(solver::normalized(board_, frames.next) == game)) why = "the frame-by-frame model's state is not the game's";
  }
  return why;
}

solver::Outcome PlayChecker::predict(char letter) const {
  if (!modelled_ || ended_ || letter == 'Z') return Outcome::Going;
  return solver::playTurn(board_, modelState(), moveOf(letter)).outcome;
}

std::string PlayChecker::turn(char letter) {
  const Player_Script* p = s_.pieces().player;
  if (!p) return "the level has no explorer";
  // Once caught, play goes on by the letter of the rules (a mummy left a
  // turn behind may wake and cut a step short); only the histories are
  // still checked.
  const bool lostBefore = p->isDeath;
  // Settled before the letter is played, because ended_ may change below and the model needs the
  // state from which the turn starts.
  const bool ask = modelled_ && !ended_ && letter != 'Z';
  const solver::State before = ask ? modelState() : solver::State{};
  const int moveBefore = p->Move;
  const PlaySession::Turn t = s_.play(letter);
  ++counts_.turns;
  if (t == PlaySession::Turn::OutOfFrames) return "the session ran out of frames";
  // Must be set before askModel(), which reads it to tell a stall from a refusal.
  stalled_ = t == PlaySession::Turn::Stalled;
  // An undo changes Move as well, by lowering it, and so counts as accepted.
  const bool accepted = p->Move != moveBefore;
  counts_.accepted += accepted;

  std::string why;
  if (ask) {
    ++counts_.modelTurns;
    why = askModel(letter, before, accepted);
  }
  if (why.empty() && !stalled_) {
    std::ostringstream out;
    const ButtonUndo* undo = s_.undo();
    // The starting position is a snapshot too: at move 3 the history holds 4.
    if (undo && undo->MoveNo != p->Move + 1)
      out << "the explorer's history holds " << undo->MoveNo << " snapshots at move " << p->Move << "; ";
    int i = 0;
    for (const Mummy* m : s_.pieces().mummies) {
      // A mummy that has caught the explorer has nothing to decide: its count stays behind.
      if (m->Move != p->Move && !p->isDeath) out << "mummy " << i << " is at move " << m->Move << ", the explorer at " << p->Move << "; ";
      if (m->MoveNo != m->Move + 1) out << "mummy " << i << "'s history holds " << m->MoveNo << " snapshots at move " << m->Move << "; ";
      ++i;
    }
    // lostBefore dates from before the letter, so the turn that catches the explorer still has its
    // resting places checked, and only later ones are let off.
    why = out.str() + (lostBefore ? std::string() : restingPlaces());
  }
  // Comes last so that the deciding turn is itself put to the model. Nothing clears it again: an
  // undo after a win does not bring the model back.
  if (stalled_ || p->isWin || p->isDeath) ended_ = true;
  return why;
}

std::string PlayChecker::play(char letter, bool undoAndReplay) {
  const bool wasGoing = !ended_;
  const MazeState before = s_.state();
  const int moveBefore = s_.pieces().player ? s_.pieces().player->Move : 0;
  if (std::string why = turn(letter); !why.empty()) return why;
  // turn() has already reported a level without an explorer, so the pointer is valid here. Only a
  // step of exactly one is a passed turn worth undoing.
  const bool passed = s_.pieces().player->Move == moveBefore + 1;
  if (!undoAndReplay || !wasGoing || ended_ || letter == 'Z' || !passed) return {};

  // The undo and the replay go through turn() as well, so one such call adds three to
  // counts_.turns.
  ++counts_.replays;
  const MazeState after = s_.state();
  if (std::string why = turn('Z'); !why.empty()) return "undo: " + why;
  const MazeState undone = s_.state();
  using K = FieldKind;
  if (std::string d = undone.firstDifference(before, {K::Kept, K::Gate, K::Scratch}); !d.empty())
    return "undo did not put back " + d;
  // Looks at the gate again, which the check above left out. If a plate stayed flipped, the same
  // move may rightly end differently, so the replay is then not compared with the first result.
  const bool allBack = undone.firstDifference(before, {K::Kept, K::Scratch}).empty();
  if (std::string why = turn(letter); !why.empty()) return "replay: " + why;
  // No kind is ignored here: yaws and scratch fields have to match as well.
  if (allBack)
    if (std::string d = s_.state().firstDifference(after); !d.empty()) return "the same move after an undo differs: " + d;
  return {};
}

}  // namespace sandtomb::proof
