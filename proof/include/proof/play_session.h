// A level in play without a window, driven by move letters through the same
// controls and turn driver as `sandtomb-cli sim`, and the state of its maze
// as one list of named values: what the fuzzers, the soak and the golden
// replays look at.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "levelfile/level_desc.h"
#include "runner/turn_driver.h"

namespace sandtomb {
class Block_Script;
class ButtonUndo;
class Key_Script;
}  // namespace sandtomb

namespace sandtomb::proof {

// Which fields of the maze a comparison looks at.
enum class FieldKind : std::uint8_t {
  Rules,    // what the rules restore on undo: places, cells, counters, turn flags
  Kept,     // what undo leaves as it is: yaws and turn flags (PlayerTurn1, EnemyTurn)
  Gate,     // wall flags, the gate object and the key plates (undo may leave a gate flipped)
  Scratch,  // a mummy's wall copies and step flags, refreshed before each use
};

struct Field {
  const char* piece;  // "explorer", "mummy", "gate", "plate", "cell", "undo"
  int index;          // which mummy, plate or cell; 0 otherwise
  const char* name;
  FieldKind kind;
  double value;
};

// Every field of the maze that play can change, in a fixed order.
struct MazeState {
  std::vector<Field> fields;

  // FNV-1a over every value's bits, in order.
  std::uint64_t hash() const;
  // The first field that differs, skipping the kinds in `ignore`, as
  // "mummy 1 y: 3 against 0", or "" when none does.
  std::string firstDifference(const MazeState& other, std::initializer_list<FieldKind> ignore = {}) const;
  // The value of a field, or NaN.
  double value(const char* piece, int index, const char* name) const;
};

class PlaySession {
 public:
  // Builds the level's scene (from a copy of `level`) and runs its first
  // frame. `afterFrame` is called after every frame, the first included.
  explicit PlaySession(const LevelDesc& level, std::function<void(PlaySession&)> afterFrame = {});

  enum class Turn { Settled, Stalled, OutOfFrames };
  // One letter of U D L R W Z, as `sim` plays it: waits for the explorer's
  // turn, presses and releases the control, lets the turn settle.
  Turn play(char letter);

  MazeState state() const;
  // Every letter played so far, in order: `sandtomb-cli sim --moves` replays them.
  const std::string& played() const { return played_; }
  const LevelDesc& level() const { return level_; }
  engine::Engine& engine() { return e_; }
  const PiecesInPlay& pieces() const { return pieces_; }
  ButtonUndo* undo() const { return undo_; }
  std::uint64_t frames() const { return e_.frameCount(); }
  // The gate's wall flags are set (false without a gate).
  bool gateClosed() const;

  // From the next frame on, frames are refused: the letter being played
  // ends at once (as OutOfFrames).
  void stop() { stopped_ = true; }

  // Frames a session may run in all, so that nothing runs away.
  static constexpr std::uint64_t kMaxFrames = 5'000'000;

 private:
  bool frame(char input);

  LevelDesc level_;
  engine::Engine e_;
  PiecesInPlay pieces_;
  ButtonUndo* undo_ = nullptr;
  std::vector<Key_Script*> plates_;
  // The cells whose walls a key plate flips, and their names.
  std::vector<Block_Script*> cells_;
  std::function<void(PlaySession&)> afterFrame_;
  std::string played_;
  bool stopped_ = false;
  TurnDriver driver_;
};

}  // namespace sandtomb::proof
