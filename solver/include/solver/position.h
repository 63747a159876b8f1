// A level in play at the grain of turns, and what the solver can tell a
// player about it: the first move of a fewest-turn win, whether a win is
// still possible and how many undos lead back to a position where it is,
// and where each mummy would go for each move. All of it is worked out from
// the turn model and the moves played, never from a running game.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "solver/solver.h"
#include "solver/turn_model.h"

namespace sandtomb::solver {

// Undo as the game has it: every piece goes back to where it stood `before`
// the turn that led to `now`. The gate is not recorded: a key plate flips
// once for each piece that the undo takes off it (the explorer then stands
// above its resting height), so a plate that a two-step mummy crossed in the
// undone turn stays flipped. The gate object follows the flips; the
// explorer sees every flip of its own cell.
State undoTurn(const Board& b, const State& now, const State& before);

// The turns played on a level, less those undone, as states of the turn
// model; and the moves undone since the last new move, which redo plays
// again in the order they were played.
class Position {
 public:
  enum class Phase { Playing, Won, Lost, Stalled };

  explicit Position(const Board& b);

  const Board& board() const { return *b_; }
  // Where the pieces stand: after the last turn that went on (a lost turn
  // leaves the pieces where it began, as the loss panel's undo puts them).
  const State& state() const { return states_.back(); }
  Phase phase() const { return phase_; }
  // Turns played less those undone: the explorer's move counter, the
  // winning or losing turn included.
  int turns() const { return static_cast<int>(moves_.size()); }
  // Their moves, as letters of U D L R W.
  const std::string& moves() const { return moves_; }
  // The moves undone since the last new move; the next to play again last.
  const std::string& undone() const { return undone_; }

  // A turn as the game plays it. A refused move changes nothing; a new move
  // other than the next one undone forgets the moves undone.
  Outcome play(Move m);
  // One turn back, as the game's undo takes it, or the loss panel's undo
  // after a loss; false at the start and after a win or a stall.
  bool undo();

  // The state `undos` undos from now would leave, as the game's undo leaves
  // it (a loss counts one undo, back to state()); null past the start.
  std::optional<State> afterUndos(int undos) const;

 private:
  const Board* b_;
  std::vector<State> states_;  // the start, then after each turn that went on
  std::string moves_, undone_;
  std::string undoneBeforeLoss_;  // the loss panel's undo plays the level again without the losing turn
  Phase phase_ = Phase::Playing;
};

// The first move of a fewest-turn win, or how far back a win is possible.
struct Hint {
  enum class Kind {
    Move,     // `move` starts a win of `turns` turns
    Undo,     // no win from here: `undos` undos lead back to a position with one
    NoWin,    // no position back to the start has a win
    Unknown,  // the search gave up at its state limit
    Over,     // the level is won, or stalled
  };
  Kind kind = Kind::Unknown;
  Move move = Move::Wait;
  int turns = 0;
  int undos = 0;
};

// What each mummy would do if the explorer made each move: the outcome of
// that turn and the cells each mummy enters (nothing for a refused move).
struct Threat {
  struct Turn {
    Outcome outcome = Outcome::Refused;
    MummyPaths paths;
  };
  std::array<Turn, 5> moves;  // in Move order
};
Threat threatOf(const Board& b, const State& s);

// Answers about positions of one board, each state searched once: a search
// that finds a win also settles every state on the way to it.
class Advisor {
 public:
  // A search gives up beyond this many states: more than any shipped
  // level's whole graph, and a few tens of milliseconds at most.
  static constexpr std::uint64_t kMaxStates = 400'000;

  explicit Advisor(const Board& b) : b_(b) {}

  // Whether a win is possible from `s`; null when the search gave up.
  std::optional<bool> winnable(const State& s);
  // The fewest undos from the position back to one from which a win is
  // possible: 0 when it is possible now. Null when no position back to the
  // start has one, or a search gave up (`gaveUp` says which).
  std::optional<int> undosToWin(const Position& p, bool* gaveUp = nullptr);
  Hint hint(const Position& p);

  // States whose answer is kept.
  std::size_t known() const { return known_.size(); }

 private:
  struct Answer {
    bool winnable = false;
    Move first = Move::Wait;  // of a fewest-turn win
    int turns = 0;
  };
  static constexpr std::size_t kMaxKnown = 100'000;
  struct StateHash {
    std::size_t operator()(const State& s) const;
  };
  const Answer* answer(const State& s);

  const Board& b_;
  std::unordered_map<State, Answer, StateHash> known_;
};

}  // namespace sandtomb::solver
