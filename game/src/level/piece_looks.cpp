#include "game/level/piece_looks.h"

#include <algorithm>
#include <map>
#include <vector>

#include "game/maze/board.h"
#include "game/maze/mummy.h"
#include "game/maze/player.h"

namespace sandtomb {

namespace {
// The ring comes up from this size over a few frames.
constexpr float kRingStart = 0.5f, kRingGrowth = 0.125f;

// Mummies on one cell: models this much smaller, this far apart.
constexpr float kSharedScale[] = {1.0f, 1.0f, 0.62f, 0.5f, 0.5f};
constexpr float kSharedSpread = 2.5f;

engine::Vec3 intoLocal(const engine::Mat3& r, engine::Vec3 world) {
  // Rotations are orthonormal: the inverse is the transpose.
  return {r.m[0][0] * world.x + r.m[1][0] * world.y + r.m[2][0] * world.z,
          r.m[0][1] * world.x + r.m[1][1] * world.y + r.m[2][1] * world.z,
          r.m[0][2] * world.x + r.m[1][2] * world.y + r.m[2][2] * world.z};
}

// Where the k-th of n models on a cell stands, across the board.
engine::Vec3 spreadOf(std::size_t k, std::size_t n) {
  if (n == 2) return {k == 0 ? -kSharedSpread : kSharedSpread, 0, 0};
  const float col = static_cast<float>(k % 2) * 2 - 1, row = static_cast<float>(k / 2) * 2 - 1;
  return {col * kSharedSpread, 0, row * kSharedSpread};
}
}  // namespace

void PieceLooks::start() { player_ = engine().findObjectOfExactType<Player_Script>(); }

bool PieceLooks::takesMoves(const engine::Engine& e, const Player_Script& p) {
  return p.PlayerTurn && !p.imMoving && !p.isWin && !p.isDeath && e.timeScale() > 0 &&
         p.object().position().y == board::kExplorerRest;
}

void PieceLooks::update() {
  showTurn();
  spreadSharedCells();
}

void PieceLooks::showTurn() {
  if (!player_) return;
  engine::Object* ring = player_->object().findChild("TurnRing");
  if (!ring) return;
  ringGrowth_ = takesMoves(engine(), *player_) ? std::min(1.0f, std::max(kRingStart, ringGrowth_ + kRingGrowth)) : 0;
  ring->setLocalScale({ringGrowth_, ringGrowth_, ringGrowth_});
}

void PieceLooks::spreadSharedCells() {
  const std::vector<Mummy*> mummies = findMummies(engine());
  std::map<std::string, std::vector<Mummy*>> byCell;
  for (Mummy* m : mummies) {
    const float y = m->object().position().y;
    // Only mummies standing at rest on a cell; a removed one is out of sight.
    if (!m->imMoving && !m->OnBlock.empty() && y == board::kMummyRest) byCell[m->OnBlock].push_back(m);
  }
  for (Mummy* m : mummies) {
    engine::Object* model = m->object().findChild("Model");
    if (!model) continue;
    auto it = byCell.find(m->OnBlock);
    const std::vector<Mummy*>* group = it == byCell.end() ? nullptr : &it->second;
    const std::size_t n = group ? std::min<std::size_t>(group->size(), 4) : 1;
    if (n < 2 || std::find(group->begin(), group->end(), m) == group->end()) {
      model->setLocalPosition({});
      model->setLocalScale({1, 1, 1});
      continue;
    }
    const auto k = static_cast<std::size_t>(std::find(group->begin(), group->end(), m) - group->begin());
    model->setLocalPosition(intoLocal(m->object().worldRotation(), spreadOf(k % 4, n)));
    model->setLocalScale({kSharedScale[n], kSharedScale[n], kSharedScale[n]});
  }
}

}  // namespace sandtomb
