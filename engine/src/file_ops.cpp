/*
 * Wraps the POSIX file calls that the settings store works with and keeps their convention: a
 * failed call returns -1 and leaves the cause in errno. Callers read errno straight after a
 * failure, so the longer helpers take care to leave the right one there. Two functions then turn
 * that number into words: systemWords for the detailed message, failureWords for the short reason
 * a failed save gives.
 */
#include "engine/file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace engine {

std::string systemWords(int err) {
  std::string s = std::strerror(err);
  // Lowered so that the text can follow a colon or bracket inside a longer message. The unsigned
  // char cast is needed because tolower is undefined for most negative values.
  if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
  return s;
}

int FileOps::open(const std::string& path, int flags, mode_t mode) { return ::open(path.c_str(), flags, mode); }
ssize_t FileOps::read(int fd, void* buf, std::size_t n) { return ::read(fd, buf, n); }
ssize_t FileOps::write(int fd, const void* buf, std::size_t n) { return ::write(fd, buf, n); }
int FileOps::fsync(int fd) { return ::fsync(fd); }
int FileOps::close(int fd) { return ::close(fd); }
int FileOps::fstat(int fd, struct stat& st) { return ::fstat(fd, &st); }
int FileOps::stat(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st); }
int FileOps::lstat(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st); }
int FileOps::rename(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()); }
int FileOps::unlink(const std::string& path) { return ::unlink(path.c_str()); }
int FileOps::mkdir(const std::string& path, mode_t mode) { return ::mkdir(path.c_str(), mode); }
int FileOps::flock(int fd, int operation) { return ::flock(fd, operation); }

int FileOps::readLink(const std::string& path, std::string& target) {
  char buf[4096];
  const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
  if (n < 0) return -1;
  // readlink cuts a long target without saying so, so a full buffer counts as cut: 4095 bytes
  // pass, 4096 fail.
  if (static_cast<std::size_t>(n) == sizeof buf) {
    errno = ENAMETOOLONG;
    return -1;
  }
  target.assign(buf, static_cast<std::size_t>(n));
  return 0;
}

int FileOps::syncFolder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int r = ::fsync(fd);
  // close may overwrite errno, and the caller needs the one from fsync.
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return r;
}

int FileOps::listFolder(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  DIR* d = ::opendir(path.c_str());
  if (!d) return -1;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return 0;
}

bool FileOps::processRuns(long pid) {
  if (pid <= 0) return true;  // no such id can be checked: assume it runs
  // Signal 0 delivers nothing and only tests for the process; EPERM means it exists but may not be
  // signalled.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void FileOps::sleepFor(std::chrono::milliseconds how_long) { std::this_thread::sleep_for(how_long); }

std::string FileOps::failureWords(int err) {
  switch (err) {
    case ENOSPC: return "disk full";
    case EDQUOT: return "disk quota full";
    case EACCES:
    case EPERM:
    case EROFS: return "read-only folder";
    case EISDIR: return "a folder stands where the file should be";
    case EIO: return "disk error";
    default: return systemWords(err);
  }
}

FileOps& FileOps::system() {
  static FileOps real;
  return real;
}

}  // namespace engine
