// The controls whose presses make a level run what it is: the moves, the
// stand, undo and the camera's view. Undoing a loss loads the level afresh
// and plays their presses again up to the losing turn; presses of any other
// control (pause, the menus, the outcome panels) are not played again.
#pragma once

namespace sandtomb {

// Derived from by such a control's component, as the explorer's turn
// controls derive from TurnControl; found with getComponent.
class ReplayedControl {
 protected:
  ~ReplayedControl() = default;
};

}  // namespace sandtomb
