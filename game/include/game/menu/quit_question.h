// Quitting without losing what could not be saved. Every way the player
// quits (the Quit control, Ctrl+Q, closing the window) saves what is left to
// save first; when that fails, the game asks instead: "Your progress could
// not be saved (disk full). Quit anyway?" The question is a panel of the
// game, so keys, the pointer and the gamepad answer it through the one
// input router, as they answer every other panel.
#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/ui.h"

namespace sandtomb {

class QuitQuestion : public engine::Component {
 public:
  engine::Object* panel = nullptr;  // shown while asking
  engine::Text* question = nullptr;

  void Ask(const std::string& saveError);
  void KeepPlaying();
  void QuitAnyway();
  bool asking() const { return panel && panel->activeSelf(); }

  // "Your progress could not be saved (disk full). Quit anyway?"
  static std::string textFor(const std::string& saveError);
};

// The question, hidden, on a canvas of its own over every other panel.
QuitQuestion& buildQuitQuestion(engine::Engine& e, engine::Object* parent);

// The player asks to quit. A page in a browser, which has no quit, ignores it.
void askToQuit(engine::Engine& e);

}  // namespace sandtomb
