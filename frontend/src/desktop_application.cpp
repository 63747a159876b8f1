#include "desktop_application.h"

#include <cstdio>

#include "engine/open_url.h"

namespace sandtomb::desktop {

void DesktopApplication::openUrl(const std::string& url) {
  Application::openUrl(url);
  engine::openUrlWithSystemOpener(url);
}

void DesktopApplication::log(const std::string& line) {
  Application::log(line);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace sandtomb::desktop
