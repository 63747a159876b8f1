// What the assists show: the hint's arrow on the board, the cells the
// mummies would reach while the threat preview is held, the quiet "No way
// out" banner beside the board with the undo control pulsing, and the loss
// panel's answer. It only shows what PlayAssists has worked out from the turn
// model; it reads no piece of the board.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"

namespace sandtomb {

class PlayAssists;
class ThreatControl;

class AssistView : public engine::Component {
 public:
  // After the assists (150), so that a turn's hint is gone on its frame.
  static constexpr int executionOrder = 160;

  void start() override;
  void update() override;

  // What is on screen, for the headless runner and the tests.
  struct Arrow {
    int col = 0, row = 0;
    char towards = 'U';  // the board letter
  };
  const std::optional<Arrow>& arrow() const { return arrow_; }
  // The cells shaded, as (column, row), each once.
  const std::vector<std::pair<int, int>>& shaded() const { return shaded_; }
  // The banner's text, empty while it is hidden.
  std::string bannerText() const;
  // Its rectangle on the canvas while shown.
  std::optional<engine::Rect> bannerRect() const;
  // The loss panel's hint control's face: "Hint", or its answer.
  std::string lossHintText() const;
  bool undoPulsing() const { return pulseSince_ >= 0; }

  // Where a box of `size` fits in `window` with a margin clear of every
  // rectangle of `keepClear`, its middle nearest `near`; null when it fits
  // nowhere.
  static std::optional<engine::Rect> placeNear(engine::Vec2 size, engine::Vec2 near, const engine::Rect& window,
                                               const std::vector<engine::Rect>& keepClear);

 private:
  void showArrow();
  void showThreat();
  void showNoWayOut();
  void showLossHint();
  void pulseUndo(bool on);
  engine::Object& cellMark(std::size_t i);

  PlayAssists* assists_ = nullptr;
  ThreatControl* threat_ = nullptr;
  engine::Object* arrowObject_ = nullptr;
  std::vector<engine::Object*> marks_;
  engine::Object* banner_ = nullptr;
  engine::Text* bannerLabel_ = nullptr;
  engine::Text* lossHintLabel_ = nullptr;
  engine::Object* undo_ = nullptr;
  std::optional<Arrow> arrow_;
  std::vector<std::pair<int, int>> shaded_;
  double pulseSince_ = -1;  // the game time the undo control began to pulse
  int bannerFor_ = -1;      // the undos the banner says (-1: hidden)
  std::uint64_t bannerPlacedAt_ = 0;
};

}  // namespace sandtomb
