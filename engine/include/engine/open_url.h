// Hands a link to the desktop's opener program: started directly with the
// link as its one argument (no shell, so no text in the link is ever run),
// and not waited for.
#pragma once

#include <string>

namespace engine {

// Starts `opener` (looked up on PATH) with argv {opener, url}. Returns the
// child's process id, or -1 when it could not be started.
int spawnUrlOpener(const std::string& url, const std::string& opener);

// What a desktop Application's openUrl does. Openers started by earlier
// calls that have finished are reaped here, so none is left behind.
bool openUrlWithSystemOpener(const std::string& url, const std::string& opener = "xdg-open");

}  // namespace engine
