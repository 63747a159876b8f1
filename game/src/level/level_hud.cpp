#include "game/level/level_hud.h"

#include <string>

#include "engine/ui.h"
#include "game/maze/player.h"

namespace sandtomb {

void TurnCounter::start() { player_ = engine().findObjectOfExactType<Player_Script>(); }

int TurnCounter::turns() const { return player_ ? player_->Move : 0; }

void TurnCounter::refresh() {
  // Asked before its own start: the explorer is looked up now.
  if (!player_) player_ = engine().findObjectOfExactType<Player_Script>();
  auto* label = object().getComponent<engine::Text>();
  if (!label) return;
  const int n = turns();
  const std::string parText = par > 0 ? "par " + std::to_string(par) : "";
  std::string text = onWinPanel ? "Solved in " + std::to_string(n) + (n == 1 ? " turn" : " turns") +
                                      (par > 0 ? " (" + parText + ")" : "")
                                : "Turn " + std::to_string(n) + (par > 0 ? " / " + parText : "");
  // Written only when it changes: an unchanged screen needs no new frame.
  if (label->text != text) label->text = std::move(text);
}

}  // namespace sandtomb
