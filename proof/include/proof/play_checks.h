// The invariants of play, checked after every settled turn of a session:
//  - the explorer's and every mummy's move counters are equal (until the
//    explorer is caught: the mummy on its cell then has nothing to decide);
//  - every history holds its counter plus one snapshots;
//  - pieces at rest stand on their cells' centres at their resting heights
//    (a mummy out of play at height 100 on the grid of centres; the explorer
//    anywhere once it has gone through the exit), the gate at 0 or -10,
//    until the turn after the explorer is caught;
//  - an undo puts back every piece, counter and flag (the gate excepted: a
//    key plate that a two-step mummy crossed stays flipped), and when it has
//    put back everything, the same move again gives the same state;
//  - the turn model, fast and frame by frame, agrees with the game on the
//    outcome and the state of every turn until the level ends.
#pragma once

#include <string>

#include "proof/play_session.h"
#include "solver/turn_model.h"

namespace sandtomb::proof {

class PlayChecker {
 public:
  explicit PlayChecker(PlaySession& session);

  // Plays one letter and checks the turn; with `undoAndReplay`, a turn that
  // passed is then undone and played again, and both are checked too.
  // Returns "" or what went wrong.
  std::string play(char letter, bool undoAndReplay = false);

  // What the model says a letter would do now (Going when it cannot say).
  solver::Outcome predict(char letter) const;

  // Won, lost or stalled: the model is no longer asked.
  bool ended() const { return ended_; }
  // The explorer's turn never came back: nothing more can be played.
  bool stalled() const { return stalled_; }
  // The model could not take the level (more mummies than it holds).
  bool modelled() const { return modelled_; }

  struct Counts {
    long long turns = 0;        // letters played to a settled board (or a stall)
    long long accepted = 0;     // of which a turn passed or was undone
    long long replays = 0;      // undo-and-replay pairs checked
    long long modelTurns = 0;   // turns the model was asked about
  };
  const Counts& counts() const { return counts_; }

 private:
  std::string turn(char letter);
  std::string restingPlaces() const;
  solver::State modelState() const;
  std::string askModel(char letter, const solver::State& before, bool accepted) const;

  PlaySession& s_;
  solver::Board board_;
  bool modelled_ = false;
  bool ended_ = false;
  bool stalled_ = false;
  Counts counts_;
};

}  // namespace sandtomb::proof
