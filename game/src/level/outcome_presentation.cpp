/*
 * Turns the animator's LevelPassed and GameOver triggers into visible panels, a win taking
 * precedence over a loss.
 */
#include "game/level/outcome_presentation.h"

namespace sandtomb {

void OutcomePresentation::awake() { anim_ = object().getComponent<engine::Animator>(); }

void OutcomePresentation::update() {
  if (!anim_) return;
  // Both triggers are taken before either is acted on, so a loss beside a win is dropped.
  const bool won = anim_->consumeTrigger("LevelPassed");
  const bool lost = anim_->consumeTrigger("GameOver");
  const bool winShown = winPanel && winPanel->activeSelf();
  if (won && winPanel && !winShown) {
    winPanel->setActive(true);
    if (gameOverPanel) gameOverPanel->setActive(false);
  } else if (lost && !winShown && gameOverPanel && !gameOverPanel->activeSelf()) {
    gameOverPanel->setActive(true);
  }
}

}  // namespace sandtomb
