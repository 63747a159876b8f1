/*
 * Finds the player, the mummies and the gate, and tells when the board has come to rest. find must
 * run before the queries; without a player, input is never accepted, so settled stays false.
 * QuietCount compares each frame's positions with those of the frame before.
 */
#include "game/maze/pieces_in_play.h"

#include "game/maze/mummy.h"
#include "game/maze/player.h"

namespace sandtomb {

void PiecesInPlay::find(engine::Engine& e) {
  player = e.findObjectOfExactType<Player_Script>();
  mummies = findMummies(e);
  gate = e.find("LockDoor");
}

bool PiecesInPlay::acceptsInput() const { return player && player->PlayerTurn && !player->imMoving; }

bool PiecesInPlay::anyoneStepping() const {
  if (player && player->imMoving) return true;
  for (const Mummy* m : mummies)
    if (m->imMoving) return true;
  return false;
}

std::vector<float> PiecesInPlay::positions() const {
  std::vector<float> v;
  auto add = [&](const engine::Object& o) {
    const engine::Vec3 p = o.position();
    v.insert(v.end(), {p.x, p.y, p.z});
  };
  if (player) add(player->object());
  for (const Mummy* m : mummies) add(m->object());
  if (gate) add(*gate);
  return v;
}

void QuietCount::frame(const PiecesInPlay& pieces) {
  std::vector<float> now = pieces.positions();
  // Exact comparison: the slightest shift, or a piece gained or lost, starts the count again from
  // 0.
  quiet_ = now == last_ ? quiet_ + 1 : 0;
  last_ = std::move(now);
}

bool QuietCount::settled(const PiecesInPlay& pieces) const {
  return pieces.acceptsInput() && !pieces.anyoneStepping() && quiet_ >= kQuietFrames;
}

}  // namespace sandtomb
