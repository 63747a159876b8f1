// The "How to play" panel: what each kind of piece does, a small picture
// each, and a legend of the four mummy kinds. The start menu shows all of it;
// a level shows the parts about pieces the player meets there for the first
// time, until they are dismissed.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "levelfile/level_desc.h"

namespace sandtomb {

// One bit per part of the panel.
enum HowToPlayTopic : int {
  kTopicGoal = 1 << 0,
  kTopicMummy1 = 1 << 1,
  kTopicMummy2 = 1 << 2,
  kTopicMummy3 = 1 << 3,
  kTopicMummy4 = 1 << 4,
  kTopicTrap = 1 << 5,
  kTopicKeyGate = 1 << 6,
  kTopicUndo = 1 << 7,
};
inline constexpr int kAllTopics = (1 << 8) - 1;

// The settings key that remembers the parts dismissed, a bit each.
inline constexpr const char* kHowToPlaySeenKey = "howToPlaySeen";

// The parts a level's pieces call for: the goal and undo always.
int topicsOf(const LevelDesc& level);
// Those of `topics` not dismissed yet.
int unseenTopics(engine::Engine& e, int topics);

// On the panel's root. A dismissed part is never shown by a level again.
class HowToPlay : public engine::Component {
 public:
  int topics = 0;  // the parts this panel shows

  void Show() { object().setActive(true); }
  void Dismiss();  // the parts shown are remembered
  void SkipAll();  // every part is remembered: no more tips
};

// Lays the panel's parts out for the window: in two columns where it is
// wider than tall and they are many, else in one, the frame sized to them.
class HowToPlayLayout : public engine::Component {
 public:
  struct Row {
    engine::Object* picture;
    engine::Object* text;
  };
  std::vector<Row> rows;
  engine::Object* frame = nullptr;

  void onEnable() override { place(); }
  void update() override {
    if (!(placedFor_ == engine().ui().screen())) place();
  }

 private:
  void place();
  engine::Screen placedFor_{0, 0};
};

// Builds the panel, hidden, on a canvas of its own (a child of `parent` when
// given, so that it travels with it). With `offerSkip` it also offers to
// stop all tips.
HowToPlay& buildHowToPlay(engine::Engine& e, engine::Object* parent, int topics, bool offerSkip);

}  // namespace sandtomb
