/*
 * Builds the window of playing tips and remembers which ones have been seen. Topics are bits in
 * one integer: topicsOf gathers those a level needs, unseenTopics drops those already stored in
 * the settings, and buildHowToPlay makes a row for each topic it is given. The rows are created
 * without positions, which HowToPlayLayout::place works out from the screen's shape. Closing the
 * window stores its topics as seen.
 */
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
     "Bare round head, blue band: one step for each of yours. It lines up with you across the screen first, then "
     "up or down. The chevrons beside it show the way it tries first."},
    {kTopicMummy2, "howto_mummy2",
     "Green hood drawn back to a point: one step for each of yours, up or down first, then sideways."},
    {kTopicMummy3, "howto_mummy3",
     "Flat striped headdress: two steps for each of yours (two chevrons), across first. It knocks out one-step "
     "mummies."},
    {kTopicMummy4, "howto_mummy4",
     "Crown of gold horns, red cape: two steps for each of yours, up or down first. It knocks out one-step mummies."},
};

// A row's text is kTipText high and has to fit within kRowPitch less 10, so longer tips may need a
// larger pitch.
constexpr float kRowPitch = 180, kPicture = 110, kColumnWidth = 820, kTipText = 34;
// Room above the parts for the title, and below them for the buttons.
constexpr float kHead = 130, kFoot = 150;

void remember(engine::Engine& e, int topics) {
  const int seen = e.settings().getInt(kHowToPlaySeenKey, 0);
  // Bits are only added, and the setting is written only when something is new: with 5 stored,
  // topic 4 changes nothing, while topic 2 stores 7.
  if ((seen | topics) != seen) e.settings().setInt(kHowToPlaySeenKey, seen | topics);
}

}  // namespace

int topicsOf(const LevelDesc& level) {
  int t = kTopicGoal | kTopicUndo;
  // The four mummy topics must be consecutive bits in order of kind: kind 3 shifts kTopicMummy1 by
  // 2, which has to give kTopicMummy3. Kinds outside 1 to 4 add no tip.
  for (const MummyDesc& m : level.mummies)
    if (m.kind >= 1 && m.kind <= 4) t |= kTopicMummy1 << (m.kind - 1);
  if (!level.traps.empty()) t |= kTopicTrap;
  if (!level.keys.empty() || level.gate) t |= kTopicKeyGate;
  return t;
}

// With topics 7 and 5 already seen, 2 is left; 0 means there is nothing new to tell.
int unseenTopics(engine::Engine& e, int topics) { return topics & ~e.settings().getInt(kHowToPlaySeenKey, 0); }

void HowToPlay::Dismiss() {
  remember(engine(), topics);
  object().setActive(false);
}

// Marks even the tips not shown here as seen, whereas Dismiss marks only this window's own.
void HowToPlay::SkipAll() {
  remember(engine(), kAllTopics);
  object().setActive(false);
}

void HowToPlayLayout::place() {
  const engine::Screen& sc = engine().ui().screen();
  placedFor_ = sc;
  if (!frame) return;
  const engine::Rect win = sc.canvasRect();
  // Two columns only when there are more than four rows and the window is wider than it is high.
  const int columns = rows.size() > 4 && win.w > win.h ? 2 : 1;
  // Rounds up, so five rows in two columns make three and two. With no rows this is 0, but then
  // the loop that divides by it does not run.
  const int perColumn = static_cast<int>((rows.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
  const float width = static_cast<float>(columns) * kColumnWidth + 60;
  // Eight rows in two columns give a frame of 1700 by 1000; in one column, 880 by 1720.
  const float height = kHead + static_cast<float>(perColumn) * kRowPitch + kFoot;
  frame->getComponent<engine::RectTransform>()->sizeDelta = {width, height};
  // The height never counts as less than the canvas, so a short list is not fitted larger than a
  // full one.
  if (auto* fit = frame->getComponent<ui::FitToWindow>()) fit->content = {width + 40, std::max(height + 40, engine::kCanvasHeight)};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Fills the first column from the top before the second. With four to a column, row index 5
    // lands in column 1, row 1: left is 850 and y is -400, measured down from the frame's top-left
    // corner.
    const int col = static_cast<int>(i) / perColumn, row = static_cast<int>(i) % perColumn;
    const float left = 30 + static_cast<float>(col) * kColumnWidth;
    const float y = -kHead - kRowPitch / 2 - static_cast<float>(row) * kRowPitch;
    rows[i].picture->getComponent<engine::RectTransform>()->anchoredPosition = {left + kPicture / 2, y};
    const float textWidth = kColumnWidth - kPicture - 40;
    // Positions are those of centres, hence the half widths. The text is 670 wide, so in the first
    // column it runs from 160 to 830.
    rows[i].text->getComponent<engine::RectTransform>()->anchoredPosition = {left + kPicture + 20 + textWidth / 2, y};
  }
  // The title was made for one column and has to widen with the frame.
  if (engine::Object* title = frame->findChild("Title")) title->getComponent<engine::RectTransform>()->sizeDelta.x = width - 100;
  engine().ui().layoutChanged();
}

HowToPlay& buildHowToPlay(engine::Engine& e, engine::Object* parent, int topics, bool offerSkip) {
  engine::Object& root = ui::makeCanvas(e, "HowToPlay", ui::kTipsLayer, ui::CanvasArea::Window, parent);
  auto& howTo = root.addComponent<HowToPlay>();
  howTo.topics = topics;
  // The backdrop takes every press aimed at what lies beneath.
  ui::makeDimmingBackdrop(e, "Backdrop", root);

  engine::Object& frame = ui::makeElement(e, "Frame", root, {0.5f, 0.5f}, {0, 0}, {kColumnWidth + 60, 600});
  ui::makeWindowFrame(frame);
  ui::fitToWindow(frame, {kColumnWidth + 100, engine::kCanvasHeight});
  auto& layout = root.addComponent<HowToPlayLayout>();
  layout.frame = &frame;
  ui::inDisplayFace(ui::makeLabel(e, "Title", frame, {0.5f, 1}, {0, -65}, {kColumnWidth - 100, 90}, "How to play", 60));

  for (const Part& p : kParts) {
    if (!(topics & p.topic)) continue;
    engine::Object& picture = ui::makeElement(e, p.picture, frame, {0, 1}, {}, {kPicture, kPicture});
    auto& image = picture.addComponent<engine::Image>();
    image.sprite = p.picture;
    image.raycastTarget = false;
    auto& text = ui::makeLabel(e, "Tip", frame, {0, 1}, {}, {kColumnWidth - kPicture - 40, kRowPitch - 10}, p.text,
                               kTipText);
    text.align = engine::Text::Align::Left;
    // place relies on both parts of a row being set and having a RectTransform.
    layout.rows.push_back({&picture, &text.object()});
  }

  // Beside the skip button the two centres are 380 apart, which leaves 40 between buttons 340
  // wide; alone, this one sits in the middle.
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
