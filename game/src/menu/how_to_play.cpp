#include "game/menu/how_to_play.h"

#include <algorithm>
#include <vector>

#include "game/input/input_router.h"
#include "game/menu/persistence.h"
#include "game/ui/ui_parts.h"

namespace sandtomb {

namespace {

struct Part {
  int topic;
  const char* picture;  // a sprite the front ends draw
  const char* text;
};

// In the order they are shown: the rules first, then the legend of the
// mummy kinds, told apart by colour and headwear as the board draws them.
constexpr Part kParts[] = {
    {kTopicGoal, "howto_exit",
     "Reach the stairs out of the tomb. Each time you step or wait, every mummy moves."},
    {kTopicUndo, "howto_undo",
     "Undo (Z, Backspace, the gamepad's B or the curved arrow) takes back a whole turn, even after a loss."},
    {kTopicTrap, "howto_trap", "Trap: stepping on it loses the level. Mummies cross traps unharmed."},
    {kTopicKeyGate, "howto_keygate",
     "Key plate and gate: you or a mummy stepping onto the plate opens or closes the gate."},
    {kTopicMummy1, "howto_mummy1",
     "Blue badge, bare head: one step for each of yours. It lines up with you across the screen first, then up or "
     "down. The badge's chevrons show the way it tries first."},
    {kTopicMummy2, "howto_mummy2",
     "Green badge, pointed hood: one step for each of yours, up or down first, then across."},
    {kTopicMummy3, "howto_mummy3",
     "Purple badge, striped headdress: two steps for each of yours (two chevrons), across first. It knocks out "
     "one-step mummies."},
    {kTopicMummy4, "howto_mummy4",
     "Red badge, crown of horns: two steps for each of yours, up or down first. It knocks out one-step mummies."},
};

constexpr engine::Color kBackdrop{0.10f, 0.06f, 0.03f, 0.7f};
constexpr engine::Color kFrame{0.98f, 0.93f, 0.80f, 1};
constexpr float kRowPitch = 150, kPicture = 110, kColumnWidth = 820;

void remember(engine::Engine& e, int topics) {
  const int seen = e.settings().getInt(kHowToPlaySeenKey, 0);
  if ((seen | topics) != seen) e.settings().setInt(kHowToPlaySeenKey, seen | topics);
}

}  // namespace

int topicsOf(const LevelDesc& level) {
  int t = kTopicGoal | kTopicUndo;
  for (const MummyDesc& m : level.mummies)
    if (m.kind >= 1 && m.kind <= 4) t |= kTopicMummy1 << (m.kind - 1);
  if (!level.traps.empty()) t |= kTopicTrap;
  if (!level.keys.empty() || level.gate) t |= kTopicKeyGate;
  return t;
}

int unseenTopics(engine::Engine& e, int topics) { return topics & ~e.settings().getInt(kHowToPlaySeenKey, 0); }

void HowToPlay::Dismiss() {
  remember(engine(), topics);
  object().setActive(false);
}

void HowToPlay::SkipAll() {
  remember(engine(), kAllTopics);
  object().setActive(false);
}

HowToPlay& buildHowToPlay(engine::Engine& e, engine::Object* parent, int topics, bool offerSkip) {
  engine::Object& root = ui::makeCanvas(e, "HowToPlay", ui::kTipsLayer, ui::CanvasArea::Window, parent);
  auto& howTo = root.addComponent<HowToPlay>();
  howTo.topics = topics;
  // The backdrop takes every press aimed at what lies beneath.
  ui::makePanel(e, "Backdrop", root, kBackdrop);

  std::vector<const Part*> parts;
  for (const Part& p : kParts)
    if (topics & p.topic) parts.push_back(&p);
  const int columns = parts.size() > 4 ? 2 : 1;
  const int rows = static_cast<int>((parts.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
  const float width = static_cast<float>(columns) * kColumnWidth + 60;
  const float height = 130 + static_cast<float>(rows) * kRowPitch + 150;
  engine::Object& frame = ui::makeElement(e, "Frame", root, {0.5f, 0.5f}, {0, 0}, {width, height});
  frame.addComponent<engine::Image>().color = kFrame;
  ui::fitToWindow(frame, {width + 40, std::max(height + 40, engine::kCanvasHeight)});
  ui::makeLabel(e, "Title", frame, {0.5f, 1}, {0, -65}, {width - 100, 90}, "How to play", 60);

  for (std::size_t i = 0; i < parts.size(); ++i) {
    const int col = static_cast<int>(i) / rows, row = static_cast<int>(i) % rows;
    const float left = 30 + static_cast<float>(col) * kColumnWidth;
    const float y = -130 - kRowPitch / 2 - static_cast<float>(row) * kRowPitch;
    engine::Object& picture =
        ui::makeElement(e, parts[i]->picture, frame, {0, 1}, {left + kPicture / 2, y}, {kPicture, kPicture});
    auto& image = picture.addComponent<engine::Image>();
    image.sprite = parts[i]->picture;
    image.raycastTarget = false;
    const float textWidth = kColumnWidth - kPicture - 40;
    auto& text = ui::makeLabel(e, "Tip", frame, {0, 1}, {left + kPicture + 20 + textWidth / 2, y},
                               {textWidth, kRowPitch - 10}, parts[i]->text, 29);
    text.align = engine::Text::Align::Left;
  }

  engine::Button& gotIt = ui::makeButton(
      e, "Got It", frame, {.anchor = {0.5f, 0}, .position = {offerSkip ? -190.0f : 0.0f, 80}, .size = {340, 96}},
      "Got it", [&howTo] { howTo.Dismiss(); });
  gotIt.object().addComponent<BackControl>();
  if (offerSkip)
    ui::makeButton(e, "Skip Tips", frame, {.anchor = {0.5f, 0}, .position = {190, 80}, .size = {340, 96}},
                   "No more tips", [&howTo] { howTo.SkipAll(); });
  root.addComponent<MenuObject>().firstSelectedObject = &gotIt.object();
  root.setActive(false);
  return howTo;
}

}  // namespace sandtomb
