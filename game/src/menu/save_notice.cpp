/*
 * Shows a banner while the store reports a save error, and for kNewsSeconds after the store hands
 * over a piece of news. Each frame update puts the text together, error first, and layOut sizes
 * the banner from an estimate of the wrapped lines, working only when the text or the screen has
 * changed.
 */
#include "game/menu/save_notice.h"

#include <algorithm>
#include <cmath>

namespace sandtomb {

namespace {
constexpr float kFontSize = 32;      // at a desktop's size
constexpr float kLegibleShare = 0.34f;  // of a touch target: the smallest the words get
constexpr float kLettersALine = 44;    // font sizes, at most, where the window is wide
constexpr float kLetterWidth = 0.5f;   // of the font size, a little over the average
constexpr float kMargin = 8, kPadding = 14;
}  // namespace

std::string SaveNotice::textFor(const std::string& saveError) {
  return saveError.empty() ? std::string() : "Progress could not be saved: " + saveError;
}

int SaveNotice::linesFor(const std::string& text, float fontSize, float width) {
  // At font size 32 and the widest text width, 1380, this gives 1380 / 16 = 86 letters. The floor
  // of 1 keeps a tiny or negative width out of the unsigned cast.
  const auto perLine = static_cast<std::size_t>(std::max(1.0f, width / (kLetterWidth * fontSize)));
  int lines = 0;
  std::size_t start = 0;
  // The <= lets an empty text, or the empty end after a last line break, count as a line.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Word by word, as the text is wrapped when drawn.
    std::size_t used = 0;
    ++lines;
    for (std::size_t i = start; i < end;) {
      std::size_t j = text.find(' ', i);
      if (j == std::string::npos || j > end) j = end;
      const std::size_t word = j - i;
      // A word longer than a whole line opens no second one when it stands first, as used is still
      // 0.
      if (used > 0 && used + 1 + word > perLine) {
        ++lines;
        used = word;
      } else {
        used += (used > 0 ? 1 : 0) + word;
      }
      i = j + 1;
    }
    start = end + 1;
  }
  return lines;
}

void SaveNotice::update() {
  if (!banner || !label) return;
  engine::SettingsStore& store = engine().settings();
  const double now = engine().realtimeSinceStartup();
  if (std::string news = store.takeNotice(); !news.empty()) {
    told_ = std::move(news);
    toldAt_ = now;
  }
  // A negative toldAt_ means that no news is showing.
  if (toldAt_ >= 0 && now - toldAt_ >= kNewsSeconds) toldAt_ = -1;
  std::string text = textFor(store.saveError());
  if (toldAt_ >= 0) text += (text.empty() ? "" : "\n") + told_;
  if (label->text != text) label->text = text;
  if (banner->activeSelf() != !text.empty()) banner->setActive(!text.empty());
  // Called on every frame with text, so that a resized window is followed even though the words
  // stay the same.
  if (!text.empty()) layOut(text);
}

void SaveNotice::layOut(const std::string& text) {
  const engine::Screen& sc = engine().ui().screen();
  if (sc == laidOutFor_ && text == laidOutText_) return;
  laidOutFor_ = sc;
  laidOutText_ = text;
  const engine::Rect win = sc.canvasRect();
  const float font = std::max(kFontSize, kLegibleShare * sc.minTarget());
  const float width = std::min(win.w - 2 * kMargin, kLettersALine * font);
  const int lines = linesFor(text, font, width - 2 * kPadding);
  label->fontSize = font;
  auto* rt = banner->getComponent<engine::RectTransform>();
  // Two lines at size 32 give 2 * 1.3 * 32 + 14 = 97.2.
  rt->sizeDelta = {width, static_cast<float>(lines) * 1.3f * font + kPadding};
  if (auto* inner = label->object().getComponent<engine::RectTransform>()) inner->sizeDelta = {-2 * kPadding, 0};
}

}  // namespace sandtomb
