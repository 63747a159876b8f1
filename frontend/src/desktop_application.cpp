#include "desktop_application.h"

#include <cstdio>

#include "engine/open_url.h"

namespace sandtomb::frontend {

void DesktopApplication::openUrl(const std::string& url) {
  Application::openUrl(url);
  engine::openUrlWithSystemOpener(url);
}

void DesktopApplication::log(const std::string& line) {
  Application::log(line);
  if (verbose) std::fprintf(stderr, "%s\n", line.c_str());
}

bool DesktopApplication::copyText(const std::string& text) {
  Application::copyText(text);
  if (putOnClipboard) putOnClipboard(text);
  return true;
}

// The desktop has no box to type in: a code is read from the clipboard.
std::optional<std::string> DesktopApplication::askForText(const std::string& question) {
  return readClipboard ? readClipboard() : Application::askForText(question);
}

}  // namespace sandtomb::frontend
