// Saved data in the browser. The settings store keeps its file in the page's
// memory file system, as it would on a disk; every time it makes a file
// durable (the flush of the folder after a rename), the folder's files are
// copied into the browser's localStorage, synchronously, so a reload or a
// closed tab finds them. They are copied back before the store first reads.
//
// A tab runs one game on one thread: it is the only writer of its memory
// file system, so the lock always succeeds and no other process's
// temporary file can be there. Two tabs each keep their own copy; taking the
// lock copies in what the other kept, so each save merges with it as saves
// of two processes on a disk do.
#pragma once

#include <string>

#include "engine/file_ops.h"

namespace sandtomb::frontend {

class WebStorage : public engine::FileOps {
 public:
  // How the browser refused the last copy.
  enum class Refusal { None, NoRoom, Blocked, Other };

  WebStorage();
  // Copies the kept files back under their paths; false when the browser
  // refuses its storage (blocked for the page, turned off).
  bool restore();
  // Copies the files of `folder` to the browser's storage now.
  bool keep(const std::string& folder);
  Refusal refusal() const { return refusal_; }

  int flock(int fd, int operation) override;
  // Copies the folder to the browser's storage; a refusal fails it with
  // EDQUOT (no room), EACCES (blocked) or EIO (any other), which
  // failureWords puts in the browser's terms.
  int syncFolder(const std::string& path) override;
  std::string failureWords(int err) override;
  bool processRuns(long pid) override;

 private:
  Refusal refusal_ = Refusal::None;
};

}  // namespace sandtomb::frontend
