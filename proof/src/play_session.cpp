/*
 * Runs a level's scene in an engine of its own and hands letters to the turn driver, which gets
 * its frames back through frame(), so the frame limit, stop() and the afterFrame callback apply to
 * every one. The constructor loads the scene and gathers pointers to its pieces, which later calls
 * read without searching again. state() flattens those pieces into a list whose order is fixed,
 * and hash() and firstDifference() rely on that order.
 */
#include "proof/play_session.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "game/common/build_index.h"
#include "game/common/digest.h"
#include "game/level/level_flow.h"
#include "game/maze/board.h"
#include "game/maze/key_plate.h"
#include "game/maze/mummy.h"
#include "game/maze/player.h"
#include "game/maze/undo.h"
#include "game/scenes/game_scenes.h"

namespace sandtomb::proof {

namespace {

// Lets a name stand in a list of numbers. The low 32 bits of the digest fit a double exactly, so
// equal names give equal values and nothing is lost to rounding.
double nameValue(const std::string& name) { return static_cast<double>(fnv1a(name) & 0xFFFFFFFF); }

}  // namespace

// Takes in the values only, not the names or kinds. It works on bits where firstDifference()
// compares numbers: 0.0 and -0.0 are equal there but hash differently.
std::uint64_t MazeState::hash() const {
  std::uint64_t h = kFnvOffset;
  for (const Field& f : fields) {
    // Little-endian bytes of the value, so the hash is the same everywhere.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &f.value, sizeof bits);
    unsigned char bytes[8];
    // Lowest byte first, by shifting: 0x0102 gives 02, 01 and then six zeros on any machine.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    h = fnv1a({reinterpret_cast<const char*>(bytes), sizeof bytes}, h);
  }
  return h;
}

std::string MazeState::firstDifference(const MazeState& other, std::initializer_list<FieldKind> ignore) const {
  // Fields are paired by position, so both states should come from the same level; the sizes are
  // the only check of that. A NaN on either side counts as a difference.
  if (fields.size() != other.fields.size()) return "the states have different pieces";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& a = fields[i];
    if (std::find(ignore.begin(), ignore.end(), a.kind) != ignore.end()) continue;
    if (a.value == other.fields[i].value) continue;
    std::ostringstream out;
    out << a.piece;
    // There is one explorer and one undo, so their index is left out of the message.
    if (std::strcmp(a.piece, "explorer") != 0 && std::strcmp(a.piece, "undo") != 0) out << ' ' << a.index;
    out << ' ' << a.name << ": " << a.value << " against " << other.fields[i].value;
    return out.str();
  }
  return {};
}

// NaN equals nothing, so a test such as value(...) == 1 is simply false when the field is absent.
double MazeState::value(const char* piece, int index, const char* name) const {
  for (const Field& f : fields)
    if (f.index == index && !std::strcmp(f.piece, piece) && !std::strcmp(f.name, name)) return f.value;
  return std::numeric_limits<double>::quiet_NaN();
}

// The frame and scene callbacks hold `this`, so a session has to stay at the address where it was
// built.
PlaySession::PlaySession(const LevelDesc& level, std::function<void(PlaySession&)> afterFrame)
    : level_(level), afterFrame_(std::move(afterFrame)), driver_(pieces_, [this](char input) { return frame(input); }) {
  registerLevelTemplates(e_);
  e_.registerScene(3, levelSceneName(3), [this](engine::Engine& e) { buildLevelScene(e, level_); });
  e_.loadSceneNow(3);
  // The pieces exist only once the scene is loaded, and must be gathered before the first frame
  // below, because afterFrame_ may already ask for state().
  pieces_.find(e_);
  undo_ = e_.findObjectOfExactType<ButtonUndo>();
  plates_ = e_.findObjectsOfExactType<Key_Script>();
  // Plates may name the same cell, and some of their four may be null. Each cell is kept once, in
  // the order first met, which fixes its index in the state.
  for (const Key_Script* k : plates_)
    for (Block_Script* c : {k->blockWallUp, k->blockWallDown, k->blockWallLeft, k->blockWallRight})
      if (c && std::find(cells_.begin(), cells_.end(), c) == cells_.end()) cells_.push_back(c);
  driver_.frame();
}

// The letter is not needed here, since it acts through the engine's controls. The limits are
// tested before the frame runs, so a stop() called from afterFrame_ lets the current frame count
// and refuses the next.
bool PlaySession::frame(char) {
  if (stopped_ || e_.frameCount() >= kMaxFrames) return false;
  e_.frame();
  if (afterFrame_) afterFrame_(*this);
  return true;
}

PlaySession::Turn PlaySession::play(char letter) {
  // Noted before it is played, so that a letter that stalls or runs out of frames is still in the
  // list that replays it.
  played_ += letter;
  const char* name = moveControlName(letter);
  switch (driver_.playMove(e_, letter, name ? e_.find(name) : nullptr)) {
    // The driver stops waiting after a while; the explorer's turn may still not be back.
    case TurnDriver::Result::Settled: return pieces_.acceptsInput() ? Turn::Settled : Turn::Stalled;
    case TurnDriver::Result::Stalled: return Turn::Stalled;
    case TurnDriver::Result::Stopped: break;
  }
  return Turn::OutOfFrames;
}

bool PlaySession::gateClosed() const {
  // The gate's place is given by its lower cell and a side of it: for Up that cell's WallUp tells,
  // otherwise its WallRight. The cell is looked up among those the plates flip.
  if (!level_.gate) return false;
  for (const Block_Script* c : cells_)
    if (c->BlockPosX == level_.gate->lower.col && c->BlockPosZ == level_.gate->lower.row)
      return level_.gate->side == Dir::Up ? c->WallUp : c->WallRight;
  return false;
}

// The order is explorer, undo, mummies, gate, plates, cells. A piece the level lacks adds no
// fields, so two states of one session line up as long as its pieces stay the same.
MazeState PlaySession::state() const {
  MazeState s;
  std::vector<Field>& f = s.fields;
  f.reserve(64 + 32 * pieces_.mummies.size());
  using K = FieldKind;
  // Piece and field names are string literals, so the bare pointers kept in Field stay valid after
  // the session is gone.
  auto place = [&](const char* piece, int i, const engine::Object& o) {
    const engine::Vec3 p = o.position();
    f.push_back({piece, i, "x", K::Rules, p.x});
    f.push_back({piece, i, "y", K::Rules, p.y});
    f.push_back({piece, i, "z", K::Rules, p.z});
    f.push_back({piece, i, "yaw", K::Kept, o.eulerAngles().y});
  };
  if (const Player_Script* p = pieces_.player) {
    place("explorer", 0, p->object());
    f.push_back({"explorer", 0, "col", K::Rules, static_cast<double>(p->PlayerPosX)});
    f.push_back({"explorer", 0, "row", K::Rules, static_cast<double>(p->PlayerPosZ)});
    f.push_back({"explorer", 0, "cell", K::Rules, nameValue(p->OnBlock)});
    f.push_back({"explorer", 0, "Move", K::Rules, static_cast<double>(p->Move)});
    f.push_back({"explorer", 0, "PlayerTurn", K::Rules, static_cast<double>(p->PlayerTurn)});
    f.push_back({"explorer", 0, "PlayerTurn1", K::Kept, static_cast<double>(p->PlayerTurn1)});
    f.push_back({"explorer", 0, "imMoving", K::Rules, static_cast<double>(p->imMoving)});
    f.push_back({"explorer", 0, "isWin", K::Rules, static_cast<double>(p->isWin)});
    f.push_back({"explorer", 0, "isDeath", K::Rules, static_cast<double>(p->isDeath)});
    f.push_back({"explorer", 0, "won", K::Rules, static_cast<double>(p->winsReported())});
    f.push_back({"explorer", 0, "lost", K::Rules, static_cast<double>(p->lossesReported())});
    // Its copies of the walls follow the gate when it stands beside it.
    const int walls = p->isWallUp | p->isWallDown << 1 | p->isWallLeft << 2 | p->isWallRight << 3;
    f.push_back({"explorer", 0, "walls", K::Gate, static_cast<double>(walls)});
  }
  if (undo_) {
    f.push_back({"undo", 0, "MoveNo", K::Rules, static_cast<double>(undo_->MoveNo)});
    f.push_back({"undo", 0, "canUndo", K::Rules, static_cast<double>(undo_->canUndo)});
  }
  int i = 0;
  for (const Mummy* m : pieces_.mummies) {
    place("mummy", i, m->object());
    f.push_back({"mummy", i, "col", K::Rules, static_cast<double>(m->EnemyPosX)});
    f.push_back({"mummy", i, "row", K::Rules, static_cast<double>(m->EnemyPosZ)});
    f.push_back({"mummy", i, "cell", K::Rules, nameValue(m->OnBlock)});
    f.push_back({"mummy", i, "Move", K::Rules, static_cast<double>(m->Move)});
    f.push_back({"mummy", i, "MoveNo", K::Rules, static_cast<double>(m->MoveNo)});
    f.push_back({"mummy", i, "StepCount", K::Rules, m->StepCount});
    f.push_back({"mummy", i, "imMoving", K::Rules, static_cast<double>(m->imMoving)});
    f.push_back({"mummy", i, "EnemyTurn", K::Kept, static_cast<double>(m->EnemyTurn)});
    // Up is 1, down 2, left 4 and right 8, so walls above and to the left make 5. One number per
    // set keeps the list short, and a difference shows the whole set at once.
    const int walls = m->isWallUp | m->isWallDown << 1 | m->isWallLeft << 2 | m->isWallRight << 3;
    const int moves = m->isMoveUp | m->isMoveDown << 1 | m->isMoveLeft << 2 | m->isMoveRight << 3;
    f.push_back({"mummy", i, "walls", K::Scratch, static_cast<double>(walls)});
    f.push_back({"mummy", i, "moving", K::Scratch, static_cast<double>(moves)});
    ++i;
  }
  if (pieces_.gate) f.push_back({"gate", 0, "y", K::Gate, pieces_.gate->position().y});
  // Numbering starts again for each sort of piece, since a field is found by piece and index
  // together.
  i = 0;
  for (const Key_Script* k : plates_) {
    // opendoor is 1, closedoor 2 and isRun 4.
    const int flags = k->opendoor | k->closedoor << 1 | k->isRun << 2;
    f.push_back({"plate", i++, "flags", K::Gate, static_cast<double>(flags)});
  }
  i = 0;
  for (const Block_Script* c : cells_) {
    // Packed in the same order as the explorer's and mummies' copies, so the numbers can be read
    // against each other.
    const int walls = c->WallUp | c->WallDown << 1 | c->WallLeft << 2 | c->WallRight << 3;
    f.push_back({"cell", i++, "walls", K::Gate, static_cast<double>(walls)});
  }
  return s;
}

}  // namespace sandtomb::proof
