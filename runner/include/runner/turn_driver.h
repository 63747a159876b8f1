// Driving a level's turns without a window: the move letters (each presses
// the control game/input/directions.h gives it), the pieces a driver
// watches, and one move from waiting for the explorer's turn to a settled
// board. The sim runner and the game script of the headless runner both
// play moves through this.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "game/input/directions.h"

namespace sandtomb {

class Player_Script;
class Mummy;

// Frames allowed for a turn to settle, or for the explorer's turn to come
// back before an input.
inline constexpr int kSettleLimit = 600;
// A turn has settled after this many frames in a row with nothing moving.
inline constexpr int kQuietFrames = 3;

// How move letters name the four directions: as the board does (U is the
// board's Up, the control "ButtonUp") or as the screen does (U is the Up
// arrow, which steps towards the top of the screen: the board's Down).
enum class MoveLetters { Board, Screen };

// Upper-cases the letters, drops spaces and writes them as board letters;
// false (with `problem` naming the first bad character) when a letter is not
// an input of the mode ('.' is one in frame mode only).
bool normalizeMoves(std::string_view text, bool raw, MoveLetters letters, std::string& out, std::string& problem);

struct PiecesInPlay {
  Player_Script* player = nullptr;
  std::vector<Mummy*> mummies;  // creation order, which is the level file's reading order
  engine::Object* gate = nullptr;

  void find(engine::Engine& e);
  bool acceptsInput() const;    // the explorer's turn, standing still
  bool anyoneStepping() const;
  std::vector<float> positions() const;  // every piece and the gate
};

class TurnDriver {
 public:
  // Runs one frame with `input` the letter pressed on it (0 for none);
  // false stops the run.
  using Advance = std::function<bool(char input)>;
  enum class Result { Settled, Stalled, Stopped };

  TurnDriver(const PiecesInPlay& pieces, Advance advance) : pieces_(pieces), advance_(std::move(advance)) {}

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
  std::vector<float> last_;
  int quiet_ = 0;
};

}  // namespace sandtomb
