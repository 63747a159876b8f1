// Reading a small text file that a person names on a command line: a level,
// a script. Whatever the name points at, the read ends promptly with the
// text or a reason a person understands.
#pragma once

#include <cstddef>
#include <string>

namespace sandtomb {

// Seconds a pipe may stay silent, with its writer still there, before the
// read gives up.
inline constexpr int kPipeSilenceSeconds = 10;

// Reads at most `limit` + 1 bytes of `path` into `text` (so a caller can tell
// a file over the limit). A regular file is read; so is a pipe that has a
// writer (`<(...)` in a shell). A folder, a device, a socket or a pipe with
// no writer is refused without waiting, and `problem` says which it is.
bool readTextFile(const std::string& path, std::size_t limit, std::string& text, std::string& problem);

}  // namespace sandtomb
