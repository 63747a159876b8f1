// Driving a level's turns without a window: the control each move letter
// presses and one move from waiting for the explorer's turn to a settled
// board. The sim runner and the game script of
// the headless runner both play moves through this.
#pragma once

#include <functional>
#include <vector>

#include "engine/engine.h"
#include "game/maze/pieces_in_play.h"

namespace sandtomb {

// Frames allowed for a turn to settle, or for the explorer's turn to come
// back before an input.
inline constexpr int kSettleLimit = 600;

// "ButtonUp" for 'U', ... "ButtonStand" for 'W', "ButtonUndo" for 'Z'; null
// for anything else.
const char* moveControlName(char letter);

class TurnDriver {
 public:
  // Runs one frame with `input` the letter pressed on it (0 for none);
  // false stops the run.
  using Advance = std::function<bool(char input)>;
  enum class Result { Settled, Stalled, Stopped };

  // Hands a press or release to a control; the engine's own by default.
  using Deliver = std::function<void(engine::Object& control, bool press)>;

  TurnDriver(const PiecesInPlay& pieces, Advance advance, Deliver deliver = {})
      : pieces_(pieces), advance_(std::move(advance)), deliver_(std::move(deliver)) {}

  // One frame, counting the quiet ones.
  bool frame(char input = 0);
  // The explorer's turn is back, nothing steps and nothing has moved lately.
  bool settled() const;
  // Waits for the explorer's turn, presses `control` (if any) on the next
  // frame, releases it on the frame after, and lets the turn settle.
  Result playMove(engine::Engine& e, char letter, engine::Object* control);
  // Frames until settled, counting `spent` frames as already used.
  Result settle(int spent);

 private:
  const PiecesInPlay& pieces_;
  Advance advance_;
  Deliver deliver_;
  QuietCount quiet_;
};

}  // namespace sandtomb
