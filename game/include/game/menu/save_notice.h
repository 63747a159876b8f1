// Tells the player about the saved data: a line at the top of the window
// while the settings store reports a failed save (or could not be read at
// all), gone once a later save succeeds; and, once a start, what the store
// found wrong with the data it read ("12 lines of your saved data could not
// be read; a copy is kept as settings.txt.damaged-1"), for ten seconds of
// play. It never takes a press. It spans the window where the window is
// narrow, its words large enough to read on a phone, wrapped on as many
// lines as they need.
#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/ui.h"

namespace sandtomb {

class SaveNotice : public engine::Component {
 public:
  static constexpr double kNewsSeconds = 10;

  engine::Object* banner = nullptr;  // shown while there is something to say
  engine::Text* label = nullptr;

  void start() override { update(); }
  void update() override;

  // "Progress could not be saved: disk full", or empty while all is saved.
  static std::string textFor(const std::string& saveError);
  // How many lines `text` takes at `fontSize` in a line `width` wide, at the
  // widest the font's letters are on average (a little more than they are).
  static int linesFor(const std::string& text, float fontSize, float width);

 private:
  void layOut(const std::string& text);
  std::string told_;     // the store's notice, while it is up
  double toldAt_ = -1;   // when it went up
  engine::Screen laidOutFor_{0, 0};
  std::string laidOutText_;
};

}  // namespace sandtomb
