/*
 * Keeps an unfinished level as one line of text in the settings store and brings it back by
 * playing the recorded inputs again, not by restoring positions. After each frame the run is
 * written once the board has settled and new inputs have come in. Reading refuses text that breaks
 * the format, and resuming accepts the replayed board only if level, turn and digest match the
 * record. The piece pointers, the quiet tracking and the count of kept inputs belong to one scene,
 * so sceneLoaded must run before the other steps use them.
 */
#include "game/level/level_in_play.h"

#include <charconv>
#include <cmath>

#include "game/common/build_index.h"
#include "game/common/digest.h"
#include "game/maze/player.h"
#include "game/progress/progress_keys.h"
#include "levelfile/level_file.h"

namespace sandtomb {

namespace {

// The record's layout: "1:INDEX:LEVEL:TURN:BOARD:FRAME:INPUTS:CHECK", the
// inputs "DELTA+NAME" (a press) or "DELTA-NAME" (a release), comma-separated,
// each DELTA the frames since the one before; CHECK the digest of all before
// it, so that a record cut short or changed is never offered.
constexpr std::string_view kVersion = "1";

// Where every piece and the gate stand, to the hundredth of a cell, and the turn.
std::string boardDigestOf(const PiecesInPlay& pieces) {
  // Without an explorer the turn counts as -1, which no real turn equals. Rounding absorbs small
  // float differences between two runs: 2.996 and 3.004 both give 300.
  std::string cells = std::to_string(pieces.player ? pieces.player->Move : -1);
  for (float p : pieces.positions()) cells += "," + std::to_string(std::lround(p * 100));
  return hexDigest(fnv1a(cells));
}

// Names are held to characters that are not separators of the record (colon, comma, plus, minus),
// so they need no escaping and parse can split on the first sign it finds.
bool writableName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.'))
      return false;
  return true;
}

// Cuts `text` at the next `sep` (or its end) and gives what came before.
std::string_view cut(std::string_view& text, char sep) {
  // "7:ab" cut at the colon gives "7" and leaves "ab"; with no separator left, the whole text is
  // returned and `text` becomes empty, which ends the loop in parse.
  const std::size_t at = text.find(sep);
  const std::string_view head = text.substr(0, at);
  text.remove_prefix(at == std::string_view::npos ? text.size() : at + 1);
  return head;
}

template <class T>
bool number(std::string_view digits, T& out) {
  // from_chars stops quietly at the first character it cannot use, so "12x" would read as 12;
  // requiring the end pointer refuses it. A value too large for T fails through the error code.
  const char* end = digits.data() + digits.size();
  const auto r = std::from_chars(digits.data(), end, out);
  return !digits.empty() && r.ec == std::errc{} && r.ptr == end;
}

bool isHexDigest(std::string_view s) {
  return s.size() == 16 && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

// Taken over the level's written form, so a change that alters that text makes an older record
// fail the comparison in resume.
std::string levelDigest(const LevelDesc& level) { return hexDigest(fnv1a(writeLevel(level))); }

std::string InPlayRecord::text() const {
  std::string out = std::string(kVersion) + ":" + std::to_string(buildIndex) + ":" + levelDigest + ":" +
                    std::to_string(turn) + ":" + boardDigest + ":" + std::to_string(readyFrame) + ":";
  std::uint64_t last = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const LevelReplay::Input& in = inputs[i];
    // The frames must not go backwards: the unsigned difference below would wrap to a huge number.
    // One bad input voids the whole record, since a run with a gap would replay differently.
    if (!writableName(in.control) || in.frame < last) return {};
    // Presses of A at frame 10 and B at 25, with A released at 25, become "10+A,15+B,0-A".
    out += (i ? "," : "") + std::to_string(in.frame - last) + (in.press ? "+" : "-") + in.control;
    last = in.frame;
  }
  return out + ":" + hexDigest(fnv1a(out));
}

std::optional<InPlayRecord> InPlayRecord::parse(std::string_view text) {
  // The check is whatever follows the last colon, and it is tested before any field is read. The
  // digest covers the text up to but not including that colon, just as text() computes it.
  const std::size_t check = text.rfind(':');
  if (check == std::string_view::npos || text.substr(check + 1) != hexDigest(fnv1a(text.substr(0, check))))
    return std::nullopt;
  text = text.substr(0, check);
  InPlayRecord r;
  if (cut(text, ':') != kVersion) return std::nullopt;
  if (!number(cut(text, ':'), r.buildIndex) || !isLevelScene(r.buildIndex)) return std::nullopt;
  r.levelDigest = std::string(cut(text, ':'));
  if (!isHexDigest(r.levelDigest)) return std::nullopt;
  if (!number(cut(text, ':'), r.turn) || r.turn < 1) return std::nullopt;
  r.boardDigest = std::string(cut(text, ':'));
  if (!isHexDigest(r.boardDigest)) return std::nullopt;
  if (!number(cut(text, ':'), r.readyFrame)) return std::nullopt;
  std::uint64_t frame = 0;
  while (!text.empty()) {
    std::string_view item = cut(text, ',');
    const std::size_t sign = item.find_first_of("+-");
    std::uint64_t delta = 0;
    // `frame` never passes readyFrame, so the subtraction cannot wrap and the sum cannot overflow.
    // With readyFrame 40 and frame 25, a delta of 15 is accepted and 16 refused.
    if (sign == std::string_view::npos || !number(item.substr(0, sign), delta) || delta > r.readyFrame - frame)
      return std::nullopt;
    frame += delta;
    const std::string_view name = item.substr(sign + 1);
    if (!writableName(name)) return std::nullopt;
    r.inputs.push_back({frame, std::string(name), item[sign] == '+'});
  }
  if (r.inputs.empty()) return std::nullopt;
  return r;
}

std::string continueLabel(const InPlayRecord& record) {
  const int pyramid = pyramidOf(record.buildIndex).value_or(0);
  return "Continue " + std::to_string(pyramid) + "-" + std::to_string(placeInPyramid(record.buildIndex, pyramid)) +
         ", turn " + std::to_string(record.turn);
}

void LevelInPlay::sceneLoaded(engine::Engine& e) {
  pieces_.find(e);
  quiet_.reset();
  keptInputs_ = 0;
}

std::optional<InPlayRecord> LevelInPlay::runSoFar(engine::Engine& e, const LevelReplay& replay) const {
  const auto* identity = e.findObjectOfExactType<LevelIdentity>();
  if (!identity || !pieces_.player) return std::nullopt;
  InPlayRecord r;
  r.buildIndex = e.activeScene().buildIndex;
  r.levelDigest = identity->digest;
  r.turn = pieces_.player->Move;
  r.boardDigest = boardDigestOf(pieces_);
  r.readyFrame = replay.readyFrame();
  r.inputs = replay.inputsToReady();
  return r;
}

void LevelInPlay::afterFrame(engine::Engine& e, const LevelReplay& replay) {
  if (!isLevelScene(e.activeScene().buildIndex) || !pieces_.player || watchingRun(e)) return;
  // Fed before the early return below, so that the settled test already takes this frame into
  // account.
  quiet_.frame(pieces_);
  // A win or a loss clears the record itself (the level controller); a turn
  // that settles in the explorer's hands is kept.
  const Player_Script& p = *pieces_.player;
  // Equal counts mean nothing new was played since the last write; without this test a resting
  // board would be written again every frame.
  if (p.isWin || p.isDeath || !quiet_.settled(pieces_) || replay.readyInputs() == keptInputs_) return;
  keptInputs_ = replay.readyInputs();
  const std::optional<InPlayRecord> r = runSoFar(e, replay);
  // Turn 0 gives no record, in step with parse, which refuses turns below 1.
  const std::string text = r && r->turn > 0 ? r->text() : std::string();
  engine::SettingsStore& store = e.settings();
  // A run too long for the store is no longer kept rather than kept stale.
  store.setText(progress::kLevelInPlayKey,
                engine::SettingsStore::validText(text) ? std::string_view(text) : kNoLevelInPlay);
  store.changesEnded();
}

bool LevelInPlay::resume(engine::Engine& e, LevelReplay& replay, const InPlayRecord& record) {
  // The load inside calls sceneLoaded.
  const bool played = replay.replay(e, record.inputs, record.readyFrame);
  // Read after the replay, so it describes the reloaded scene's pieces and not those from before.
  const std::optional<InPlayRecord> now = runSoFar(e, replay);
  // The order matters: `now` holds a value only if the explorer was found, so the later reads
  // through pieces_.player cannot meet a null pointer.
  if (played && now && now->levelDigest == record.levelDigest && now->turn == record.turn &&
      now->boardDigest == record.boardDigest && pieces_.acceptsInput() && !pieces_.player->isDeath &&
      !pieces_.player->isWin) {
    // sceneLoaded set this count to 0; raising it to the replayed inputs keeps afterFrame from
    // writing the same record again before the player acts.
    keptInputs_ = replay.readyInputs();
    return true;
  }
  e.app().log("The level in play could not be played again; it starts afresh.");
  // A replay that diverged leaves a board the player never reached, so the scene is loaded anew
  // and the record replaced.
  e.loadSceneNow(e.activeScene().buildIndex);
  e.settings().setText(progress::kLevelInPlayKey, kNoLevelInPlay);
  e.settings().changesEnded();
  return false;
}

}  // namespace sandtomb
