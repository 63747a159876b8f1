// What the explorer tells the level around it. The maze declares these and
// the level's components implement them, so the rules need nothing above
// them.
#pragma once

namespace sandtomb {

// Hears the outcome of a level (the level controller).
class LevelOutcome {
 public:
  virtual void YouWin() = 0;
  virtual void YouLose() = 0;

 protected:
  ~LevelOutcome() = default;
};

// Plays the sounds of an outcome (the piece sounds).
class OutcomeSounds {
 public:
  virtual void PlayerW() = 0;
  virtual void PlayerD() = 0;

 protected:
  ~OutcomeSounds() = default;
};

// Sounds a press that the rules refuse: a step into a wall, a move outside
// the explorer's turn (the piece sounds).
class ControlSounds {
 public:
  virtual void Refused() = 0;

 protected:
  ~ControlSounds() = default;
};

}  // namespace sandtomb
