/*
 * Gathers output in one pending string and writes it to the descriptor up to the last line break,
 * once enough bytes wait or on a flush. The destructor sends whatever remains.
 */
#include "whole_lines.h"

#include <unistd.h>

#include <cerrno>

namespace sandtomb::cli {

WholeLineOutput::~WholeLineOutput() { send(pending_.size()); }

bool WholeLineOutput::send(std::size_t n) {
  std::size_t done = 0;
  while (done < n && !failed_) {
    // A write may take only part of the bytes, so the loop goes on from where it stopped.
    const ssize_t w = ::write(fd_, pending_.data() + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) failed_ = true;
    else done += static_cast<std::size_t>(w);
  }
  // The bytes are dropped even after a failure, and failed_ stays set, so later sends write
  // nothing.
  pending_.erase(0, n);
  return !failed_;
}

bool WholeLineOutput::sendWholeLines() {
  const std::size_t last = pending_.rfind('\n');
  // Without a line break nothing is sent, so a line longer than the capacity keeps growing here.
  return last == std::string::npos || send(last + 1);
}

WholeLineOutput::int_type WholeLineOutput::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize WholeLineOutput::xsputn(const char* s, std::streamsize n) {
  pending_.append(s, static_cast<std::size_t>(n));
  if (pending_.size() >= capacity_ && !sendWholeLines()) return 0;
  return n;
}

int WholeLineOutput::sync() { return sendWholeLines() ? 0 : -1; }

}  // namespace sandtomb::cli
