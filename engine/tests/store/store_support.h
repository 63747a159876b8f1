// What the settings store's tests share: a scratch folder, a file system
// layer that fails the calls a test picks, and the proof's counts.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_ops.h"
#include "engine/settings.h"

namespace store_test {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/sandtomb-store-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void spit(const fs::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The names in a folder that start with `prefix`.
inline std::vector<std::string> namesStarting(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().filename().string());
  return out;
}

inline bool isProgress(std::string_view key) { return key.rfind("LevelPassed", 0) == 0; }

// Options as the game uses them, with load reports collected rather than
// printed.
inline engine::FileStoreOptions options(engine::FileOps* ops = nullptr, std::vector<std::string>* reports = nullptr) {
  engine::FileStoreOptions o;
  o.ops = ops;
  o.mergeRule = [](std::string_view key) {
    return isProgress(key)           ? engine::MergeRule::Larger
           : key == "tipsSeen"       ? engine::MergeRule::EveryBit
           : key.rfind("Best", 0) == 0 ? engine::MergeRule::Smaller
                                     : engine::MergeRule::LastWrite;
  };
  o.lockWait = std::chrono::milliseconds(200);
  o.report = [reports](const std::string& m) {
    if (reports) reports->push_back(m);
  };
  return o;
}

inline engine::SettingValues valuesIn(const fs::path& file) { return engine::SettingsText::parse(slurp(file)).values; }

inline int intIn(const engine::SettingValues& v, const std::string& key, int fallback = -1) {
  auto it = v.find(key);
  return it != v.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : fallback;
}

// A file system whose calls can be recorded and made to fail.
class FaultyOps : public engine::FileOps {
 public:
  enum class Op {
    Open,
    Read,
    Write,
    Fsync,
    Close,
    Fstat,
    Stat,
    Lstat,
    Rename,
    Unlink,
    Mkdir,
    Flock,
    SyncFolder,
    ListFolder,
    ReadLink
  };
  struct Call {
    Op op;
    std::string path;  // for calls on a descriptor, the file it was opened on
  };

  static const char* name(Op op) {
    static const char* names[] = {"open",  "read",   "write",  "fsync", "close", "fstat",        "stat",
                                  "lstat", "rename", "unlink", "mkdir", "flock", "fsync folder", "list folder",
                                  "readlink"};
    return names[static_cast<int>(op)];
  }
  // The error a real system gives most often for a failing call of the kind.
  static int typicalError(Op op) {
    switch (op) {
      case Op::Open:
      case Op::Mkdir:
      case Op::Unlink:
      case Op::ListFolder:
      case Op::ReadLink: return EACCES;
      case Op::Write: return ENOSPC;
      case Op::Rename: return EROFS;
      case Op::Flock: return ENOLCK;
      default: return EIO;
    }
  }

  // Every call from now on is recorded in `calls`, counted from 0.
  void record() {
    calls.clear();
    recording_ = true;
  }
  // The call numbered `at` from now fails with `err`; with `always`, every
  // later call of that kind on that file fails too.
  void failAt(std::size_t at, int err, bool always) {
    calls.clear();
    recording_ = true;
    failAt_ = at;
    err_ = err;
    always_ = always;
    stuck_.reset();
    match_.reset();
  }
  // From now on, the first call of kind `op` on a path that starts with
  // `path` fails with `err`; with `always`, every later one like it too.
  void failOn(Op op, std::string path, int err, bool always) {
    calls.clear();
    recording_ = true;
    failAt_ = static_cast<std::size_t>(-1);
    err_ = err;
    always_ = always;
    stuck_.reset();
    match_ = Call{op, std::move(path)};
  }
  // No call fails from now on (the disk has room again).
  void heal() {
    failAt_ = static_cast<std::size_t>(-1);
    stuck_.reset();
    match_.reset();
  }
  // No flushes to the disk, for runs of many thousands of saves where only
  // the store's own logic is tried.
  bool noSync = false;
  std::vector<Call> calls;
  int injected = 0;

  int open(const std::string& path, int flags, mode_t mode) override {
    if (hit(Op::Open, path)) return -1;
    const int fd = FileOps::open(path, flags, mode);
    if (fd >= 0) paths_[fd] = path;
    return fd;
  }
  ssize_t read(int fd, void* b, std::size_t n) override {
    return hit(Op::Read, paths_[fd]) ? -1 : FileOps::read(fd, b, n);
  }
  ssize_t write(int fd, const void* b, std::size_t n) override {
    return hit(Op::Write, paths_[fd]) ? -1 : FileOps::write(fd, b, n);
  }
  int fsync(int fd) override { return hit(Op::Fsync, paths_[fd]) ? -1 : noSync ? 0 : FileOps::fsync(fd); }
  int close(int fd) override {
    const bool fails = hit(Op::Close, paths_[fd]);
    paths_.erase(fd);
    FileOps::close(fd);
    if (fails) errno = EIO;
    return fails ? -1 : 0;
  }
  int fstat(int fd, struct stat& st) override { return hit(Op::Fstat, paths_[fd]) ? -1 : FileOps::fstat(fd, st); }
  int stat(const std::string& p, struct stat& st) override { return hit(Op::Stat, p) ? -1 : FileOps::stat(p, st); }
  int lstat(const std::string& p, struct stat& st) override { return hit(Op::Lstat, p) ? -1 : FileOps::lstat(p, st); }
  int rename(const std::string& a, const std::string& b) override {
    return hit(Op::Rename, a) ? -1 : FileOps::rename(a, b);
  }
  int unlink(const std::string& p) override { return hit(Op::Unlink, p) ? -1 : FileOps::unlink(p); }
  int mkdir(const std::string& p, mode_t m) override { return hit(Op::Mkdir, p) ? -1 : FileOps::mkdir(p, m); }
  int flock(int fd, int operation) override { return hit(Op::Flock, paths_[fd]) ? -1 : FileOps::flock(fd, operation); }
  int syncFolder(const std::string& p) override {
    return hit(Op::SyncFolder, p) ? -1 : noSync ? 0 : FileOps::syncFolder(p);
  }
  int listFolder(const std::string& p, std::vector<std::string>& names) override {
    return hit(Op::ListFolder, p) ? -1 : FileOps::listFolder(p, names);
  }
  int readLink(const std::string& p, std::string& target) override {
    return hit(Op::ReadLink, p) ? -1 : FileOps::readLink(p, target);
  }
  // A save never sleeps unless it was allowed to wait for the lock.
  void sleepFor(std::chrono::milliseconds how_long) override {
    ++sleeps;
    FileOps::sleepFor(how_long);
  }
  int sleeps = 0;

 private:
  bool hit(Op op, const std::string& path) {
    if (!recording_) return false;
    const std::size_t n = calls.size();
    calls.push_back({op, path});
    bool fails = n == failAt_;
    if (match_ && match_->op == op && path.rfind(match_->path, 0) == 0) {
      fails = true;
      match_.reset();
    }
    if (fails && always_) stuck_ = Call{op, path};
    if (!fails && stuck_ && stuck_->op == op && stuck_->path == path) fails = true;
    if (!fails) return false;
    ++injected;
    errno = err_;
    return true;
  }

  bool recording_ = false;
  std::size_t failAt_ = static_cast<std::size_t>(-1);
  int err_ = 0;
  bool always_ = false;
  std::optional<Call> stuck_, match_;
  std::map<int, std::string> paths_;
};

// A small disk of the game's own: a 64 KiB file system mounted where the
// test may (as root, in a mount namespace of its own, so nothing else sees
// it, and the programs it starts see it too), filled as a player's disk
// fills; elsewhere the full disk's error is injected into the store's calls.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& dir) : dir_(dir) {
    fs::create_directories(dir_);
#ifndef __EMSCRIPTEN__
    mounted_ = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("sandtomb-test", dir_.c_str(), "tmpfs", 0, "size=64k") == 0;
#endif
  }
  ~SmallDisk() {
#ifndef __EMSCRIPTEN__
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
#endif
  }
  bool real() const { return mounted_; }
  // The file system under the store: the real one on the small disk.
  engine::FileOps* ops() { return mounted_ ? nullptr : &faults_; }
  void fill() {
    if (!mounted_) {
      faults_.failOn(FaultyOps::Op::Write, dir_.string(), ENOSPC, true);
      return;
    }
    const int fd = ::open((dir_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  }
  void makeRoom() {
    if (mounted_)
      fs::remove(dir_ / "filler");
    else
      faults_.heal();
  }

 private:
  fs::path dir_;
  bool mounted_ = false;
  FaultyOps faults_;
};

// SANDTOMB_PROOF_SCALE: unset, the short counts of the default run; "full",
// the counts the proof calls for; a number, the short counts times it.
inline long proofCount(long shortCount, long fullCount) {
  const char* scale = std::getenv("SANDTOMB_PROOF_SCALE");
  if (!scale || !*scale) return shortCount;
  if (std::string_view(scale) == "full") return fullCount;
  const double times = std::atof(scale);
  return times > 0 ? static_cast<long>(shortCount * times + 0.5) : shortCount;
}

}  // namespace store_test
