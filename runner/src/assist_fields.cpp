/*
 * Turns what the play assists, the records and a watched level know into fields of a state line
 * that the caller has already opened. Each public writer looks up the components it needs in the
 * scene, puts down its key, and writes null when the component is missing, so the keys are there
 * in every scene. The hint, the way out and the threat come from what the assists worked out,
 * while "assistsShown" comes from the view that draws them, so a reader can compare the two.
 * Nothing is kept between calls.
 */
#include "runner/assist_fields.h"

#include "game/assist/assist_view.h"
#include "game/assist/level_watch.h"
#include "game/assist/play_assists.h"
#include "game/common/build_index.h"
#include "game/input/directions.h"
#include "game/progress/records.h"
#include "game/progress/world_map_components.h"

namespace sandtomb {

namespace {

// There is no default case; the "?" is reached only by a value outside the enumerators. Dead is
// written as "lost".
const char* outcomeName(solver::Outcome o) {
  switch (o) {
    case solver::Outcome::Refused: return "refused";
    case solver::Outcome::Going: return "going";
    case solver::Outcome::Won: return "won";
    case solver::Outcome::Dead: return "lost";
    case solver::Outcome::Stalled: return "stalled";
  }
  return "?";
}

// The caller must have an object open, since this writes a key and its value. An empty count
// becomes null rather than a left-out key.
void putUndos(JsonWriter& j, const std::optional<int>& undos) {
  j.key("undos");
  if (undos)
    j.value(*undos);
  else
    j.null();
}

// The kind picks the shape of the object. NoWin shares the "undos" key with Undo but always gives
// null there, and Over reads the same as Unknown.
void writeHint(JsonWriter& j, const std::optional<solver::Hint>& hint) {
  j.key("hint");
  if (!hint) {
    j.null();
    return;
  }
  j.beginObject();
  switch (hint->kind) {
    case solver::Hint::Kind::Move: {
      // The move's enum value is the index into the solver's letters, so the two orders must
      // agree. The screen letter is the same step seen from the player's side: the board's D is
      // the screen's U.
      const char board = solver::kMoveLetters[static_cast<int>(hint->move)];
      const char screen = screenMoves(std::string(1, board))[0];
      j.field("board", std::string(1, board)).field("screen", std::string(1, screen)).field("turns", hint->turns);
      break;
    }
    case solver::Hint::Kind::Undo: putUndos(j, hint->undos); break;
    case solver::Hint::Kind::NoWin: putUndos(j, std::nullopt); break;
    case solver::Hint::Kind::Unknown:
    case solver::Hint::Kind::Over: j.field("unknown", true); break;
  }
  j.endObject();
}

// The solver's answer is asked for only while the control is held; the chain of tests also keeps a
// missing assists object or control from being dereferenced.
void writeThreat(JsonWriter& j, PlayAssists* assists, const ThreatControl* control) {
  j.key("threat");
  const solver::Threat* t = assists && control && control->held ? assists->threat() : nullptr;
  if (!t) {
    j.null();
    return;
  }
  // A threat is taken to come with a board, whose size and mummy count are needed to read the
  // paths.
  const solver::Board& b = *assists->board();
  j.beginObject().field("looking", std::string(1, control->looking)).key("moves").beginObject();
  // One index serves both the letters and the turns, in the solver's order, with the wait among
  // the five.
  for (int m = 0; m < 5; ++m) {
    const solver::Threat::Turn& turn = t->moves[static_cast<std::size_t>(m)];
    j.key(std::string(1, solver::kMoveLetters[m]));
    // A refused move is a bare null and its paths are not read.
    if (turn.outcome == solver::Outcome::Refused) {
      j.null();
      continue;
    }
    j.beginObject().field("outcome", outcomeName(turn.outcome)).key("mummies").beginArray();
    // The list holds an array for each mummy on the board, in order, so a mummy with no steps
    // still gets an empty one and the positions stay matched.
    for (int i = 0; i < b.mummies; ++i) {
      j.beginArray();
      for (std::uint8_t cell : turn.paths[static_cast<std::size_t>(i)])
        j.beginArray().value(b.col(cell)).value(b.row(cell)).endArray();
      j.endArray();
    }
    j.endArray().endObject();
  }
  j.endObject().endObject();
}

// What the assists show on screen now, as the player sees it.
void writeShown(JsonWriter& j, engine::Engine& e) {
  j.key("assistsShown");
  const AssistView* view = e.findObjectOfExactType<AssistView>();
  if (!view) {
    j.null();
    return;
  }
  j.beginObject().key("arrow");
  if (const auto& a = view->arrow())
    j.beginObject().field("col", a->col).field("row", a->row).field("towards", std::string(1, a->towards)).endObject();
  else
    j.null();
  j.key("shaded").beginArray();
  for (const auto& [col, row] : view->shaded()) j.beginArray().value(col).value(row).endArray();
  j.endArray().key("banner");
  // The banner's text is written only while it has a rectangle; without one the whole field is
  // null.
  if (const std::optional<engine::Rect> r = view->bannerRect())
    j.beginObject()
        .field("text", view->bannerText())
        .key("rect")
        .beginArray()
        .value(r->x)
        .value(r->y)
        .value(r->w)
        .value(r->h)
        .endArray()
        .endObject();
  else
    j.null();
  j.field("undoPulsing", view->undoPulsing()).field("lossHint", view->lossHintText()).endObject();
}

}  // namespace

void writeAssistFields(JsonWriter& j, engine::Engine& e) {
  PlayAssists* assists = e.findObjectOfExactType<PlayAssists>();
  writeHint(j, assists ? assists->shownHint() : std::nullopt);
  j.key("noWayOut");
  // An engaged value means no win is left, even when its own undo count is empty; that case gives
  // {"undos": null}, which differs from a plain null.
  const std::optional<PlayAssists::NoWayOut> stuck = assists ? assists->noWayOut() : std::nullopt;
  if (stuck) {
    j.beginObject();
    putUndos(j, stuck->undos);
    j.endObject();
  } else {
    j.null();
  }
  writeThreat(j, assists, e.findObjectOfExactType<ThreatControl>());
  writeShown(j, e);
}

void writeRecordsField(JsonWriter& j, engine::Engine& e) {
  const engine::SettingsStore& s = e.settings();
  j.key("records").beginObject().key("level");
  const int index = e.activeScene().buildIndex;
  // Only a build index that belongs to a pyramid has a level record; for others "level" is null.
  if (const std::optional<int> p = pyramidOf(index)) {
    const progress::LevelRecord r = progress::levelRecord(s, *p, placeInPyramid(index, *p));
    j.beginObject().key("best");
    if (r.bestTurns)
      j.value(*r.bestTurns);
    else
      j.null();
    j.field("inPar", r.wonInPar).field("withoutHints", r.wonWithoutHints).field("hintsUsed", r.hintsUsed).endObject();
  } else {
    j.null();
  }
  j.key("hintsThisRun");
  // This depends on the assists being in the scene, not on the pyramid test above.
  if (const PlayAssists* assists = e.findObjectOfExactType<PlayAssists>())
    j.value(assists->hintsThisRun());
  else
    j.null();
  j.key("parWins").beginArray();
  // Pyramids count from 1, so the first number in each array is for pyramid 1.
  for (int p = 1; p <= kPyramidCount; ++p) j.value(progress::placesWonInPar(s, p));
  j.endArray().key("noHintWins").beginArray();
  for (int p = 1; p <= kPyramidCount; ++p) j.value(progress::placesWonWithoutHints(s, p));
  j.endArray();
  // The world map's marks as shown: the tiles that wear each, and each
  // pyramid's line of par wins while it shows.
  j.key("map");
  const auto marks = e.findObjectsOfExactType<LevelRecordMarks>();
  if (marks.empty()) {
    j.null();
  } else {
    j.beginObject();
    // Both lists differ only in the test a mark must pass, so the test is passed as a member
    // function pointer next to its key.
    for (const auto& [name, shown] : {std::pair{"par", &LevelRecordMarks::parShown},
                                       std::pair{"noHints", &LevelRecordMarks::noHintShown}}) {
      j.key(name).beginArray();
      for (const LevelRecordMarks* m : marks)
        if ((m->*shown)()) j.value(m->object().name());
      j.endArray();
    }
    j.key("parCounts").beginArray();
    // The label's parent decides whether the line shows, so it is the parent that is tested; a
    // label must have one.
    for (const PyramidWins* w : e.findObjectsOfExactType<PyramidWins>())
      if (w->parLabel && w->parLabel->object().parent()->activeSelf()) j.value(w->parLabel->text);
    j.endArray().endObject();
  }
  j.endObject();
}

void writeWatchField(JsonWriter& j, const engine::Engine& e) {
  j.key("watch");
  const LevelWatch* w = e.findObjectOfExactType<LevelWatch>();
  if (!w) {
    j.null();
    return;
  }
  // A kind other than LastWin is written as "solution". The cast on the count picks the writer's
  // int overload.
  j.beginObject()
      .field("playing", w->watch.kind == WatchRequest::Kind::LastWin ? "last win" : "solution")
      .field("moves", w->watch.moves)
      .field("played", static_cast<int>(w->played()))
      .field("paused", w->paused)
      .field("speed", w->speed)
      .field("over", w->over())
      .field("back", w->watch.fromLevel ? "level" : "world map")
      .endObject();
}

}  // namespace sandtomb
