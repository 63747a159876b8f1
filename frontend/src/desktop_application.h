// What the desktop game asks of the operating system: links go to the
// desktop's opener through the engine's opener (no shell); log lines are
// kept for the game and written to the terminal only when asked for.
#pragma once

#include <string>

#include "engine/services.h"

namespace sandtomb::frontend {

class DesktopApplication : public engine::Application {
 public:
  void openUrl(const std::string& url) override;
  void log(const std::string& line) override;
  bool verbose = false;
};

}  // namespace sandtomb::frontend
