/*
 * Lets a player carry progress to another device as a text code. One button turns the settings
 * store into a code and copies it, the other asks for a code and takes it into the same store.
 * Both handlers report through show, which fills one shared panel and opens it, so a new message
 * replaces the last. addProgressCodeControls builds the buttons inside the settings frame and the
 * panel on a canvas of its own, then hands the panel's parts to the window component.
 */
#include "game/progress/progress_code_window.h"

#include "engine/ui.h"
#include "game/input/input_router.h"
#include "game/menu/persistence.h"
#include "game/menu/start_options.h"
#include "game/progress/progress_code.h"
#include "game/ui/palette.h"
#include "game/ui/ui_parts.h"

namespace sandtomb {

namespace {
// Over the settings window, under "Quit anyway?".
constexpr int kCodeWindowLayer = ui::kSettingsLayer + 5;
}  // namespace

// Spaces for reading only: "ABCDEFGHIJKL" becomes "ABCDE FGHIJ KL". The test on i keeps a space
// from the front, and a code of exactly ten characters gets none at its end.
std::string groupedCode(const std::string& code) {
  std::string out;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (i > 0 && i % 5 == 0) out += ' ';
    out += code[i];
  }
  return out;
}

void ProgressCodeWindow::CopyCode() {
  // The clipboard gets the code without spaces; the grouped form appears only in the window, for
  // copying by hand.
  const std::string code = progress::progressCode(engine().settings());
  const bool copied = engine().app().copyText(code);
  show("Your progress code", groupedCode(code) + "\n\n" +
                                 (copied ? "Copied to the clipboard. " : "Copy it by hand. ") +
                                 "On another device or browser: Settings, Enter progress code.");
}

void ProgressCodeWindow::EnterCode() {
  const std::optional<std::string> text = engine().app().askForText("Enter progress code");
  // An absent answer and one of nothing but blanks end alike, before the import touches the store.
  // The test for an absent answer must stand first, since the search reads through the optional.
  if (!text || text->find_first_not_of(" \t\r\n") == std::string::npos) {
    show("No code entered", "Nothing was changed. Copy a progress code, then choose Enter progress code again.");
    return;
  }
  const progress::CodeImport taken = progress::importProgressCode(engine().settings(), *text);
  if (!taken.ok) {
    show("Not a progress code", taken.problem + ". Nothing was changed.");
    return;
  }
  // Zero is a success too: the code was valid but held nothing better than this game has.
  const int n = taken.keysChanged;
  show("Progress taken in", n == 0 ? "This game already held everything the code carries."
                                   : "The code bettered " + std::to_string(n) + (n == 1 ? " record" : " records") +
                                         " of this game; nothing was lowered.");
}

void ProgressCodeWindow::Close() {
  if (panel) panel->setActive(false);
}

// The texts are set before the panel is activated, so it never opens on the previous message.
void ProgressCodeWindow::show(std::string heading, std::string text) {
  if (title) title->text = std::move(heading);
  if (body) body->text = std::move(text);
  if (panel) panel->setActive(true);
}

void addProgressCodeControls(engine::Engine& e) {
  // The kit just built, not the one that survived from the last visit (the
  // newer of two goes at its start).
  engine::Object* menu = nullptr;
  for (StartOptions* o : e.findObjectsOfExactType<StartOptions>())
    if (!menu || o->object().id() > menu->id()) menu = &o->object();
  // A missing link passes null down the chain, so the return below comes before anything is built.
  // Past it settings is known to be set, as frame can only be found through it.
  engine::Object* settings = menu ? menu->findChild("SettingsWindow") : nullptr;
  engine::Object* frame = settings ? settings->findChild("SettingsFrame") : nullptr;
  if (!frame) return;
  engine::Object& root = ui::makeCanvas(e, "ProgressCodeCanvas", kCodeWindowLayer, ui::CanvasArea::Window,
                                        settings->parent());
  // The component sits on the canvas root rather than on the panel, which gets switched off. The
  // button callbacks hold it by reference, so it must live as long as they can be pressed.
  auto& window = root.addComponent<ProgressCodeWindow>();
  // Beside each other under the options, a touch target high, their labels
  // as large as the options'.
  engine::Button& copy = ui::makeButton(e, "Copy Progress Code", *frame, {.position = {-240, -195}, .size = {460, 120}},
                                        "Copy progress code", [&window] { window.CopyCode(); });
  // The centres lie 480 apart and each button is 460 wide, which leaves a gap of 20.
  engine::Button& enter = ui::makeButton(e, "Enter Progress Code", *frame,
                                         {.position = {240, -195}, .size = {460, 120}}, "Enter progress code",
                                         [&window] { window.EnterCode(); });
  for (engine::Button* b : {&copy, &enter}) {
    auto* label = b->object().findChild("Text")->getComponent<engine::Text>();
    label->fontSize = 44;
    label->smallestFontSize = 34;
  }

  engine::Object& panel = ui::makeDimmingBackdrop(e, "ProgressCodePanel", root);
  engine::Object& box = ui::makeElement(e, "ProgressCodeFrame", panel, {0.5f, 0.5f}, {0, 0}, {1000, 760});
  ui::makeWindowFrame(box);
  ui::fitToWindow(box, {1040, 1080});
  window.title = &ui::inDisplayFace(
      ui::makeLabel(e, "ProgressCodeTitle", box, {0.5f, 0.5f}, {0, 300}, {900, 90}, "", 56));
  window.body = &ui::makeLabel(e, "ProgressCodeText", box, {0.5f, 0.5f}, {0, 20}, {900, 440}, "", 36);
  window.body->color = palette::kInk;
  engine::Button& close = ui::makeButton(e, "Close Progress Code", box, {.position = {0, -290}, .size = {400, 120}},
                                         "Close", [&window] { window.Close(); });
  close.object().addComponent<BackControl>();
  panel.addComponent<MenuObject>().firstSelectedObject = &close.object();
  // Hidden until the first show; title and body stay empty up to then.
  panel.setActive(false);
  window.panel = &panel;
}

}  // namespace sandtomb
