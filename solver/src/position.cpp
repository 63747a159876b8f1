// A level in play at the grain of turns, and the answers the solver gives
// about it (solver/position.h).
#include "solver/position.h"

#include <algorithm>
#include <cstring>

namespace sandtomb::solver {

// Starts from the stored earlier state but rebuilds its gate flags from the later one: pieces
// stepping back off plates toggle the gate as it stands in `now`, so the result can differ from
// `before`.
State undoTurn(const Board& b, const State& now, const State& before) {
  State s = before;
  if (!b.hasGate) return s;
  bool closed = now.flags & State::kGateClosed;
  struct Movement {
    bool opening = false, closing = false;
  };
  std::vector<Movement> plates(b.keyCells.size());
  // Contacts end in creation order: plates, then the explorer, then the mummies.
  for (std::size_t k = 0; k < b.keyCells.size(); ++k) {
    const int plate = b.keyCells[k];
    // A plate reacts only when a piece on it in `now` stands elsewhere in `before`; the gate's
    // state just before the toggle decides which way this plate drives it.
    auto leaves = [&](int from, int to) {
      if (from != plate || to == plate) return;
      (closed ? plates[k].opening : plates[k].closing) = true;
      closed = !closed;
    };
    leaves(now.explorer, before.explorer);
    for (int i = 0; i < b.mummies; ++i)
      if (!(now.removed >> i & 1)) leaves(now.mummy[static_cast<std::size_t>(i)], before.mummy[static_cast<std::size_t>(i)]);
  }
  int gateY = (now.flags & State::kGateLowered) ? -10 : 0;
  // Plates take turns moving the gate one step per pass until none is driving. Say it starts
  // closed at 0 with two plates left: the first opens, the second closes. Pass one goes to -1 and
  // back to 0, which ends the closing; the first then carries on alone to -10.
  for (bool moving = true; moving;) {
    moving = false;
    for (Movement& m : plates) {
      if (m.opening) {
        gateY = std::max(gateY - 1, -10);
        m.opening = gateY > -10;
      }
      if (m.closing) {
        gateY = std::min(gateY + 1, 0);
        m.closing = gateY < 0;
      }
      moving |= m.opening || m.closing;
    }
  }
  // Closed comes from the toggles and lowered from the height, so both can be set: the two-plate
  // case above ends closed yet lowered.
  s.flags = static_cast<std::uint8_t>((closed ? State::kGateClosed : 0) | (gateY <= -10 ? State::kGateLowered : 0));
  return normalized(b, s);
}

// ---------------------------------------------------------------------------

Position::Position(const Board& b) : b_(&b), states_{b.start} {}

Outcome Position::play(Move m) {
  if (phase_ != Phase::Playing) return Outcome::Refused;
  const TurnResult r = playTurn(*b_, state(), m);
  if (r.outcome == Outcome::Refused) return r.outcome;
  const char letter = kMoveLetters[static_cast<int>(m)];
  // Saved before the redo list changes, so that undo() can restore it if this turn loses.
  undoneBeforeLoss_ = undone_;
  // Redo presses the next undone move's control: the same move played by
  // hand is that redo too.
  if (!undone_.empty() && undone_.back() == letter)
    undone_.pop_back();
  else
    undone_.clear();
  moves_ += letter;
  // Only a turn that goes on adds a state. After a final turn `moves_` is therefore one letter
  // ahead, and the last state is still the one before that turn.
  switch (r.outcome) {
    case Outcome::Going: states_.push_back(normalized(*b_, r.next)); break;
    case Outcome::Won: phase_ = Phase::Won; break;
    case Outcome::Dead: phase_ = Phase::Lost; break;
    case Outcome::Stalled: phase_ = Phase::Stalled; break;
    case Outcome::Refused: break;
  }
  return r.outcome;
}

bool Position::undo() {
  if (phase_ == Phase::Lost) {
    // The level is played again up to the losing turn: as if it never was.
    moves_.pop_back();
    undone_ = undoneBeforeLoss_;
    phase_ = Phase::Playing;
    return true;
  }
  if (phase_ != Phase::Playing || states_.size() <= 1) return false;
  const State now = states_.back();
  states_.pop_back();
  // The recomputed state replaces the stored one, so the next move or undo starts from the gate as
  // the undo left it.
  states_.back() = undoTurn(*b_, now, states_.back());
  // The latest undone move ends up last: undoing x then y leaves "xy", and play() matches y first.
  undone_ += moves_.back();
  moves_.pop_back();
  return true;
}

std::optional<State> Position::afterUndos(int undos) const {
  if (phase_ == Phase::Lost) --undos;  // the first takes back the losing turn
  State s = state();
  // Chains undoTurn() as repeated undo() calls would, without changing the position. With three
  // stored states two undos reach the first, and a third gives nullopt.
  for (std::size_t at = states_.size() - 1; undos > 0; --undos, --at) {
    if (at == 0) return std::nullopt;
    s = undoTurn(*b_, s, states_[at - 1]);
  }
  return s;
}

// ---------------------------------------------------------------------------

Threat threatOf(const Board& b, const State& s) {
  Threat t;
  for (int m = 0; m < 5; ++m) {
    Threat::Turn& turn = t.moves[static_cast<std::size_t>(m)];
    turn.outcome = traceTurnFrames(b, s, static_cast<Move>(m), turn.paths).outcome;
  }
  return t;
}

// ---------------------------------------------------------------------------

std::size_t Advisor::StateHash::operator()(const State& s) const {
  std::uint64_t w[2];
  std::memcpy(w, &s, sizeof w);
  return static_cast<std::size_t>((w[0] ^ w[1] * 0xC2B2AE3D27D4EB4Full) * 0x9E3779B97F4A7C15ull >> 16);
}

// Null means the search hit its state limit undecided; that is not remembered. The pointer leads
// into `known_`, which a later call may clear, so use it before asking again.
const Advisor::Answer* Advisor::answer(const State& from) {
  const State s = normalized(b_, from);
  if (auto it = known_.find(s); it != known_.end()) return &it->second;
  // Kept within bounds over a long session of one level.
  if (known_.size() > kMaxKnown) known_.clear();
  SolveOptions o;
  o.maxStates = kMaxStates;
  const Solution found = solveCompactly(b_, s, o);
  if (!found.won && !found.exhausted) return nullptr;
  if (!found.won) return &(known_[s] = Answer{});
  // Every state on the way is settled too: the rest of a fewest-turn win is
  // a fewest-turn win from there.
  State at = s;
  const int n = found.turns();
  // A three-turn win stores 3, 2 and 1 turns left along its path, each with its own next move. The
  // winning move is not replayed, as no state follows it.
  for (int i = 0; i < n; ++i) {
    const Move m = static_cast<Move>(std::find(kMoveLetters, kMoveLetters + 5, found.moves[static_cast<std::size_t>(i)]) - kMoveLetters);
    known_[at] = Answer{true, m, n - i};
    if (i + 1 < n) at = normalized(b_, playTurn(b_, at, m).next);
  }
  return &known_[s];
}

std::optional<bool> Advisor::winnable(const State& s) {
  const Answer* a = answer(s);
  if (!a) return std::nullopt;
  return a->winnable;
}

// Tries ever more undos, so the first winnable state gives the smallest count. An undecided state
// ends the search, since a larger count might not be the smallest.
std::optional<int> Advisor::undosToWin(const Position& p, bool* gaveUp) {
  if (gaveUp) *gaveUp = false;
  if (p.phase() == Position::Phase::Won || p.phase() == Position::Phase::Stalled) return std::nullopt;
  for (int undos = p.phase() == Position::Phase::Lost ? 1 : 0;; ++undos) {
    const std::optional<State> s = p.afterUndos(undos);
    if (!s) return std::nullopt;
    const std::optional<bool> w = winnable(*s);
    if (!w) {
      if (gaveUp) *gaveUp = true;
      return std::nullopt;
    }
    if (*w) return undos;
  }
}

Hint Advisor::hint(const Position& p) {
  Hint h;
  if (p.phase() == Position::Phase::Won || p.phase() == Position::Phase::Stalled) {
    h.kind = Hint::Kind::Over;
    return h;
  }
  bool gaveUp = false;
  const std::optional<int> undos = undosToWin(p, &gaveUp);
  if (!undos) {
    h.kind = gaveUp ? Hint::Kind::Unknown : Hint::Kind::NoWin;
  } else if (*undos > 0) {
    h.kind = Hint::Kind::Undo;
    h.undos = *undos;
  } else {
    // Zero undos means winnable() has just settled this very state, so the answer is already
    // stored and not null.
    const Answer* a = answer(p.state());
    h.kind = Hint::Kind::Move;
    h.move = a->first;
    h.turns = a->turns;
  }
  return h;
}

}  // namespace sandtomb::solver
