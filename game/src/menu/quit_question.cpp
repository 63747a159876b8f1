#include "game/menu/quit_question.h"

#include "game/input/input_router.h"
#include "game/menu/persistence.h"
#include "game/ui/palette.h"
#include "game/ui/ui_parts.h"

namespace sandtomb {

std::string QuitQuestion::textFor(const std::string& saveError) {
  // A reason with words in brackets of its own follows a colon instead.
  const std::string why = saveError.empty()                             ? ""
                          : saveError.find('(') == std::string::npos ? " (" + saveError + ")"
                                                                       : ": " + saveError;
  return "Your progress could not be saved" + why + ". Quit anyway?";
}

void QuitQuestion::Ask(const std::string& saveError) {
  if (question) question->text = textFor(saveError);
  if (panel) panel->setActive(true);
}

void QuitQuestion::KeepPlaying() {
  if (panel) panel->setActive(false);
}

void QuitQuestion::QuitAnyway() { engine().app().quit(); }

QuitQuestion& buildQuitQuestion(engine::Engine& e, engine::Object* parent) {
  engine::Object& root = ui::makeCanvas(e, "QuitQuestionCanvas", ui::kQuitQuestionLayer, ui::CanvasArea::Window, parent);
  auto& asker = root.addComponent<QuitQuestion>();
  // The backdrop takes every press aimed at what lies beneath.
  engine::Object& panel = ui::makeDimmingBackdrop(e, "QuitQuestion", root);
  engine::Object& frame = ui::makeElement(e, "QuitQuestionFrame", panel, {0.5f, 0.5f}, {0, 0}, {1000, 440});
  ui::makeWindowFrame(frame);
  ui::fitToWindow(frame, {1040, 1080});
  asker.question = &ui::makeLabel(e, "QuitQuestionText", frame, {0.5f, 0.5f}, {0, 90}, {900, 200}, "", 46);
  // Keeping on playing is what a press of Enter or A does, and what back does.
  engine::Button& keep = ui::makeButton(e, "Keep Playing", frame, {.position = {-230, -120}, .size = {420, 120}},
                                        "Keep playing", [&asker] { asker.KeepPlaying(); });
  keep.object().addComponent<BackControl>();
  engine::Button& quit = ui::makeButton(e, "Quit Anyway", frame, {.position = {230, -120}, .size = {420, 120}},
                                        "Quit anyway", [&asker] { asker.QuitAnyway(); });
  for (engine::Button* b : {&keep, &quit}) b->object().findChild("Text")->getComponent<engine::Text>()->fontSize = 44;
  panel.addComponent<MenuObject>().firstSelectedObject = &keep.object();
  panel.setActive(false);
  asker.panel = &panel;
  return asker;
}

void askToQuit(engine::Engine& e) {
  if (!e.app().canQuit()) return;
  engine::SettingsStore& store = e.settings();
  // A last try, which may wait a moment for another game's save.
  if (store.saveBeforeQuit(engine::SettingsStore::kQuitLockWait)) {
    e.app().quit();
    return;
  }
  if (QuitQuestion* asker = e.findObjectOfExactType<QuitQuestion>())
    asker->Ask(store.saveError());
  else
    e.app().quit();
}

}  // namespace sandtomb
