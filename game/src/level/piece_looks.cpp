#include "game/level/piece_looks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/components.h"
#include "game/level/board_events.h"
#include "game/maze/board.h"
#include "game/maze/mummy.h"
#include "game/maze/player.h"
#include "game/ui/motion.h"

namespace sandtomb {

namespace {
using engine::Vec3;
constexpr float kPi = std::numbers::pi_v<float>;

// The ring comes up from this size over a few frames.
constexpr float kRingStart = 0.5f, kRingGrowth = 0.125f;

// Mummies on one cell: models this much smaller, this far apart (two stand
// corner to corner, so that each keeps most of its outline).
constexpr float kSharedScale[] = {1.0f, 1.0f, 0.62f, 0.5f, 0.5f};
constexpr float kSharedSpread = 1.9f, kSharedSpreadOfMany = 2.4f;
// How quickly a model settles into its place on a shared cell.
constexpr float kSettleSeconds = 0.05f;

// The part of a catch that is the mummy's lunge; the explorer falls after.
constexpr float kLunge = 0.15f / PieceLooks::kCatchSeconds;

// How far from the explorer a mummy that caught it is shown.
constexpr float kCatchDistance = 7.0f;

// The turns remembered for undo's glide; an older one is undone in place.
constexpr std::size_t kTurnsKept = 200;

constexpr int kGrains = 48;
constexpr float kGrainFall = 60.0f;  // units a second, a second

Vec3 intoLocal(const engine::Mat3& r, Vec3 world) {
  // Rotations are orthonormal: the inverse is the transpose.
  return {r.m[0][0] * world.x + r.m[1][0] * world.y + r.m[2][0] * world.z,
          r.m[0][1] * world.x + r.m[1][1] * world.y + r.m[2][1] * world.z,
          r.m[0][2] * world.x + r.m[1][2] * world.y + r.m[2][2] * world.z};
}

// Where the k-th of n models on a cell stands, across the board.
Vec3 spreadOf(std::size_t k, std::size_t n) {
  if (n == 2) return k == 0 ? Vec3{kSharedSpread, 0, -kSharedSpread} : Vec3{-kSharedSpread, 0, kSharedSpread};
  const float col = static_cast<float>(k % 2) * 2 - 1, row = static_cast<float>(k / 2) * 2 - 1;
  return {col * kSharedSpreadOfMany, 0, row * kSharedSpreadOfMany};
}

// Pieces stand on whole units, and on a cell's middle at 5 past a multiple of 10.
bool atCellCentre(Vec3 p) {
  const int x = static_cast<int>(p.x), z = static_cast<int>(p.z);
  constexpr int pitch = board::kCellPitch;
  return static_cast<float>(x) == p.x && static_cast<float>(z) == p.z && x >= 0 && z >= 0 && x % pitch == pitch / 2 &&
         z % pitch == pitch / 2;
}

Vec3 flat(Vec3 p) { return {p.x, 0, p.z}; }

float lengthOf(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A point along a path of straight pieces, a fraction `f` of its length in.
Vec3 along(const std::vector<Vec3>& path, float f) {
  float total = 0;
  for (std::size_t i = 1; i < path.size(); ++i) total += lengthOf(path[i] - path[i - 1]);
  if (total <= 0) return path.back();
  float left = f * total;
  for (std::size_t i = 1; i < path.size(); ++i) {
    const float piece = lengthOf(path[i] - path[i - 1]);
    if (left <= piece && piece > 0) return path[i - 1] + (path[i] - path[i - 1]) * (left / piece);
    left -= piece;
  }
  return path.back();
}

// A scatter that looks random and is the same on every run.
float scatter(int i, int salt) {
  std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u ^ static_cast<std::uint32_t>(salt) * 40503u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

// Each event's colour of grains.
constexpr engine::Color kSand{0.66f, 0.46f, 0.24f, 1}, kDust{0.74f, 0.68f, 0.55f, 1}, kGold{1.0f, 0.80f, 0.22f, 1};
constexpr engine::Color kPlateGlow{1.0f, 0.95f, 0.6f, 1}, kPlateGold{0.98f, 0.80f, 0.20f, 1};
}  // namespace

float PieceLooks::Motion::progress(double now) const {
  if (seconds <= 0) return 1;
  return clamp01(static_cast<float>((now - start) / seconds));
}

void PieceLooks::start() {
  engine::Engine& e = engine();
  player_ = e.findObjectOfExactType<Player_Script>();
  events_ = e.findObjectOfExactType<BoardEvents>();
  if (player_) {
    Look explorer;
    explorer.piece = &player_->object();
    for (const char* name : {"Player_Idle", "Player_Walking"})
      if (engine::Object* m = explorer.piece->findChild(name)) explorer.models.push_back(m);
    looks_.push_back(std::move(explorer));
  }
  for (Mummy* m : findMummies(e)) {
    Look look;
    look.piece = &m->object();
    look.mummy = m;
    if (engine::Object* model = look.piece->findChild("Model")) look.models.push_back(model);
    looks_.push_back(std::move(look));
  }
  for (engine::Object* o : e.allActiveObjects())
    if (engine::Object* model = o->name() == "Key" ? o->findChild("PlateModel") : nullptr)
      plates_.push_back({o, Plate{model, o->findChild("PlateGlow"), -1}});
}

bool PieceLooks::takesMoves(const engine::Engine& e, const Player_Script& p) {
  return p.PlayerTurn && !p.imMoving && !p.isWin && !p.isDeath && e.timeScale() > 0 &&
         p.object().position().y == board::kExplorerRest;
}

bool PieceLooks::outcomePlayedOut() const { return outcomeAt_ && engine().time() >= outcomeEnds_; }

bool PieceLooks::animating() const {
  const double now = engine().time();
  for (const Look& l : looks_)
    if (l.motion.kind != Motion::Kind::None && l.motion.progress(now) < 1) return true;
  for (const auto& [key, p] : plates_)
    if (p.start >= 0) return true;
  return std::any_of(grains_.begin(), grains_.end(), [](const Grain& g) { return g.start >= 0; });
}

// Frames of zero seconds are never seen (a loss taken back is played again
// in them): what happens there shows at once, as with reduced motion.
bool PieceLooks::instant() const {
  return reduced_ || (engine().deltaTime() == 0 && engine().timeScale() > 0);
}

void PieceLooks::update() {
  reduced_ = reducedMotion(engine());
  showTurn();
  if (events_) follow(*events_);
  recordPaths();
  placeSharedCells();
  const double now = engine().time();
  for (Look& look : looks_) {
    pose(look, now);
    look.wasOut = look.mummy && look.piece->position().y == board::kRemoved;
  }
  animatePlates(now);
  animateGrains(now);
}

void PieceLooks::showTurn() {
  if (!player_) return;
  engine::Object* ring = player_->object().findChild("TurnRing");
  if (!ring) return;
  const float was = ringGrowth_;
  ringGrowth_ = takesMoves(engine(), *player_) ? std::min(1.0f, std::max(kRingStart, ringGrowth_ + kRingGrowth)) : 0;
  if (instant() && ringGrowth_ > 0) ringGrowth_ = 1;
  if (ringGrowth_ != was || ring->localScale().x != ringGrowth_) ring->setLocalScale({ringGrowth_, ringGrowth_, ringGrowth_});
}

PieceLooks::Look* PieceLooks::lookOf(const engine::Object* piece) {
  for (Look& l : looks_)
    if (l.piece == piece) return &l;
  return nullptr;
}

void PieceLooks::play(Look& look, Motion m) {
  m.start = engine().time();
  if (instant()) m.seconds = 0;
  look.motion = std::move(m);
}

void PieceLooks::follow(const BoardEvents& events) {
  using K = BoardEvents::Kind;
  const double now = engine().time();
  auto outcome = [&](Vec3 at, float seconds) {
    outcomeAt_ = at;
    outcomeEnds_ = now + (instant() ? 0.0 : seconds);
  };
  for (const BoardEvents::Event& ev : events.thisFrame()) {
    Look* look = lookOf(ev.piece);
    switch (ev.kind) {
      case K::Undone:
        glideBack();
        break;
      case K::Caught: {
        Look* mummy = lookOf(ev.other);
        Vec3 toward{0, 0, 1};
        const Vec3 from = flat(ev.at), to = mummy ? flat(mummy->piece->position()) : from;
        if (lengthOf(to - from) > 0) toward = (to - from) * (1 / lengthOf(to - from));
        if (look)
          play(*look, {.kind = Motion::Kind::Fall, .seconds = kCatchSeconds, .toward = toward, .hold = from, .keeps = true});
        // The mummy is held at the edge of the explorer's cell, so that both are seen.
        const Vec3 edge = from + toward * kCatchDistance;
        if (mummy)
          play(*mummy, {.kind = Motion::Kind::Lunge, .seconds = kCatchSeconds, .toward = toward * -1, .hold = edge, .keeps = true});
        // Both are in the picture: the explorer fallen back, the mummy at the edge.
        outcome(from + toward * 1.5f, kCatchSeconds);
        break;
      }
      case K::Trapped: {
        const Vec3 cell = player_ && player_->blockPos ? player_->blockPos->centre(0) : flat(ev.at);
        if (look) play(*look, {.kind = Motion::Kind::Sink, .seconds = kTrapSeconds, .keeps = true});
        burst(cell, kSand, 16, 14, kTrapSeconds);
        outcome(cell, kTrapSeconds);
        break;
      }
      case K::Removed:
        if (look) {
          // Knocked away from the mummy that struck it.
          Vec3 away{0, 0, 1};
          const Vec3 by = ev.other ? flat(ev.other->position()) : flat(ev.at);
          if (lengthOf(flat(ev.at) - by) > 0) away = (flat(ev.at) - by) * (1 / lengthOf(flat(ev.at) - by));
          play(*look, {.kind = Motion::Kind::Crumble, .seconds = kRemovalSeconds, .toward = away, .hold = flat(ev.at), .keeps = true});
          if (open_) {
            const std::size_t i = static_cast<std::size_t>(look - looks_.data());
            if (i < open_->paths.size()) open_->paths[i].push_back(flat(ev.at));
          }
        }
        burst(flat(ev.at), kDust, 14, 12, kRemovalSeconds);
        break;
      case K::Met:
        for (const engine::Object* o : {ev.piece, ev.other})
          if (Look* l = lookOf(o)) play(*l, {.kind = Motion::Kind::Hop, .seconds = kMeetingSeconds});
        burst(flat(ev.at), kDust, 8, 9, kMeetingSeconds);
        break;
      case K::PlatePressed:
        for (auto& [key, plate] : plates_)
          if (key == ev.piece) plate.start = instant() ? -1 : now;
        break;
      case K::Escaped:
        if (look) play(*look, {.kind = Motion::Kind::Climb, .seconds = kEscapeSeconds, .keeps = true});
        burst(flat(ev.at), kGold, 24, 18, kGoldSeconds);
        outcome(flat(ev.at), kEscapeSeconds);
        break;
    }
  }
}

// Each turn's cells, piece by piece, from where the explorer could act to
// where it can again: what undo glides back along.
void PieceLooks::recordPaths() {
  if (!player_) return;
  const bool ready = player_->PlayerTurn && !player_->imMoving && !player_->isDeath && !player_->isWin &&
                     player_->object().position().y == board::kExplorerRest;
  if (ready && (!open_ || open_->fromMove != player_->Move)) {
    if (open_ && player_->Move == open_->fromMove + 1) {
      turns_.push_back(std::move(*open_));
      if (turns_.size() > kTurnsKept) turns_.erase(turns_.begin());
    }
    open_ = Turn{player_->Move, {}};
    for (const Look& l : looks_) open_->paths.push_back({flat(l.piece->position())});
    return;
  }
  if (!open_) return;
  for (std::size_t i = 0; i < looks_.size(); ++i) {
    const Vec3 p = looks_[i].piece->position();
    if (p.y == board::kRemoved || !atCellCentre(p)) continue;
    std::vector<Vec3>& path = open_->paths[i];
    if (!(flat(p) == path.back())) path.push_back(flat(p));
  }
}

void PieceLooks::glideBack() {
  const std::optional<Turn> undone =
      turns_.empty() ? std::nullopt : std::optional<Turn>(std::move(turns_.back()));
  if (!turns_.empty()) turns_.pop_back();
  open_.reset();
  if (!undone || !player_ || undone->fromMove != player_->Move) return;
  for (std::size_t i = 0; i < looks_.size() && i < undone->paths.size(); ++i) {
    Look& look = looks_[i];
    std::vector<Vec3> path(undone->paths[i].rbegin(), undone->paths[i].rend());
    // A mummy knocked out before the turn undone stays out of play.
    if (look.mummy && look.piece->position().y == board::kRemoved) continue;
    const bool wasOut = look.wasOut;
    if (path.size() < 2 && !wasOut) continue;
    play(look, {.kind = Motion::Kind::Glide, .seconds = kUndoSeconds, .path = std::move(path), .regrow = wasOut});
  }
}

void PieceLooks::placeSharedCells() {
  // Worked out again only when a mummy changes cell, starts or stops.
  bool same = cellsSeen_.size() == looks_.size();
  for (std::size_t i = 0; i < looks_.size() && same; ++i) {
    const Mummy* m = looks_[i].mummy;
    same = !m || (cellsSeen_[i].first == m->blockPos && cellsSeen_[i].second == mummyAtRest(*m));
  }
  if (same) return;
  cellsSeen_.clear();
  for (const Look& l : looks_)
    cellsSeen_.emplace_back(l.mummy ? l.mummy->blockPos : nullptr, l.mummy && mummyAtRest(*l.mummy));
  for (std::size_t i = 0; i < looks_.size(); ++i) {
    Look& look = looks_[i];
    look.shareOffset = {};
    look.shareScale = 1;
    if (!look.mummy || !cellsSeen_[i].second) continue;
    std::size_t k = 0, n = 0;
    for (std::size_t j = 0; j < looks_.size(); ++j) {
      if (!looks_[j].mummy || !cellsSeen_[j].second || cellsSeen_[j].first != cellsSeen_[i].first) continue;
      if (j < i) ++k;
      ++n;
    }
    if (n < 2) continue;
    look.shareOffset = spreadOf(k % 4, std::min<std::size_t>(n, 4));
    look.shareScale = kSharedScale[std::min<std::size_t>(n, 4)];
  }
}

void PieceLooks::pose(Look& look, double now) {
  Motion& m = look.motion;
  const bool moving = m.kind != Motion::Kind::None;
  const bool settling = !(look.shownOffset == look.shareOffset) || look.shownScale != look.shareScale;
  const bool out = look.mummy && look.piece->position().y == board::kRemoved;
  if (!moving && !settling && !look.posed && !out) return;

  if (settling) {
    const float k = instant() ? 1.0f : 1.0f - std::exp(-static_cast<float>(engine().deltaTime()) / kSettleSeconds);
    look.shownOffset = look.shownOffset + (look.shareOffset - look.shownOffset) * k;
    look.shownScale += (look.shareScale - look.shownScale) * k;
    if (lengthOf(look.shareOffset - look.shownOffset) < 0.02f && std::fabs(look.shareScale - look.shownScale) < 0.005f) {
      look.shownOffset = look.shareOffset;
      look.shownScale = look.shareScale;
    }
  }

  const Vec3 at = look.piece->position();
  Vec3 offset = look.shownOffset;
  Vec3 scale{look.shownScale, look.shownScale, look.shownScale};
  float pitch = 0, yaw = 0;
  Vec3 pivot{};  // in the piece's own frame: what the model turns about
  bool hidden = out;
  const float p = m.progress(now);
  switch (m.kind) {
    case Motion::Kind::None: break;
    case Motion::Kind::Glide: {
      offset = offset + (along(m.path, easeInOut(p)) - flat(at));
      if (m.regrow) {
        hidden = false;
        scale = scale * easeInOut(p);
      }
      break;
    }
    case Motion::Kind::Lunge: {
      // Held at the edge of the explorer's cell: a dash in and back, leaning.
      offset = offset + (m.hold - flat(at)) + m.toward * (2.2f * bump(p, kLunge));
      const Vec3 facing = intoLocal(look.piece->worldRotation(), m.toward);
      yaw = std::atan2(facing.x, facing.z) * 180 / kPi;  // turned to the explorer
      pitch = 14 * bump(p, kLunge) + 5 * easeOut(p);
      break;
    }
    case Motion::Kind::Fall: {
      // Knocked back away from the mummy, falling flat about its feet.
      // Struck as the lunge comes in, then down.
      const float fall = easeOut(clamp01((p - kLunge) / (1 - kLunge)));
      offset = offset + (m.hold - flat(at)) - m.toward * (1.3f * fall);
      const Vec3 facing = intoLocal(look.piece->worldRotation(), m.toward);
      yaw = std::atan2(facing.x, facing.z) * 180 / kPi;
      pitch = -80 * fall;
      pivot = {0, -board::kExplorerRest, 0};
      break;
    }
    case Motion::Kind::Sink:
      // Down into the pit, growing smaller as it goes, with a last wobble.
      offset.y -= 11 * easeIn(p);
      scale = scale * (1 - 0.7f * easeIn(p));
      yaw = 25 * std::sin(p * kPi * 3) * (1 - p);
      hidden = p >= 1;
      break;
    case Motion::Kind::Crumble: {
      // Knocked back from where it was struck, toppling, and falling to dust.
      const float knock = easeOut(clamp01(p / 0.5f)), c = easeOut(clamp01((p - 0.3f) / 0.7f));
      offset = offset + (m.hold - flat(at)) + m.toward * (4.5f * knock);
      offset.y += board::kMummyRest - at.y - 0.6f * c;
      const Vec3 facing = intoLocal(look.piece->worldRotation(), m.toward);
      yaw = std::atan2(facing.x, facing.z) * 180 / kPi + 180;
      pitch = -35 * knock;
      scale = {scale.x * (1 + 0.35f * c), scale.y * (1 - 0.97f * c), scale.z * (1 + 0.35f * c)};
      hidden = p >= 1;
      break;
    }
    case Motion::Kind::Hop:
      // A bump: up and a little wider, seen from above too.
      offset.y += 1.6f * bump(p);
      scale = scale * (1 + 0.15f * bump(p));
      break;
    case Motion::Kind::Climb: {
      // A hop, then down the steps and away.
      const float down = easeIn(clamp01((p - 0.25f) / 0.75f));
      offset.y += 2.2f * bump(clamp01(p / 0.5f)) * (1 - down) - 12 * down;
      scale = scale * (1 - 0.75f * down);
      hidden = p >= 1;
      break;
    }
  }
  if (p >= 1 && !m.keeps) m = Motion{};
  if (hidden) scale = {0, 0, 0};

  const engine::Mat3 turn = engine::Mat3::fromEuler({pitch, yaw, 0});
  const Vec3 local = intoLocal(look.piece->worldRotation(), offset) + pivot - turn * pivot;
  for (engine::Object* model : look.models) {
    if (!(model->localPosition() == local)) model->setLocalPosition(local);
    const Vec3 euler{pitch, yaw, 0};
    if (!(model->localEulerAngles() == euler)) model->setLocalEulerAngles(euler);
    // The explorer's standing and walking models are shown in turn by the
    // explorer itself: only the one it shows is sized.
    Vec3 s = scale;
    if (!look.mummy && model->localScale().x == 0 && !hidden) continue;
    if (!look.mummy && model->localScale().x == 0) s = {0, 0, 0};
    if (!(model->localScale() == s)) model->setLocalScale(s);
  }
  look.posed = !(local == Vec3{}) || pitch != 0 || yaw != 0 || !(scale == Vec3{1, 1, 1});
}

void PieceLooks::animatePlates(double now) {
  for (auto& [key, plate] : plates_) {
    if (plate.start < 0) continue;
    const float p = clamp01(static_cast<float>((now - plate.start) / kPlateSeconds));
    auto* look = plate.model->getComponent<engine::Renderable>();
    const float b = p >= 1 ? 0 : easeOut(p);
    plate.model->setLocalPosition({0, -0.45f * b, 0});
    // A ring of light runs out from under whatever stands on it.
    if (plate.glow) {
      const float r = p >= 1 ? 0 : 0.75f + 0.4f * easeOut(p);
      plate.glow->setLocalScale({r, r, r});
    }
    if (look)
      look->color = p >= 1 ? engine::Color{1, 1, 1, 1}
                           : engine::Color{kPlateGold.r + (kPlateGlow.r - kPlateGold.r) * b,
                                           kPlateGold.g + (kPlateGlow.g - kPlateGold.g) * b,
                                           kPlateGold.b + (kPlateGlow.b - kPlateGold.b) * b, 1};
    if (p >= 1) plate.start = -1;
  }
}

void PieceLooks::burst(Vec3 at, engine::Color colour, int count, float speed, float seconds) {
  if (instant()) return;
  engine::Engine& e = engine();
  const double now = e.time();
  for (int i = 0; i < count; ++i) {
    if (grains_.size() < static_cast<std::size_t>(kGrains)) {
      engine::Object& o = e.createObject("Grain");
      o.setLocalScale({0, 0, 0});
      o.addComponent<engine::Renderable>().mesh = "grain";
      grains_.push_back({&o});
    }
    Grain& g = grains_[nextGrain_];
    nextGrain_ = (nextGrain_ + 1) % static_cast<std::size_t>(kGrains);
    const float a = 2 * kPi * (static_cast<float>(i) + scatter(i, count)) / static_cast<float>(count);
    const float out = speed * (0.55f + 0.45f * scatter(i, 7));
    g.start = now;
    g.seconds = seconds * (0.75f + 0.25f * scatter(i, 3));
    g.from = {at.x + 2.5f * std::cos(a), 1.0f, at.z + 2.5f * std::sin(a)};
    g.velocity = {out * std::cos(a), 14 + 10 * scatter(i, 11), out * std::sin(a)};
    g.size = 1.0f + 0.7f * scatter(i, 5);
    if (auto* r = g.object->getComponent<engine::Renderable>()) r->color = colour;
  }
}

void PieceLooks::animateGrains(double now) {
  for (Grain& g : grains_) {
    if (g.start < 0) continue;
    const float t = static_cast<float>(now - g.start), p = g.seconds > 0 ? clamp01(t / g.seconds) : 1;
    g.object->setPosition(g.from + g.velocity * t + Vec3{0, -kGrainFall * t * t / 2, 0});
    const float s = p >= 1 ? 0 : g.size * (1 - p * p);
    g.object->setLocalScale({s, s, s});
    if (p >= 1) g.start = -1;
  }
}

}  // namespace sandtomb
