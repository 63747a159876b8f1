/*
 * Keeps a turn model in step with the explorer by comparing the player's move counter with the
 * model's turn count at each update, and answers hints, the no-way-out notice, the threat preview
 * and redo from that model. A turn or an undo that is followed bumps a revision number, which
 * drops the shown hint and makes the cached answers stale. When the two counts can't be reconciled
 * the model is discarded, and later queries find none. The assembly function at the end builds the
 * host object and the buttons that call into it.
 */
#include "game/assist/play_assists.h"

#include <cmath>

#include "engine/ui.h"
#include "game/assist/assist_view.h"
#include "game/common/build_index.h"
#include "game/input/directions.h"
#include "game/level/level_replay.h"
#include "game/level/outcome_presentation.h"
#include "game/maze/board.h"
#include "game/maze/controls.h"
#include "game/maze/player.h"
#include "game/menu/volume_settings.h"
#include "game/progress/progress_keys.h"
#include "game/progress/records.h"
#include "game/ui/ui_parts.h"

namespace sandtomb {

namespace {

// The place of the scene's level in the pyramids, if it is one of theirs.
struct Place {
  int pyramid = 0, place = 0;
};
std::optional<Place> placeOf(const engine::Engine& e) {
  const int index = e.activeScene().buildIndex;
  const std::optional<int> p = pyramidOf(index);
  if (!p) return std::nullopt;
  return Place{*p, placeInPyramid(index, *p)};
}

}  // namespace

void PlayAssists::setLevel(const LevelDesc& level) { level_ = level; }

// Without a player, or when prepareBoard returns a non-empty result, model_ stays null and
// update() does nothing. A model therefore implies a player, which is why later code uses player_
// unchecked once it has a model.
void PlayAssists::start() {
  player_ = engine().findObjectOfExactType<Player_Script>();
  run_ = engine().findObjectOfExactType<LevelRun>();
  solver::Board b;
  if (!player_ || !solver::prepareBoard(level_, b).empty()) return;
  model_ = std::make_unique<Model>(b);
}

void PlayAssists::update() {
  if (!model_) return;
  const int played = model_->position.turns();
  if (player_->Move == played) return;
  // With 7 turns in the model, a counter of 8 plays one turn, 6 undoes one, and anything else
  // gives up, since only single steps can be followed.
  if (player_->Move == played + 1)
    turnPlayed();
  else if (player_->Move == played - 1 && model_->position.undo())
    changed();
  else
    lostTrack("the explorer's move counter jumped");
}

// The explorer's counter has just gone up: the step has ended where the
// move went, the mummies have not started theirs.
void PlayAssists::turnPlayed() {
  const solver::Board& b = model_->board;
  // The model hasn't moved yet, so this is the cell the explorer left; the offset from its centre
  // tells which move was made.
  const int from = model_->position.state().explorer;
  const engine::Vec3 at = player_->object().position();
  const float dx = at.x - board::cellCentre(b.col(from)), dz = at.z - board::cellCentre(b.row(from));
  // A step shifts the explorer by about one cell pitch, so half a pitch separates a step from a
  // wait without needing exact positions.
  constexpr float kHalfCell = board::kCellPitch / 2.0f;
  solver::Move m = solver::Move::Wait;
  if (std::fabs(dx) >= kHalfCell)
    m = dx > 0 ? solver::Move::Right : solver::Move::Left;
  else if (std::fabs(dz) >= kHalfCell)
    m = dz > 0 ? solver::Move::Up : solver::Move::Down;
  const solver::Outcome o = model_->position.play(m);
  if (o == solver::Outcome::Refused) {
    lostTrack("the game played a move the turn model refuses");
    return;
  }
  changed();
  // Model and game must both call it a win before it is recorded.
  if (o == solver::Outcome::Won && player_->isWin) recordWin();
}

void PlayAssists::changed() {
  // noWayOut() and threat() compare this number with the one they last computed at, so any change
  // to the position has to pass through here.
  ++revision_;
  hint_.reset();
}

void PlayAssists::lostTrack(const char* why) {
  model_.reset();
  hint_.reset();
  engine().app().log(std::string("assists off for this run: ") + why);
}

// A run played again, or played to be watched, writes nothing it would write
// as the player's own.
bool PlayAssists::replaying() const { return run_ && (run_->replaying || run_->watching); }

int PlayAssists::hintsThisRun() const { return run_ ? run_->hintsAsked : 0; }

void PlayAssists::recordWin() {
  const std::optional<Place> p = placeOf(engine());
  if (!p || replaying()) return;
  engine::SettingsStore& store = engine().settings();
  const bool unhelped = hintsThisRun() == 0 && !(run_ && run_->solutionSeen);
  progress::recordWin(store, p->pyramid, p->place, model_->position.turns(), level_.par, unhelped);
  progress::keepLastWin(store, p->pyramid, p->place, model_->position.moves());
  store.changesEnded();
}

// Solves from the level's starting position, not the current one, so it works even after the model
// has been dropped. A search that ends without a win, within its limit on states, gives nothing.
std::optional<std::string> PlayAssists::solution() const {
  solver::Board b;
  if (!solver::prepareBoard(level_, b).empty()) return std::nullopt;
  const solver::Solution s = solver::solveCompactly(b, b.start, {.maxStates = solver::Advisor::kMaxStates});
  if (!s.won) return std::nullopt;
  return s.moves;
}

void PlayAssists::askHint() {
  // A lost position is not counted as over: the loss panel's hint still has to tell how many undos
  // lead back to a win.
  const bool over = model_ && (model_->position.phase() == solver::Position::Phase::Won ||
                               model_->position.phase() == solver::Position::Phase::Stalled);
  if (over) return;
  if (run_) ++run_->hintsAsked;
  // A run played again asks its hints again: they were counted, and shown,
  // the first time.
  if (replaying()) return;
  if (const std::optional<Place> p = placeOf(engine()))
    progress::countHint(engine().settings(), p->pyramid, p->place);
  // Unknown where the model cannot take the level.
  hint_ = model_ ? model_->advisor.hint(model_->position) : solver::Hint{};
}

std::optional<PlayAssists::NoWayOut> PlayAssists::noWayOut() {
  // The setting is read on each call, ahead of the cache, so switching it off takes effect at
  // once.
  if (!model_ || !noWayOutShown(engine())) return std::nullopt;
  if (noWayOutAt_ != revision_) {
    noWayOutAt_ = revision_;
    noWayOut_.reset();
    bool gaveUp = false;
    const std::optional<int> undos = model_->advisor.undosToWin(model_->position, &gaveUp);
    const solver::Position::Phase phase = model_->position.phase();
    const bool over = phase == solver::Position::Phase::Won || phase == solver::Position::Phase::Stalled;
    // Zero undos means a win is still in reach, so nothing is reported. With 3, the notice carries
    // 3; when the search finished and found none, it is reported without a number. A search that
    // gave up proves nothing and stays silent.
    if (undos && *undos > 0)
      noWayOut_ = NoWayOut{*undos};
    else if (!undos && !gaveUp && !over)
      noWayOut_ = NoWayOut{};
  }
  return noWayOut_;
}

const solver::Threat* PlayAssists::threat() {
  if (!model_ || model_->position.phase() != solver::Position::Phase::Playing) return nullptr;
  if (threatAt_ != revision_) {
    threatAt_ = revision_;
    threat_ = solver::threatOf(model_->board, model_->position.state());
  }
  // This points at the member that the next recomputation overwrites, so callers should fetch it
  // again instead of keeping it across turns.
  return &threat_;
}

// Redo presses the real control of the last undone move, so the turn comes back through update()
// like any other.
engine::Object* PlayAssists::redoControl() const {
  if (!model_ || model_->position.undone().empty()) return nullptr;
  const char* name = moveControlName(model_->position.undone().back());
  return name ? engine().find(name) : nullptr;
}

// ---------------------------------------------------------------------------

void HintControl::onPress() {
  if (auto* assists = engine().findObjectOfExactType<PlayAssists>()) assists->askHint();
}

void RedoControl::start() {
  assists_ = engine().findObjectOfExactType<PlayAssists>();
  player_ = engine().findObjectOfExactType<Player_Script>();
}

engine::Object* RedoControl::pressInstead() const { return assists_ ? assists_->redoControl() : nullptr; }

bool RedoControl::readyForPress() const { return explorerReady(player_); }

void ThreatControl::lookTowards(const engine::Object* turnControl) {
  // Waiting is the default, and it also stands when the control matches none of the directions.
  looking = 'W';
  if (!turnControl) return;
  for (const Direction& d : kDirections)
    if (turnControl->name() == d.control) looking = d.board;
}

// ---------------------------------------------------------------------------

void assembleAssists(engine::Engine& e, const LevelDesc& level) {
  engine::Object& host = e.createObject("PlayAssists");
  host.addComponent<LevelRun>();
  host.addComponent<PlayAssists>().setLevel(level);

  // Plain buttons: the level's layout puts them in the margins with the rest.
  if (engine::Object* canvas = e.find("LevelCanvas")) {
    ui::makeButton(e, "ButtonHint", *canvas, {.size = {150, 100}}, "Hint").object().addComponent<HintControl>();
    ui::makeButton(e, "ButtonRedo", *canvas, {.size = {150, 100}}, "Redo").object().addComponent<RedoControl>();
    ui::makeButton(e, "ButtonThreat", *canvas, {.size = {150, 100}}, "Threats").object().addComponent<ThreatControl>();
  }
  // After a loss the hint tells how far back a win is left.
  if (auto* shown = e.findObjectOfExactType<OutcomePresentation>(); shown && shown->gameOverPanel)
    ui::makeButton(e, "Lost Hint", *shown->gameOverPanel, {.position = {0, -440}, .size = {420, 100}}, "Hint")
        .object()
        .addComponent<HintControl>();
  // The view's start() looks up the threat control and the loss panel's hint button made above, so
  // they must exist by the time it runs.
  host.addComponent<AssistView>();
}

}  // namespace sandtomb
