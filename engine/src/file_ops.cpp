/*
 * Forwards file, lock and process operations to the operating system, so that code holding a
 * FileOps, such as the settings store, reaches the disk through one object. Failures keep the
 * POSIX form: a negative or nonzero result with the reason in errno, which the caller must read
 * before its next call. The plain wrappers do not retry, so EINTR and short reads or writes are
 * left to the caller. system() hands out one shared instance.
 */
#include "engine/file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <thread>

namespace engine {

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

int FileOps::syncFolder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int r = ::fsync(fd);
  // close() may overwrite errno, and the caller needs the error of fsync.
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return r;
}

int FileOps::listFolder(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  DIR* d = ::opendir(path.c_str());
  // The list is already empty here, so a failed call never leaves old names behind.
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
  // Signal 0 delivers nothing and only tests whether the process exists. EPERM also means it
  // exists, but belongs to another user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void FileOps::sleepFor(std::chrono::milliseconds how_long) { std::this_thread::sleep_for(how_long); }

FileOps& FileOps::system() {
  static FileOps real;
  return real;
}

}  // namespace engine
