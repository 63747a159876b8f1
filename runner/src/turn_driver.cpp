#include "runner/turn_driver.h"

#include <cctype>

#include "game/maze/mummy.h"
#include "game/maze/player.h"

namespace sandtomb {

bool normalizeMoves(std::string_view text, bool raw, MoveLetters letters, std::string& out, std::string& problem) {
  out.clear();
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!moveControlName(u) && !(raw && u == '.')) {
      problem = std::string("'") + c + "' is not an input (use U D L R W Z" + (raw ? " or '.')" : ")");
      return false;
    }
    out.push_back(u);
  }
  if (letters == MoveLetters::Screen) out = boardMoves(out);
  return true;
}

void PiecesInPlay::find(engine::Engine& e) {
  player = e.findObjectOfType<Player_Script>();
  mummies.clear();
  for (engine::Object* o : e.allObjects())
    if (Mummy* m = o->getComponent<Mummy>()) mummies.push_back(m);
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

bool TurnDriver::frame(char input) {
  if (!advance_(input)) return false;
  std::vector<float> now = pieces_.positions();
  quiet_ = now == last_ ? quiet_ + 1 : 0;
  last_ = std::move(now);
  return true;
}

bool TurnDriver::settled() const {
  return pieces_.acceptsInput() && !pieces_.anyoneStepping() && quiet_ >= kQuietFrames;
}

TurnDriver::Result TurnDriver::settle(int spent) {
  for (; !settled() && spent < kSettleLimit; ++spent)
    if (!frame()) return Result::Stopped;
  return Result::Settled;
}

TurnDriver::Result TurnDriver::playMove(engine::Engine& e, char letter, engine::Object* control) {
  for (int waited = 0; !pieces_.acceptsInput(); ++waited) {
    if (waited >= kSettleLimit) return Result::Stalled;
    if (!frame()) return Result::Stopped;
  }
  const std::uint32_t id = control ? control->id() : 0;
  if (control) e.pressControl(*control);
  quiet_ = 0;
  if (!frame(letter)) return Result::Stopped;
  // The press may have taken the control away; a release to it is dropped.
  if (engine::Object* still = id ? e.objectById(id) : nullptr) e.releaseControl(*still);
  if (!frame()) return Result::Stopped;
  return settle(2);
}

}  // namespace sandtomb
