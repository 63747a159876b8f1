// The assists' fields of the `run` runner's JSON lines: the hint shown, "No
// way out", the threat preview while its control is held, and the records.
#pragma once

#include "engine/engine.h"
#include "runner/json.h"

namespace sandtomb {

// "hint": null, or the hint shown for the position: {"board", "screen",
// "turns"} (the move as a board letter and as the screen's arrow, and the
// turns of the win it starts), {"undos": N} (no win from here; N undos lead
// back to one, null when none back to the start does) or {"unknown": true}.
// "noWayOut": null while a win is left (or the option is off), else
// {"undos": N} as the hint has it. "threat": null unless the threat control
// is held, else {"looking": the board letter of the move looked at ("W" for
// the wait), "moves": {"U", "D", "L", "R", "W": null for a refused move,
// else {"outcome", "mummies": the cells [col, row] each mummy enters}}}.
void writeAssistFields(JsonWriter& j, engine::Engine& e);

// "records": {"level": the level's {"best", "inPar", "withoutHints",
// "hintsUsed"}, null outside the pyramids' levels; "hintsThisRun", null
// outside a level; "parWins" and "noHintWins", each pyramid's count of
// places won in par and without a hint}.
void writeRecordsField(JsonWriter& j, engine::Engine& e);

// "watch": null unless a level is played to be watched, else {"playing":
// "last win" or "solution", "moves" (board letters), "played" (the moves
// pressed so far), "paused", "speed" (the game's frames in each), "over"
// (won, or every move played), "back" ("world map" or "level", where
// leaving goes)}.
void writeWatchField(JsonWriter& j, const engine::Engine& e);

}  // namespace sandtomb
