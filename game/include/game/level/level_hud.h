// The turn counter: the turns taken against the level's par, on the level
// sign ("Turn 7 / par 12") and on the win panel.
#pragma once

#include "engine/engine.h"

namespace sandtomb {

class Player_Script;

class TurnCounter : public engine::Component {
 public:
  int par = 0;              // 0: the level has none
  bool onWinPanel = false;  // says how the level was won

  void start() override;
  void update() override { refresh(); }
  // Writes the count as it stands now (a panel about to show asks for it).
  void refresh();
  // Turns taken so far, less those undone.
  int turns() const;

 private:
  Player_Script* player_ = nullptr;
};

}  // namespace sandtomb
