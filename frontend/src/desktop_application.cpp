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

}  // namespace sandtomb::frontend
