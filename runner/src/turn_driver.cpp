/*
 * Checks move letters and plays them as whole turns: wait until input is accepted, press, run a
 * frame, release, run a frame, then wait for the board to settle. Any frame that cannot run ends
 * the turn as Stopped.
 */
#include "runner/turn_driver.h"

#include <cctype>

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
  // Turned into board letters after checking, so the error above quotes the character as typed.
  if (letters == MoveLetters::Screen) out = boardMoves(out);
  return true;
}

bool TurnDriver::frame(char input) {
  if (!advance_(input)) return false;
  quiet_.frame(pieces_);
  return true;
}

bool TurnDriver::settled() const { return quiet_.settled(pieces_); }

// Frames the caller already ran count towards the limit. Reaching the limit also gives Settled.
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
  auto deliver = [&](engine::Object& o, bool press) {
    if (deliver_)
      deliver_(o, press);
    else if (press)
      e.pressControl(o);
    else
      e.releaseControl(o);
  };
  if (control) deliver(*control, true);
  // Quiet frames counted before the press must not make this move look settled.
  quiet_.reset();
  if (!frame(letter)) return Result::Stopped;
  // The press may have taken the control away; a release to it is dropped.
  if (engine::Object* still = id ? e.objectById(id) : nullptr) deliver(*still, false);
  if (!frame()) return Result::Stopped;
  // The press and release frames are the two already spent.
  return settle(2);
}

}  // namespace sandtomb
