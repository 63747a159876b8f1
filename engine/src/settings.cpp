/*
 * Keeps int and float settings in memory and mirrors them to a text file that several processes
 * may share. A setter that changes something marks its key as dirty and saves at once. A save
 * takes the lock, reads the file again, lays only the dirty keys over what it finds and replaces
 * the file as a whole. Damaged text is copied aside first, and a file that could not be read at
 * load is not written for the rest of the run. When a save fails, the reason is recorded and the
 * dirty keys stay marked for the next one.
 */
#include "engine/settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/file_ops.h"
#include "engine/float_text.h"

namespace engine {

int SettingsStore::getInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // A value of the other type counts as absent: there is no conversion, so a key stored as float
  // gives the fallback here.
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return fallback;
}

bool SettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SettingsStore::setInt(std::string_view key, int value) { set(key, value, false); }
void SettingsStore::resetInt(std::string_view key, int value) { set(key, value, true); }

void SettingsStore::setFloat(std::string_view key, float value) {
  // NaN and infinity are dropped, since parse() would refuse them at the next load.
  if (std::isfinite(value)) set(key, value, false);
}

void SettingsStore::set(std::string_view key, SettingValue v, bool reset) {
  auto it = values_.find(key);
  // An equal value needs no save. A reset goes on regardless, because another process may have put
  // a larger number in the file that has to be brought down. The type counts too: int 1 and float
  // 1 differ.
  if (it != values_.end() && it->second == v && !reset) return;
  if (it == values_.end())
    values_.emplace(std::string(key), v);
  else
    it->second = v;
  changed(key, reset);
}

// ---- the text ---------------------------------------------------------------

namespace {

constexpr std::string_view kHeader = "# sandtomb settings 1";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Limits the stored messages only; the count of skipped lines goes on.
constexpr std::size_t kProblemsKept = 100;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool validKey(std::string_view k) {
  if (k.empty() || k.size() > 200) return false;
  // Read as unsigned so that bytes from 0x80 up, as in UTF-8 keys, pass. As signed chars they
  // would be negative and be refused. Blanks must be refused because they separate the fields.
  for (unsigned char c : k)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

// Splits a line at runs of blanks; returns how many fields there are, up to
// one more than `out` holds.
std::size_t splitFields(std::string_view line, std::string_view (&out)[3]) {
  std::size_t n = 0, i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i == line.size()) break;
    std::size_t j = i;
    while (j < line.size() && !isBlank(line[j])) ++j;
    // A fourth field is reported but not stored, as `out` has room for three. "int a 1 2" gives 4
    // and is refused.
    if (n == 3) return 4;
    out[n++] = line.substr(i, j - i);
    i = j;
  }
  return n;
}

template <class T>
bool parseWhole(std::string_view text, T& v) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character it cannot use, so the end is checked as well: "12x"
  // would otherwise pass as 12.
  return ec == std::errc() && p == text.data() + text.size();
}

}  // namespace

// Bad lines never fail the whole text: each is skipped and counted, and the good ones around it
// are kept.
SettingsText SettingsText::parse(std::string_view text) {
  SettingsText out;
  // Left in place, the mark would become part of the first line's first field.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    const bool open = end == std::string_view::npos;
    if (open) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // For a last line without a newline this lands one past the size, which ends the loop.
    pos = end + 1;
    ++lineNo;
    while (!line.empty() && (isBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    if (line.empty()) continue;
    // A last line without its newline may have been cut short: "int score 12" could be the start
    // of "int score 1234". The value is still used, but save() treats the text as damaged. Set
    // before the comment test, so a cut comment counts too.
    if (open) out.endsOpen = true;
    if (line[0] == '#') continue;

    auto skip = [&](const char* what) {
      ++out.skipped;
      if (out.problems.size() < kProblemsKept) out.problems.push_back({lineNo, what});
    };
    std::string_view f[3];
    if (splitFields(line, f) != 3) {
      skip("expected 'int KEY VALUE' or 'float KEY VALUE'");
      continue;
    }
    const std::string_view type = f[0], key = f[1], value = f[2];
    if (type != "int" && type != "float") {
      skip("unknown value type");
    } else if (!validKey(key)) {
      skip("bad key");
    } else if (out.values.count(key)) {
      skip("repeated key (the first one counts)");
    } else if (type == "int") {
      int v = 0;
      if (parseWhole(value, v))
        out.values.emplace(std::string(key), v);
      else
        skip("not a whole number of the integer range");
    } else {
      // parseFloat() can accept words such as "inf" and "nan", so being finite is checked
      // separately.
      const std::optional<float> v = parseFloat(value);
      if (!v)
        skip("not a number");
      else if (!std::isfinite(*v))
        skip("not a finite number");
      else
        out.values.emplace(std::string(key), *v);
    }
  }
  return out;
}

// Each line ends in a newline, which is how parse() tells a complete text from a cut one. Only the
// header and the values are written; other comments found in a file are not carried over.
std::string SettingsText::serialize(const SettingValues& values) {
  std::string s(kHeader);
  s += '\n';
  for (auto& [k, v] : values) {
    if (auto* i = std::get_if<int>(&v)) {
      s += "int " + k + " " + std::to_string(*i) + "\n";
    } else {
      s += "float " + k + " " + formatFloat(std::get<float>(v)) + "\n";  // shortest round trip
    }
  }
  return s;
}

// ---- the file ---------------------------------------------------------------

namespace {

// "data/a" gives "data", "/a" gives "/" and a bare "a" gives ".", so the result can always be
// opened as a folder name.
std::string folderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string systemWords(int err) {
  std::string s = std::strerror(err);
  // Lower case, because the words follow a colon or stand in brackets within a message.
  if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
  return s;
}

// What a failed save tells the player.
std::string saveReason(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT: return "disk full";
    case EACCES:
    case EPERM:
    case EROFS: return "read-only folder";
    case EISDIR: return "a folder stands where the file should be";
    case EIO: return "disk error";
    default: return systemWords(err);
  }
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something";
}

// A write may take only part of the data: if 4 of 10 bytes go out, the next round sends the other
// 6.
bool writeAll(FileOps& ops, int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ops.write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no error, so one is supplied; otherwise the caller would report a
      // stale errno.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes a new file and flushes it to the disk. On failure returns the step
// that failed, with its error in `err`, and removes what it made.
const char* writeFlushed(FileOps& ops, const std::string& path, int flags, std::string_view bytes, int& err) {
  // The caller's flags decide what happens to an existing file: O_EXCL refuses it, O_TRUNC empties
  // it. O_NOFOLLOW refuses a symbolic link in the last part of the path.
  const int fd = ops.open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | flags, 0644);
  if (fd < 0) {
    err = errno;
    return "open";
  }
  const char* step = nullptr;
  if (!writeAll(ops, fd, bytes))
    step = "write", err = errno;
  else if (ops.fsync(fd) != 0)
    step = "fsync", err = errno;
  // close() can be the first to report a failed write, so it counts too, but it does not hide an
  // earlier error.
  if (ops.close(fd) != 0 && !step) step = "close", err = errno;
  // errno is already copied to `err`, so unlink cannot spoil it. A failed open returned above, so
  // a file refused by O_EXCL is not removed.
  if (step) ops.unlink(path);
  return step;
}

bool makeFolders(FileOps& ops, const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  struct stat st;
  if (ops.stat(path, st) != 0) {
    // The search starts at 1 to pass over a leading slash: "/a/b" makes "/a", then "/a/b". At the
    // last part `next` is npos, and substr yields the whole path.
    for (std::size_t next = path.find('/', 1);; next = path.find('/', next + 1)) {
      // The result is ignored because parents that exist fail with EEXIST; the stat below decides.
      ops.mkdir(path.substr(0, next), 0755);
      if (next == std::string::npos) break;
    }
    if (ops.stat(path, st) != 0) return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

// An advisory lock on a file beside the store, held while it lives.
class FolderLock {
 public:
  explicit FolderLock(FileOps& ops) : ops_(ops) {}
  ~FolderLock() { release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool take(const std::string& path, std::chrono::milliseconds wait) {
    // The lock sits on a file of its own because a save replaces the settings file by rename, and
    // a lock on the replaced file would not keep out a process that opens the new one.
    fd_ = ops_.open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) {
      error_ = errno;
      return false;
    }
    opened_ = true;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      if (ops_.flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
      error_ = errno;
      // Only a lock held elsewhere or a signal is worth another try; other errors end the wait at
      // once.
      const bool busy = error_ == EWOULDBLOCK || error_ == EINTR;
      // The time is checked after an attempt, so even a wait of zero tries once.
      if (!busy || std::chrono::steady_clock::now() >= deadline) {
        release();
        return false;
      }
      ops_.sleepFor(std::chrono::milliseconds(2));
    }
  }
  void release() {
    // Closing the descriptor gives up the lock. The lock file itself stays on the disk.
    if (fd_ >= 0) ops_.close(fd_);
    fd_ = -1;
  }
  // Whether the lock file opened: if so, the lock itself was not obtained.
  bool opened() const { return opened_; }
  int error() const { return error_; }

 private:
  FileOps& ops_;
  int fd_ = -1;
  int error_ = 0;
  bool opened_ = false;
};

}  // namespace

// What one look at the file found. Missing is an ordinary first run and may be written; Failed
// means something is there that must not be replaced.
struct FileSettingsStore::Disk {
  enum class Kind { Missing, Read, Failed } kind = Kind::Missing;
  std::string bytes;
  std::string why;  // a few words on why it could not be read

  static Disk failed(std::string why) { return {Kind::Failed, {}, std::move(why)}; }
};

FileSettingsStore::FileSettingsStore(std::string path, FileStoreOptions options)
    : path_(std::move(path)),
      folder_(folderOf(path_)),
      options_(std::move(options)),
      ops_(options_.ops ? options_.ops : &FileOps::system()) {
  // Has to be in place before load(), which reports its problems through it.
  if (!options_.report)
    options_.report = [](const std::string& message) { std::fprintf(stderr, "sandtomb: %s\n", message.c_str()); };
  load();
}

FileSettingsStore::Disk FileSettingsStore::readDisk() const {
  struct stat st;
  // lstat sees the link itself, so a link to nothing is told apart from a missing file; stat would
  // give ENOENT for both.
  if (ops_->lstat(path_, st) != 0) {
    if (errno == ENOENT) return {};  // nothing there yet: a first run
    return Disk::failed(systemWords(errno));
  }
  // For a link, this second call refills st with the target, which the checks below then judge.
  if (S_ISLNK(st.st_mode) && ops_->stat(path_, st) != 0) {
    if (errno == ENOENT) return Disk::failed("a symbolic link to nothing");
    if (errno == ELOOP) return Disk::failed("a loop of symbolic links");
    return Disk::failed(systemWords(errno));
  }
  const std::string tooLarge = "larger than " + std::to_string(kMaxFileSize >> 20) + " MiB";
  // Checked before opening: a FIFO or a device is never opened at all.
  if (!S_ISREG(st.st_mode)) return Disk::failed(std::string(kindOf(st.st_mode)) + ", not a regular file");
  if (static_cast<std::size_t>(st.st_size) > kMaxFileSize) return Disk::failed(tooLarge);

  // The path may have changed since the check. O_NONBLOCK keeps the open from hanging on a FIFO
  // put there meanwhile, and fstat then checks what was really opened.
  const int fd = ops_->open(path_, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Disk::failed(systemWords(errno));
  Disk d{Disk::Kind::Read, {}, {}};
  if (ops_->fstat(fd, st) != 0) {
    d = Disk::failed(systemWords(errno));
  } else if (!S_ISREG(st.st_mode)) {
    d = Disk::failed(std::string(kindOf(st.st_mode)) + ", not a regular file");
  } else {
    char buf[16384];
    for (;;) {
      const ssize_t n = ops_->read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        d = Disk::failed(systemWords(errno));
        break;
      }
      if (n == 0) break;
      d.bytes.append(buf, static_cast<std::size_t>(n));
      // The file can grow after its size was checked, so the limit also applies to the bytes read.
      if (d.bytes.size() > kMaxFileSize) {
        d = Disk::failed(tooLarge);
        break;
      }
    }
  }
  ops_->close(fd);
  return d;
}

void FileSettingsStore::load() {
  Disk d;
  {
    FolderLock lock(*ops_);
    // Without the lock the file is still read, since a writer swaps it in whole by rename. Only
    // the sweep is left out, as a temporary file could then be in use.
    const bool locked = lock.take(path_ + ".lock", options_.lockWait);
    d = readDisk();
    if (locked) sweepLitter();
  }
  if (d.kind == Disk::Kind::Missing) return;
  if (d.kind == Disk::Kind::Failed) {
    // From here on save() refuses, so the defaults in memory cannot overwrite settings that may
    // still be recoverable.
    readOnly_ = true;
    saveError_ = "settings file unreadable (" + d.why + ")";
    loadProblems_.push_back(path_ + ": " + d.why + "; it is left as it is, and nothing is saved this run");
  } else {
    SettingsText text = SettingsText::parse(d.bytes);
    values_ = std::move(text.values);
    for (const auto& p : text.problems)
      loadProblems_.push_back(path_ + ":" + std::to_string(p.line) + ": " + p.what + "; line skipped");
    // With 130 bad lines, 100 are listed and this adds "30 more lines skipped".
    if (text.skipped > text.problems.size())
      loadProblems_.push_back(path_ + ": " + std::to_string(text.skipped - text.problems.size()) +
                              " more lines skipped");
  }
  for (const auto& message : loadProblems_) options_.report(message);
}

// Temporary files of writers that are gone. Every writer makes its own under
// the lock and renames or removes it before letting go, so while this process
// holds the lock, any left is litter unless its process still runs (a writer
// that takes no lock).
void FileSettingsStore::sweepLitter() {
  std::vector<std::string> names;
  if (ops_->listFolder(folder_, names) != 0) return;
  const std::string prefix = nameOf(path_) + ".tmp-";
  const long self = static_cast<long>(::getpid());
  for (const auto& name : names) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string_view digits = std::string_view(name).substr(prefix.size());
    long pid = 0;
    // At most nine digits, so the number fits a 32-bit process id. Names with anything else after
    // the prefix are left alone.
    if (digits.size() > 9 || !parseWhole(digits, pid) || pid <= 0) continue;
    // A file with this process's own id comes from an earlier process that had the same number:
    // nothing here is writing one while the lock is held by this load.
    if (pid == self || !ops_->processRuns(pid)) ops_->unlink(folder_ + "/" + name);
  }
}

void FileSettingsStore::changed(std::string_view key, bool reset) {
  // Marked before saving and cleared only by a successful save, so a failed one is made up for by
  // the next change.
  dirty_.emplace(key);
  if (reset) resets_.emplace(key);
  save();
}

bool FileSettingsStore::fail(std::string reason, std::string detail) {
  saveFailed_ = true;
  saveError_ = std::move(reason);
  lastError_ = std::move(detail);
  return false;
}

bool FileSettingsStore::save() {
  // Passes on the reason that load() stored.
  if (readOnly_) return fail(saveError_, path_ + ": left as it is");
  if (!makeFolders(*ops_, folder_)) return fail("data folder could not be made", folder_ + ": " + systemWords(errno));
  FolderLock lock(*ops_);
  if (!lock.take(path_ + ".lock", options_.lockWait)) {
    const int err = lock.error();
    if (!lock.opened()) return fail(saveReason(err), path_ + ".lock: open: " + systemWords(err));
    return fail("lock not obtained", path_ + ".lock: " +
                                         (err == EWOULDBLOCK || err == EINTR ? "held by another process for too long"
                                                                             : "flock: " + systemWords(err)));
  }
  // What other processes saved since this one last looked.
  const Disk d = readDisk();
  if (d.kind == Disk::Kind::Failed) return fail("settings file unreadable (" + d.why + ")", path_ + ": " + d.why);
  SettingsText disk;
  if (d.kind == Disk::Kind::Read) {
    disk = SettingsText::parse(d.bytes);
    const bool damaged = disk.skipped > 0 || disk.endsOpen;
    // A save that fails after the copy leaves the damaged file in place. Comparing the bytes keeps
    // the next try from making a second copy.
    if (damaged && d.bytes != keptAsideBytes_ && !keepAside(d.bytes)) return false;
  }

  SettingValues merged = std::move(disk.values);
  for (const auto& key : dirty_) {
    auto mine = values_.find(key);
    if (mine == values_.end()) continue;
    auto theirs = merged.find(key);
    if (theirs == merged.end()) {
      merged.emplace(key, mine->second);
      continue;
    }
    const int* a = std::get_if<int>(&theirs->second);
    const int* b = std::get_if<int>(&mine->second);
    // With the key kept at its larger value, 50 here and 70 in the file give 70; after a reset the
    // result is 50. Floats and other keys take this process's value.
    const bool larger = a && b && !resets_.count(key) && options_.keepsLarger && options_.keepsLarger(key);
    theirs->second = larger ? std::max(*a, *b) : mine->second;
  }
  if (!writeReplacing(SettingsText::serialize(merged))) return false;
  // Also brings in what other processes saved. Done only after the file is replaced, so a failed
  // save leaves the values in memory as they were.
  values_ = std::move(merged);
  dirty_.clear();
  resets_.clear();
  saveFailed_ = false;
  saveError_.clear();
  lastError_.clear();
  return true;
}

// A copy of a damaged original, made before anything replaces it.
bool FileSettingsStore::keepAside(const std::string& bytes) {
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = path_ + ".damaged-" + std::to_string(n);
    int err = 0;
    const char* step = writeFlushed(*ops_, aside, O_EXCL, bytes, err);
    // The name is taken, so the next number is tried. EEXIST matters only from the open, where
    // O_EXCL raises it.
    if (step && err == EEXIST && std::string_view(step) == "open") continue;
    // The copy counts as kept only when its folder entry is flushed too, because the original is
    // replaced next.
    if (!step && ops_->syncFolder(folder_) != 0) {
      step = "fsync folder", err = errno;
      ops_->unlink(aside);  // tried again whole at the next save
    }
    if (step)
      return fail("damaged file could not be kept aside (" + saveReason(err) + ")",
                  aside + ": " + step + ": " + systemWords(err));
    keptAside_ = aside;
    keptAsideBytes_ = bytes;
    options_.report(path_ + ": kept the damaged original as " + aside);
    return true;
  }
  return fail("damaged file could not be kept aside (too many kept already)", path_ + ".damaged-999: taken");
}

// Writes a temporary file, flushes it to the disk, renames it over the old
// one and flushes the folder: a crash leaves the old file or the new one,
// never a mix.
bool FileSettingsStore::writeReplacing(const std::string& text) {
  // In the same folder, since rename cannot cross file systems. sweepLitter() reads the process id
  // back from this name, so the two must agree on its form.
  const std::string tmp = path_ + ".tmp-" + std::to_string(::getpid());
  int err = 0;
  const char* step = writeFlushed(*ops_, tmp, O_TRUNC, text, err);
  if (!step && ops_->rename(tmp, path_) != 0) {
    step = "rename", err = errno;
    ops_->unlink(tmp);
  }
  if (step) return fail(saveReason(err), tmp + ": " + step + ": " + systemWords(err));
  // Renamed, but the new name may not survive a crash: not yet saved.
  if (ops_->syncFolder(folder_) != 0) {
    err = errno;
    return fail(saveReason(err), folder_ + ": fsync: " + systemWords(err));
  }
  return true;
}

std::string defaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  // A relative XDG_DATA_HOME is ignored. With HOME=/home/u the result is
  // /home/u/.local/share/sandtomb, and without HOME the path starts at the current folder.
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.local/share";
  }
  return base + "/sandtomb";
}

// A folder that already exists counts as success.
bool makeDirectories(const std::string& path) { return makeFolders(FileOps::system(), path); }

}  // namespace engine
