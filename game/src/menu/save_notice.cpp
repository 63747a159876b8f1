/*
 * Shows a banner while the settings store reports a save error and hides it once that text is
 * empty, writing to the interface only on a change.
 */
#include "game/menu/save_notice.h"

namespace sandtomb {

std::string SaveNotice::textFor(const std::string& saveError) {
  return saveError.empty() ? std::string() : "Progress could not be saved: " + saveError;
}

void SaveNotice::update() {
  if (!banner || !label) return;
  const std::string text = textFor(engine().settings().saveError());
  if (label->text != text) label->text = text;
  if (banner->activeSelf() != !text.empty()) banner->setActive(!text.empty());
}

}  // namespace sandtomb
