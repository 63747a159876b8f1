// The file-system calls under the settings store, one virtual each, so that a
// test can make any one of them fail. Each follows the system call's own
// convention: -1 (or a negative count) with errno set on failure.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class FileOps {
 public:
  virtual ~FileOps() = default;

  virtual int open(const std::string& path, int flags, mode_t mode = 0);
  virtual ssize_t read(int fd, void* buf, std::size_t n);
  virtual ssize_t write(int fd, const void* buf, std::size_t n);
  virtual int fsync(int fd);
  // The descriptor is released even when this reports an error.
  virtual int close(int fd);
  virtual int fstat(int fd, struct stat& st);
  virtual int stat(const std::string& path, struct stat& st);
  virtual int lstat(const std::string& path, struct stat& st);
  virtual int rename(const std::string& from, const std::string& to);
  virtual int unlink(const std::string& path);
  virtual int mkdir(const std::string& path, mode_t mode);
  virtual int flock(int fd, int operation);
  // Where a symbolic link leads, as written in it.
  virtual int readLink(const std::string& path, std::string& target);
  // Flushes a folder's entries (a rename within it) to the disk.
  virtual int syncFolder(const std::string& path);
  // The names in a folder, without "." and "..".
  virtual int listFolder(const std::string& path, std::vector<std::string>& names);
  // False only when no process of that id is running.
  virtual bool processRuns(long pid);
  virtual void sleepFor(std::chrono::milliseconds how_long);
  // What a failed call's error means to the player, in a few words ("disk
  // full"): a file system that is no disk (a browser's storage) has its own.
  virtual std::string failureWords(int err);

  // The real file system.
  static FileOps& system();
};

// The system's words for an error, as a sentence's middle ("no space left on
// device").
std::string systemWords(int err);

}  // namespace engine
