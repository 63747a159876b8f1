// Driving a level's turns without a window: the move letters (each presses
// the control game/input/directions.h gives it) and one move from waiting
// for the explorer's turn to a settled board. The sim runner and the game script of the headless runner both
// play moves through this.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "game/input/directions.h"
#include "game/maze/pieces_in_play.h"

namespace sandtomb {

// Frames allowed for a turn to settle, or for the explorer's turn to come
// back before an input.
inline constexpr int kSettleLimit = 600;

// How move letters name the four directions: as the board does (U is the
// board's Up, the control "ButtonUp") or as the screen does (U is the Up
// arrow, which steps towards the top of the screen: the board's Down).
enum class MoveLetters { Board, Screen };

// Upper-cases the letters, drops spaces and writes them as board letters;
// false (with `problem` naming the first bad character) when a letter is not
// an input of the mode ('.' is one in frame mode only).
bool normalizeMoves(std::string_view text, bool raw, MoveLetters letters, std::string& out, std::string& problem);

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
