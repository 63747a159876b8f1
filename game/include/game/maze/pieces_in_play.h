// The pieces a driver of turns watches: the explorer, the mummies and the
// gate. A turn has settled when the explorer may act, nothing steps and
// nothing has moved for a few frames: from then on the board stays as it is
// until the next press.
#pragma once

#include <vector>

#include "engine/engine.h"

namespace sandtomb {

class Player_Script;
class Mummy;

// A turn has settled after this many frames in a row with nothing moving.
inline constexpr int kQuietFrames = 3;

struct PiecesInPlay {
  Player_Script* player = nullptr;
  std::vector<Mummy*> mummies;  // creation order, which is the level file's reading order
  engine::Object* gate = nullptr;

  void find(engine::Engine& e);
  bool acceptsInput() const;    // the explorer's turn, standing still
  bool anyoneStepping() const;
  std::vector<float> positions() const;  // every piece and the gate
};

// Counts the frames in a row in which no piece or gate moved.
class QuietCount {
 public:
  // After each frame.
  void frame(const PiecesInPlay& pieces);
  void reset() { quiet_ = 0; }
  int quiet() const { return quiet_; }
  bool settled(const PiecesInPlay& pieces) const;

 private:
  std::vector<float> last_;
  int quiet_ = 0;
};

}  // namespace sandtomb
