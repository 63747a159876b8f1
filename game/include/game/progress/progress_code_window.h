// The settings window's "Copy progress code" and "Enter progress code", and
// the window that tells what they did: the code shown to copy by hand (and
// put on the clipboard where there is one), or what a code taken in changed,
// or why it was refused, nothing changed.
#pragma once

#include <string>

#include "engine/engine.h"

namespace sandtomb {

class ProgressCodeWindow : public engine::Component {
 public:
  engine::Object* panel = nullptr;
  engine::Text* title = nullptr;
  engine::Text* body = nullptr;

  void CopyCode();
  void EnterCode();
  void Close();

 private:
  void show(std::string heading, std::string text);
};

// Adds both controls to the settings window of the start menu's kit and the
// window over it; nothing when the kit has no settings window.
void addProgressCodeControls(engine::Engine& e);

// The code in groups of five letters, as it is easiest to copy by hand.
std::string groupedCode(const std::string& code);

}  // namespace sandtomb
