// What happened on the board this frame, worked out once for the pieces'
// looks and for the sounds: a turn undone, the explorer caught by a mummy or
// sprung by a trap, a mummy knocked out, two mummies meeting on a cell, a
// key plate pressed, the explorer out through the exit. It only watches.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/engine.h"

namespace sandtomb {

class Key_Script;
class Mummy;
class Player_Script;

class BoardEvents : public engine::Component {
 public:
  // After every piece, plate and the undo control; before the looks (150)
  // and the event sounds (160).
  static constexpr int executionOrder = 140;

  enum class Kind { Undone, Caught, Trapped, Removed, Met, PlatePressed, Escaped };
  struct Event {
    Kind kind;
    engine::Object* piece = nullptr;  // who: the explorer, a mummy, a plate
    engine::Object* other = nullptr;  // the mummy that caught, struck or was met
    engine::Vec3 at{};                // where it happened
  };

  void start() override;
  void update() override;

  const std::vector<Event>& thisFrame() const { return events_; }
  bool happened(Kind k) const;

 private:
  struct MummyWatch {
    Mummy* mummy = nullptr;
    const void* restCell = nullptr;  // the cell it last came to rest on
    const void* cameFrom = nullptr;  // the one before, while it arrives
    bool resting = false;
    bool removed = false;
    bool putBack = false;  // by undo, until it rests again
  };
  void watchExplorer(bool undone);
  void watchMummies(bool undone);
  void watchPlates();
  bool onTrap() const;

  Player_Script* player_ = nullptr;
  engine::Object* exit_ = nullptr;
  std::vector<MummyWatch> mummies_;
  std::vector<std::pair<Key_Script*, bool>> plates_;  // and whether its gate was moving
  std::vector<std::uint32_t> traps_;
  std::vector<Event> events_;
  int lastMove_ = 0;
  bool wasLost_ = false, escaped_ = false;
};

// A mummy stands still on its cell (not walking, not lifted by undo or
// knocked out of play).
bool mummyAtRest(const Mummy& m);

}  // namespace sandtomb
