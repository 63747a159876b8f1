// Standard output that reaches its file only in whole lines. A message that
// the game writes to standard error in the middle of a run (a level that
// does not load, a save that fails) then falls between two JSON lines when
// both streams go to one file, never inside one.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>

namespace sandtomb::cli {

class WholeLineOutput : public std::streambuf {
 public:
  // Writes to `fd` once `capacity` bytes wait, up to their last line break.
  explicit WholeLineOutput(int fd, std::size_t capacity = 1 << 16) : fd_(fd), capacity_(capacity) {}
  // The last, unfinished line goes out too.
  ~WholeLineOutput() override;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  // A flush sends the whole lines; an unfinished line waits for its end.
  int sync() override;

 private:
  bool send(std::size_t n);
  bool sendWholeLines();

  int fd_;
  std::size_t capacity_;
  std::string pending_;
  bool failed_ = false;
};

}  // namespace sandtomb::cli
