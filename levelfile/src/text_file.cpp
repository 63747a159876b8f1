#include "levelfile/text_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sandtomb {
namespace {

// What a path that is not a regular file points at, or null.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  if (!S_ISREG(mode) && !S_ISFIFO(mode)) return "is not a regular file";
  return nullptr;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool readTextFile(const std::string& path, std::size_t limit, std::string& text, std::string& problem) {
  text.clear();
  problem.clear();
  // Non-blocking, so that opening a pipe does not wait for a writer.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    const int err = errno;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
      if (const char* kind = kindOf(st.st_mode)) return problem = kind, false;
    problem = std::string("cannot read the file: ") + std::strerror(err);
    return false;
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) {
    problem = std::string("cannot read the file: ") + std::strerror(errno);
    return false;
  }
  if (const char* kind = kindOf(st.st_mode)) return problem = kind, false;
  const bool pipe = S_ISFIFO(st.st_mode);

  char buf[65536];
  bool first = true;
  while (text.size() <= limit) {
    const std::size_t want = std::min(sizeof buf, limit + 1 - text.size());
    const ssize_t n = ::read(fd.get(), buf, want);
    if (n > 0) {
      text.append(buf, static_cast<std::size_t>(n));
      first = false;
      continue;
    }
    if (n == 0) {
      // A pipe that ends before it gave anything had nobody writing to it.
      if (pipe && first) return problem = "is a pipe with no writer", false;
      return true;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN && pipe) {
      // A writer is there but has sent nothing yet.
      pollfd p{fd.get(), POLLIN, 0};
      const int ready = ::poll(&p, 1, kPipeSilenceSeconds * 1000);
      if (ready == 0) {
        problem = "is a pipe whose writer sent nothing for " + std::to_string(kPipeSilenceSeconds) + " seconds";
        return false;
      }
      if (ready < 0 && errno != EINTR) break;
      continue;
    }
    break;
  }
  if (text.size() > limit) return true;  // the caller reports the size
  problem = std::string("cannot read the file: ") + std::strerror(errno);
  return false;
}

}  // namespace sandtomb
