// The level in play, kept in the store ("levelInPlay") so that a reload, a
// closed tab or a quit comes back where the player was: the level, the turn,
// and every press and release of its run up to the last settled turn. It is
// written once a turn has settled (nothing moves then, so the save is never
// seen), cleared by a win or a loss, and played again as undoing a loss
// plays a level: loaded afresh, the presses handed to the engine on their
// frames. A record that does not replay to the board it was kept with (the
// level file changed, the rules of another build) is dropped and the level
// starts afresh; progress is never touched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "game/level/level_replay.h"
#include "game/maze/pieces_in_play.h"
#include "levelfile/level_desc.h"

namespace sandtomb {

// What a level scene was built from, so that a kept run is replayed only on
// the level it was played on.
class LevelIdentity : public engine::Component {
 public:
  std::string digest;
};

// The same text for the same level, whatever file it came from.
std::string levelDigest(const LevelDesc& level);

// The store's word for no level in play.
inline constexpr std::string_view kNoLevelInPlay = "none";

struct InPlayRecord {
  int buildIndex = 0;
  std::string levelDigest;
  int turn = 0;             // the explorer's Move
  std::string boardDigest;  // every piece and the gate where the turn settled
  std::uint64_t readyFrame = 0;
  std::vector<LevelReplay::Input> inputs;

  // One word for the store; empty when a control's name cannot be written.
  std::string text() const;
  // None for anything that is not such a word of a pyramid's level.
  static std::optional<InPlayRecord> parse(std::string_view text);
};

// "Continue 1-7, turn 5".
std::string continueLabel(const InPlayRecord& record);

class LevelInPlay {
 public:
  // A new scene is in place.
  void sceneLoaded(engine::Engine& e);
  // After every frame the player sees: once a turn has settled with presses
  // not yet kept, the run so far goes to the store and is saved.
  void afterFrame(engine::Engine& e, const LevelReplay& replay);
  // In the record's level, just loaded: plays it up to the kept turn. When
  // it does not end where it was kept, the level is loaded afresh, the record
  // dropped, and false returned.
  bool resume(engine::Engine& e, LevelReplay& replay, const InPlayRecord& record);
  // The run so far as a record, up to the last moment the explorer could
  // act; none outside a level.
  std::optional<InPlayRecord> runSoFar(engine::Engine& e, const LevelReplay& replay) const;

 private:
  PiecesInPlay pieces_;
  QuietCount quiet_;
  std::size_t keptInputs_ = 0;  // of this run, already in the store
};

}  // namespace sandtomb
