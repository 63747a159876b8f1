#include "game/assist/assist_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/components.h"
#include "game/assist/play_assists.h"
#include "game/level/control_layout.h"
#include "game/level/game_manager.h"
#include "game/level/outcome_presentation.h"
#include "game/maze/board.h"
#include "game/ui/motion.h"
#include "game/ui/palette.h"

namespace sandtomb {

namespace {

// Marks lie just above the floor, under every piece.
constexpr float kArrowHeight = 0.12f, kMarkHeight = 0.08f;
// The undo control glows gold while there is no way out; it pulses this
// long, then stays lit (nothing moves at rest).
constexpr double kPulseSeconds = 3.0, kPulsePeriod = 1.2;
constexpr float kPulseMostGold = 0.65f;

float yawOf(char board) {
  switch (board) {
    case 'R': return board::facingOf(Dir::Right);
    case 'D': return board::facingOf(Dir::Down);
    case 'L': return board::facingOf(Dir::Left);
    default: return board::facingOf(Dir::Up);
  }
}

engine::Vec3 cellPoint(int col, int row, float y) { return {board::cellCentre(col), y, board::cellCentre(row)}; }

engine::Object& boardMark(engine::Engine& e, const char* name, const char* mesh) {
  engine::Object& o = e.createObject(name);
  o.setLocalScale({0, 0, 0});
  o.addComponent<engine::Renderable>().mesh = mesh;
  return o;
}

void hide(engine::Object* o) {
  if (o && o->localScale().x != 0) o->setLocalScale({0, 0, 0});
}

std::string undoText(int undos) { return "undo " + std::to_string(undos) + (undos == 1 ? " move" : " moves"); }

engine::Text* labelOf(engine::Object* button) {
  engine::Object* text = button ? button->findChild("Text") : nullptr;
  return text ? text->getComponent<engine::Text>() : nullptr;
}

}  // namespace

void AssistView::start() {
  assists_ = engine().findObjectOfExactType<PlayAssists>();
  threat_ = engine().findObjectOfExactType<ThreatControl>();
  undo_ = engine().find("ButtonUndo");
  arrowObject_ = &boardMark(engine(), "HintArrow", "hint_arrow");
  if (engine::Object* canvas = engine().find("LevelCanvas")) {
    // Drawn under the controls and panels of the same canvas: made first of its own.
    banner_ = &engine().createObject("NoWayOutBanner", canvas);
    auto& rt = banner_->addComponent<engine::RectTransform>();
    rt.setAnchor({0, 0});
    rt.pivot = {0, 0};
    auto& ground = banner_->addComponent<engine::Image>();
    ground.color = palette::kNight;
    ground.raycastTarget = false;
    engine::Object& text = engine().createObject("Text", banner_);
    text.addComponent<engine::RectTransform>().stretchFull();
    bannerLabel_ = &text.addComponent<engine::Text>();
    bannerLabel_->color = palette::kBone;
    bannerLabel_->font = "DejaVuSans-Bold";
    banner_->setActive(false);
  }
  if (auto* shown = engine().findObjectOfExactType<OutcomePresentation>(); shown && shown->gameOverPanel)
    lossHintLabel_ = labelOf(shown->gameOverPanel->findChild("Lost Hint"));
}

void AssistView::update() {
  if (!assists_) return;
  showArrow();
  showThreat();
  showNoWayOut();
  showLossHint();
}

// The first move of a fewest-turn win, from the explorer's cell, for as long
// as the position it was asked for lasts.
void AssistView::showArrow() {
  const std::optional<solver::Hint>& hint = assists_->shownHint();
  const solver::Position* at = assists_->position();
  if (!hint || hint->kind != solver::Hint::Kind::Move || !at || at->phase() != solver::Position::Phase::Playing) {
    arrow_.reset();
    hide(arrowObject_);
    return;
  }
  const solver::Board& b = *assists_->board();
  const int cell = at->state().explorer;
  const Arrow a{b.col(cell), b.row(cell), solver::kMoveLetters[static_cast<int>(hint->move)]};
  if (arrow_ && arrow_->col == a.col && arrow_->row == a.row && arrow_->towards == a.towards) return;
  arrow_ = a;
  if (a.towards == 'W') {
    // A wait has no way to point: a ring round the explorer's feet.
    arrowObject_->getComponent<engine::Renderable>()->mesh = "hint_wait";
  } else {
    arrowObject_->getComponent<engine::Renderable>()->mesh = "hint_arrow";
  }
  arrowObject_->setLocalPosition(cellPoint(a.col, a.row, kArrowHeight));
  arrowObject_->setLocalEulerAngles({0, yawOf(a.towards), 0});
  arrowObject_->setLocalScale({1, 1, 1});
}

engine::Object& AssistView::cellMark(std::size_t i) {
  while (marks_.size() <= i) marks_.push_back(&boardMark(engine(), "ThreatCell", "threat_cell"));
  return *marks_[i];
}

// While the preview is held: the cells each mummy would enter after the move
// looked at (the wait unless a direction is held).
void AssistView::showThreat() {
  std::vector<std::pair<int, int>> cells;
  const solver::Threat* t = threat_ && threat_->held ? assists_->threat() : nullptr;
  if (t) {
    const char* letter = std::find(solver::kMoveLetters, solver::kMoveLetters + 5, threat_->looking);
    const solver::Threat::Turn& turn = t->moves[static_cast<std::size_t>(letter - solver::kMoveLetters) % 5];
    const solver::Board& b = *assists_->board();
    for (int m = 0; m < b.mummies; ++m)
      for (std::uint8_t cell : turn.paths[static_cast<std::size_t>(m)]) {
        const std::pair<int, int> c{b.col(cell), b.row(cell)};
        if (std::find(cells.begin(), cells.end(), c) == cells.end()) cells.push_back(c);
      }
  }
  if (cells == shaded_) return;
  shaded_ = std::move(cells);
  for (std::size_t i = 0; i < shaded_.size(); ++i) {
    engine::Object& mark = cellMark(i);
    mark.setLocalPosition(cellPoint(shaded_[i].first, shaded_[i].second, kMarkHeight));
    mark.setLocalScale({1, 1, 1});
  }
  for (std::size_t i = shaded_.size(); i < marks_.size(); ++i) hide(marks_[i]);
}

std::string AssistView::lossHintText() const { return lossHintLabel_ ? lossHintLabel_->text : std::string(); }

std::string AssistView::bannerText() const {
  return banner_ && banner_->activeSelf() && bannerLabel_ ? bannerLabel_->text : std::string();
}

std::optional<engine::Rect> AssistView::bannerRect() const {
  if (!banner_ || !banner_->activeSelf()) return std::nullopt;
  return banner_->getComponent<engine::RectTransform>()->canvasRect();
}

std::optional<engine::Rect> AssistView::placeNear(engine::Vec2 size, engine::Vec2 near, const engine::Rect& window,
                                                  const std::vector<engine::Rect>& keepClear) {
  const float gap = std::max(8.0f, size.y * 0.15f), step = std::max(4.0f, size.y / 6);
  std::optional<engine::Rect> best;
  float bestDistance = 0;
  for (float y = window.y + gap; y + size.y <= window.top() - gap; y += step)
    for (float x = window.x + gap; x + size.x <= window.right() - gap; x += step) {
      const engine::Rect r{x, y, size.x, size.y};
      const engine::Rect margin{x - gap, y - gap, size.x + 2 * gap, size.y + 2 * gap};
      if (std::any_of(keepClear.begin(), keepClear.end(), [&](const engine::Rect& k) { return k.overlaps(margin); }))
        continue;
      const engine::Vec2 c = r.center();
      const float d = (c.x - near.x) * (c.x - near.x) + (c.y - near.y) * (c.y - near.y);
      if (!best || d < bestDistance) {
        best = r;
        bestDistance = d;
      }
    }
  return best;
}

// A quiet line beside the board while no win is left, and the undo control
// lit; it covers no cell and no control, and is placed again when the
// window or the layout changes.
void AssistView::showNoWayOut() {
  const std::optional<PlayAssists::NoWayOut> stuck = assists_->noWayOut();
  // After a loss the loss panel says it, over both.
  const solver::Position* at = assists_->position();
  const bool lost = at && at->phase() == solver::Position::Phase::Lost;
  const int undos = stuck && stuck->undos && !lost ? *stuck->undos : -1;
  pulseUndo(undos > 0);
  if (!banner_ || !bannerLabel_) return;
  if (undos <= 0) {
    if (banner_->activeSelf()) banner_->setActive(false);
    bannerFor_ = -1;
    return;
  }
  const std::uint64_t layoutAt = engine().ui().layoutVersion();
  if (bannerFor_ == undos && bannerPlacedAt_ == layoutAt && banner_->activeSelf()) return;
  const auto* manager = engine().findObjectOfExactType<GameManager>();
  if (!manager || manager->layout().controls.empty()) return;
  bannerFor_ = undos;
  // Clear of the board, of every cell's picture, and of every control with
  // what it holds (the level sign's lines hang under its own).
  std::vector<engine::Rect> keepClear{manager->layout().board};
  for (const CellPicture& c : cellPictures(engine())) keepClear.push_back(c.rect);
  std::vector<const engine::Object*> held;
  for (const PlacedControl& c : manager->layout().controls) {
    keepClear.push_back(c.rect);
    if (const engine::Object* o = c.name == "Pause" ? engine().find("Pause") : engine().find(c.name)) held.push_back(o);
  }
  while (!held.empty()) {
    const engine::Object* o = held.back();
    held.pop_back();
    for (const engine::Object* child : o->children()) {
      if (!child->live()) continue;
      if (auto* rt = child->getComponent<engine::RectTransform>()) keepClear.push_back(rt->canvasRect());
      held.push_back(child);
    }
  }
  // Legible on a phone: 14 pixels where there is room, never below 12 (the
  // smallest text the game shows); on one line where it fits, else on two; as
  // near the undo control as there is room.
  const engine::Screen& screen = engine().ui().screen();
  const engine::Rect window = screen.canvasRect();
  const PlacedControl* undoPlace = manager->layout().find("ButtonUndo");
  const engine::Vec2 near = undoPlace ? undoPlace->rect.center() : manager->layout().board.center();
  const std::string head = "No way out:", tail = undoText(undos);
  std::optional<engine::Rect> place;
  float font = 0;
  for (const float pixels : {14.0f, 13.0f, 12.0f}) {
    font = std::max(30.0f, pixels / screen.scale());
    for (const bool twoLines : {false, true}) {
      bannerLabel_->text = twoLines ? head + "\n" + tail : head + " " + tail;
      // DejaVu Sans Bold's letters average under 0.62 of its size.
      const std::size_t widest = twoLines ? std::max(head.size(), tail.size()) : bannerLabel_->text.size();
      const engine::Vec2 size{static_cast<float>(widest) * font * 0.62f + font, font * (twoLines ? 3.0f : 1.8f)};
      if ((place = placeNear(size, near, window, keepClear))) break;
    }
    if (place) break;
  }
  bannerLabel_->fontSize = font;
  if (!place) {
    // No room clear of the board and the controls: the undo control's glow
    // says it alone.
    if (banner_->activeSelf()) banner_->setActive(false);
    bannerPlacedAt_ = layoutAt;
    return;
  }
  auto* rt = banner_->getComponent<engine::RectTransform>();
  rt->sizeDelta = {place->w, place->h};
  rt->anchoredPosition = {place->x - window.x, place->y - window.y};
  if (!banner_->activeSelf()) banner_->setActive(true);
  // Showing it moved the layout's count: what stands now is this placing.
  bannerPlacedAt_ = engine().ui().layoutVersion();
}

void AssistView::pulseUndo(bool on) {
  auto* face = undo_ ? undo_->getComponent<engine::Image>() : nullptr;
  if (!face) return;
  if (!on) {
    if (pulseSince_ >= 0) face->color = {1, 1, 1, 1};  // the button's own sandstone again
    pulseSince_ = -1;
    return;
  }
  if (pulseSince_ < 0) pulseSince_ = engine().time();
  const double t = engine().time() - pulseSince_;
  float gold = kPulseMostGold;
  if (!reducedMotion(engine()) && t < kPulseSeconds)
    gold = kPulseMostGold * static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * t / kPulsePeriod));
  const engine::Color a = palette::kSandstone, b = palette::kGold;
  const engine::Color c{a.r + (b.r - a.r) * gold, a.g + (b.g - a.g) * gold, a.b + (b.b - a.b) * gold, 1};
  if (!(face->color == c)) face->color = c;
}

// The loss panel's hint answers on its own face: the undos back to a win.
void AssistView::showLossHint() {
  if (!lossHintLabel_) return;
  const std::optional<solver::Hint>& hint = assists_->shownHint();
  std::string text = "Hint";
  if (hint && hint->kind == solver::Hint::Kind::Undo)
    text = "Hint: " + undoText(hint->undos);
  else if (hint && hint->kind == solver::Hint::Kind::NoWin)
    text = "No win left: try again";
  if (lossHintLabel_->text != text) lossHintLabel_->text = std::move(text);
}

}  // namespace sandtomb
