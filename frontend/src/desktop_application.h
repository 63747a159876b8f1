// What the desktop game asks of the operating system: links go to the
// desktop's opener through the engine's opener (no shell); log lines are
// kept for the game and written to the terminal only when asked for; a
// progress code goes to the window's clipboard and is read back from it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/services.h"

namespace sandtomb::frontend {

class DesktopApplication : public engine::Application {
 public:
  void openUrl(const std::string& url) override;
  void log(const std::string& line) override;
  // The window's clipboard, given by the shell that has one; without it the
  // game keeps a clipboard of its own.
  bool copyText(const std::string& text) override;
  std::optional<std::string> askForText(const std::string& question) override;
  bool verbose = false;
  std::function<void(const std::string&)> putOnClipboard;
  std::function<std::optional<std::string>()> readClipboard;
};

}  // namespace sandtomb::frontend
