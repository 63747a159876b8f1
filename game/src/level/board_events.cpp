/*
 * Turns the changing state of the pieces into events that last for one update. start() records how
 * the board stands, and each update() compares the present state with the last one recorded,
 * reports the differences and records again. An undo is recognised first, because the watchers of
 * the explorer and the mummies hold back some events when pieces are being put back. start() has
 * to run before update(), which reports nothing without a player.
 */
#include "game/level/board_events.h"

#include <algorithm>
#include <cmath>

#include "game/maze/board.h"
#include "game/maze/key_plate.h"
#include "game/maze/mummy.h"
#include "game/maze/player.h"

namespace sandtomb {

// The height must match exactly, so a mummy at any other height does not count as resting even
// when it has a cell and is not moving.
bool mummyAtRest(const Mummy& m) {
  return !m.imMoving && m.blockPos && m.object().position().y == board::kMummyRest;
}

// The watches begin with the present state, so a mummy already resting or a gate already moving is
// not reported as news by the first update.
void BoardEvents::start() {
  engine::Engine& e = engine();
  player_ = e.findObjectOfExactType<Player_Script>();
  for (Mummy* m : findMummies(e)) mummies_.push_back({.mummy = m, .restCell = m->blockPos, .resting = mummyAtRest(*m)});
  for (Key_Script* k : e.findObjectsOfExactType<Key_Script>()) plates_.emplace_back(k, k->opendoor || k->closedoor);
  for (engine::Object* o : e.allActiveObjects()) {
    if (o->tag() == "trap") traps_.push_back(o->id());
    if (o->tag() == "blockwin") exit_ = o;
  }
  if (player_) lastMove_ = player_->Move;
}

// Answers for the latest update only, since the next one clears the list.
bool BoardEvents::happened(Kind k) const {
  return std::any_of(events_.begin(), events_.end(), [k](const Event& ev) { return ev.kind == k; });
}

void BoardEvents::update() {
  events_.clear();
  if (!player_) return;
  // A falling move count is the sign of an undo: 7 then 6 is one, 6 then 7 is a move.
  const bool undone = player_->Move < lastMove_;
  lastMove_ = player_->Move;
  if (undone) events_.push_back({Kind::Undone, &player_->object(), nullptr, player_->object().position()});
  watchExplorer(undone);
  watchMummies(undone);
  watchPlates();
}

// Traps are kept by id and looked up afresh, so one that no longer exists is skipped. Needs a
// player.
bool BoardEvents::onTrap() const {
  for (std::uint32_t id : traps_)
    if (engine::Object* t = engine().objectById(id); t && engine().touching(player_->object(), *t)) return true;
  return false;
}

void BoardEvents::watchExplorer(bool undone) {
  engine::Object& self = player_->object();
  const engine::Vec3 p = self.position();
  if (player_->isDeath && !wasLost_) {
    if (onTrap()) {
      events_.push_back({Kind::Trapped, &self, nullptr, p});
    } else {
      // The mummy that reached it: the nearest one in play.
      Mummy* nearest = nullptr;
      float best = 1e30f;
      for (const MummyWatch& w : mummies_) {
        const engine::Vec3 q = w.mummy->object().position();
        const float d = std::hypot(q.x - p.x, q.z - p.z);
        if (q.y != board::kRemoved && d < best) best = d, nearest = w.mummy;
      }
      events_.push_back({Kind::Caught, &self, nearest ? &nearest->object() : nullptr, p});
    }
  }
  // Recorded on every update, so a loss is reported once, and again only after isDeath has been
  // false in between.
  wasLost_ = player_->isDeath;
  // Out through the exit once it stands in the exit's slot.
  if (player_->isWin && !escaped_ && exit_ && !undone) {
    const engine::Vec3 x = exit_->position();
    // The match is exact, so a win is not reported while the explorer is still on its way to the
    // slot.
    if (p.x == x.x && p.z == x.z) {
      escaped_ = true;
      events_.push_back({Kind::Escaped, &self, exit_, p});
    }
  }
}

void BoardEvents::watchMummies(bool undone) {
  std::vector<const void*> arrivals;
  for (MummyWatch& w : mummies_) {
    Mummy& m = *w.mummy;
    const bool removed = m.object().position().y == board::kRemoved;
    if (removed && !w.removed && !undone) {
      // Struck by the nearest two-step mummy.
      const engine::Vec3 at = m.object().position();
      engine::Object* by = nullptr;
      float best = 1e30f;
      for (const MummyWatch& o : mummies_) {
        const engine::Vec3 q = o.mummy->object().position();
        const float d = std::hypot(q.x - at.x, q.z - at.z);
        if (o.mummy->twoStep() && d < best) best = d, by = &o.mummy->object();
      }
      events_.push_back({Kind::Removed, &m.object(), by, at});
    }
    // Recorded during an undo too, so a mummy that is brought back and removed again is reported
    // again.
    w.removed = removed;
    // Undo puts pieces back where they were: no meeting in that.
    if (undone) w.putBack = true;
    const bool resting = mummyAtRest(m);
    // Taken before restCell changes below: on the update a mummy lands, cameFrom is the cell it
    // left, and for one that stayed put it is its own cell.
    w.cameFrom = w.restCell;
    if (resting && !w.resting) {
      const bool arrived = !w.putBack && w.restCell && m.blockPos != w.restCell;
      if (arrived && std::find(arrivals.begin(), arrivals.end(), m.blockPos) == arrivals.end())
        arrivals.push_back(m.blockPos);
      w.putBack = false;
    }
    // Keeps the last cell while the mummy walks, so the landing can be compared with it.
    if (resting) w.restCell = m.blockPos;
    w.resting = resting;
  }
  // Meetings wait for this second pass because they compare mummies with each other, and all must
  // have this update's cells first.
  if (arrivals.empty()) return;
  // Two mummies meet where one arrives at a cell another rests on, unless
  // they came there together (mummies that met move alike from then on).
  for (const void* cell : arrivals) {
    std::vector<const MummyWatch*> here;
    for (const MummyWatch& w : mummies_)
      if (w.resting && w.restCell == cell) here.push_back(&w);
    for (std::size_t i = 0; i < here.size(); ++i)
      for (std::size_t j = i + 1; j < here.size(); ++j)
        if (here[i]->cameFrom != here[j]->cameFrom) {
          engine::Object& a = here[i]->mummy->object();
          events_.push_back({Kind::Met, &a, &here[j]->mummy->object(), a.position()});
          // Ends both loops, so a cell gives at most one meeting per update.
          i = j = here.size();
        }
  }
}

void BoardEvents::watchPlates() {
  const bool atRest = player_->object().position().y == board::kExplorerRest;
  for (auto& [key, wasMoving] : plates_) {
    const bool moving = key->opendoor || key->closedoor;
    // Undo puts gates back as pieces leave plates: the gate moves, no plate is pressed.
    if (moving && !wasMoving && atRest) events_.push_back({Kind::PlatePressed, &key->object(), nullptr, key->object().position()});
    // Recorded even when no event was sent, so a gate that began moving while the explorer was off
    // its rest height is not reported late.
    wasMoving = moving;
  }
}

}  // namespace sandtomb
