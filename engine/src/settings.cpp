#include "engine/settings.h"

#include <fcntl.h>
#include <pwd.h>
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

std::string SettingsStore::getText(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  if (auto* t = std::get_if<std::string>(&it->second)) return *t;
  return std::string(fallback);
}

bool SettingsStore::validText(std::string_view text) {
  if (text.empty() || text.size() > kMaxTextBytes) return false;
  for (unsigned char c : text)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

void SettingsStore::setText(std::string_view key, std::string_view value) {
  if (validText(value)) set(key, std::string(value), false);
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
  if (it != values_.end() && it->second == v && !reset) return;
  if (it == values_.end())
    values_.emplace(std::string(key), v);
  else
    it->second = v;
  ++revision_;
  changed(key, reset);
}

void SettingsStore::replaceValues(SettingValues values) {
  if (values == values_) return;
  values_ = std::move(values);
  ++revision_;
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

namespace {

// NULs around a line are padding (a crash can leave a file's end zeroed).
bool isPadding(char c) { return isBlank(c) || c == '\0'; }

enum class ByteOrder { Little, Big };

// UTF-16 by its byte order mark (removed), or plain text in UTF-16 without
// one: a NUL in nearly every byte of one parity and hardly any of the other.
std::optional<ByteOrder> utf16Order(std::string_view& bytes) {
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
    const ByteOrder order = bytes[0] == '\xFF' ? ByteOrder::Little : ByteOrder::Big;
    bytes.remove_prefix(2);
    return order;
  }
  std::string_view body = bytes;
  while (!body.empty() && body.back() == '\0') body.remove_suffix(1);
  std::size_t nuls[2] = {0, 0}, all[2] = {0, 0};
  for (std::size_t i = 0; i < body.size(); ++i) {
    ++all[i % 2];
    nuls[i % 2] += body[i] == '\0';
  }
  for (int odd : {1, 0})
    if (nuls[odd] >= 2 && nuls[odd] * 10 >= all[odd] * 9 && nuls[1 - odd] * 10 <= all[1 - odd])
      return odd ? ByteOrder::Little : ByteOrder::Big;
  return std::nullopt;
}

void putUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16 as UTF-8; a unit that is no character becomes U+FFFD. A last byte
// without its pair is padding when NUL, and a cut otherwise (`cut`).
std::string fromUtf16(std::string_view bytes, ByteOrder order, bool& cut) {
  if (bytes.size() % 2 && bytes.back() == '\0') bytes.remove_suffix(1);
  cut = bytes.size() % 2 != 0;
  auto unit = [&](std::size_t i) -> char32_t {
    const auto lo = static_cast<unsigned char>(bytes[order == ByteOrder::Little ? i : i + 1]);
    const auto hi = static_cast<unsigned char>(bytes[order == ByteOrder::Little ? i + 1 : i]);
    return static_cast<char32_t>(hi << 8 | lo);
  };
  std::string out;
  out.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    putUtf8(out, c);
  }
  return out;
}

}  // namespace

SettingsText SettingsText::parse(std::string_view bytes) {
  SettingsText out;
  std::string decoded;
  std::string_view text = bytes;
  if (const std::optional<ByteOrder> order = utf16Order(text)) {
    decoded = fromUtf16(text, *order, out.endsOpen);
    text = decoded;
  } else if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // CR, LF and CRLF each end a line.
    std::size_t end = text.find_first_of("\r\n", pos);
    const bool open = end == std::string_view::npos;
    if (open) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + (!open && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    ++lineNo;
    while (!line.empty() && isPadding(line.back())) line.remove_suffix(1);
    while (!line.empty() && isPadding(line.front())) line.remove_prefix(1);
    if (line.empty()) continue;
    if (open) out.endsOpen = true;
    if (line[0] == '#') continue;

    auto skip = [&](const char* what) {
      ++out.skipped;
      if (out.problems.size() < kProblemsKept) out.problems.push_back({lineNo, what});
    };
    std::string_view f[3];
    if (splitFields(line, f) != 3) {
      skip("expected 'int KEY VALUE', 'float KEY VALUE' or 'text KEY WORD'");
      continue;
    }
    const std::string_view type = f[0], key = f[1], value = f[2];
    if (type != "int" && type != "float" && type != "text") {
      skip("unknown value type");
    } else if (!validKey(key)) {
      skip("bad key");
    } else if (out.values.count(key)) {
      skip("repeated key (the first one counts)");
    } else if (type == "text") {
      if (SettingsStore::validText(value))
        out.values.emplace(std::string(key), std::string(value));
      else
        skip("not a word of printable characters, at most 64 KiB");
    } else if (type == "int") {
      int v = 0;
      if (parseWhole(value, v))
        out.values.emplace(std::string(key), v);
      else
        skip("not a whole number of the integer range");
    } else {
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

std::string SettingsText::serialize(const SettingValues& values) {
  std::string s(kHeader);
  s += '\n';
  for (auto& [k, v] : values) {
    if (auto* i = std::get_if<int>(&v))
      s += "int " + k + " " + std::to_string(*i) + "\n";
    else if (auto* f = std::get_if<float>(&v))
      s += "float " + k + " " + formatFloat(*f) + "\n";  // shortest round trip
    else
      s += "text " + k + " " + std::get<std::string>(v) + "\n";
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

// An advisory lock on a file beside the store, held while it lives. The lock
// file is opened without truncating it and without waiting on whatever
// stands there (a FIFO); one this game may only read (another user's) locks
// all the same, since flock needs no write access.
class FolderLock {
 public:
  enum class Outcome { Taken, Busy, Unusable };

  explicit FolderLock(FileOps& ops) : ops_(ops) {}
  ~FolderLock() { release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  Outcome take(const std::string& path, std::chrono::milliseconds wait) {
    constexpr int kFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;
    fd_ = ops_.open(path, O_RDWR | O_CREAT | kFlags, 0644);
    if (fd_ < 0) {
      const int err = errno;
      const bool refused = err == EACCES || err == EPERM || err == EROFS;
      if (refused) fd_ = ops_.open(path, O_RDONLY | kFlags);
      if (fd_ < 0) {
        // No lock file, and none may be made: the folder is the cause.
        const bool none = !refused || errno == ENOENT;
        const int why = none ? err : errno;
        return unusable(err == ELOOP ? "lock file is a symbolic link"
                        : none       ? ops_.failureWords(why)
                                     : "lock file cannot be opened (" + systemWords(why) + ")",
                        path + ": open: " + systemWords(why));
      }
    }
    struct stat st;
    if (ops_.fstat(fd_, st) != 0) return unusable("lock not obtained", path + ": fstat: " + systemWords(errno));
    if (!S_ISREG(st.st_mode))
      return unusable(std::string("lock file is ") + kindOf(st.st_mode) + ", not a regular file",
                      path + ": " + kindOf(st.st_mode));
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      if (ops_.flock(fd_, LOCK_EX | LOCK_NB) == 0) return Outcome::Taken;
      const int err = errno;
      const bool busy = err == EWOULDBLOCK || err == EINTR;
      if (!busy || std::chrono::steady_clock::now() >= deadline) {
        if (busy) {
          release();
          return Outcome::Busy;
        }
        return unusable("lock not obtained", path + ": flock: " + systemWords(err));
      }
      ops_.sleepFor(std::chrono::milliseconds(2));
    }
  }
  void release() {
    if (fd_ >= 0) ops_.close(fd_);
    fd_ = -1;
  }
  // Why a lock that is not busy could not be taken: the player's words, and
  // the file with the system's.
  const std::string& reason() const { return reason_; }
  const std::string& detail() const { return detail_; }

 private:
  Outcome unusable(std::string reason, std::string detail) {
    release();
    reason_ = std::move(reason);
    detail_ = std::move(detail);
    return Outcome::Unusable;
  }

  FileOps& ops_;
  int fd_ = -1;
  std::string reason_, detail_;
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

FileSettingsStore::Disk FileSettingsStore::readDisk() const { return readFile(path_); }

FileSettingsStore::Disk FileSettingsStore::readFile(const std::string& path) const {
  struct stat st;
  if (ops_->lstat(path, st) != 0) {
    if (errno == ENOENT) return {};  // nothing there yet: a first run
    return Disk::failed(systemWords(errno));
  }
  if (S_ISLNK(st.st_mode) && ops_->stat(path, st) != 0) {
    if (errno == ENOENT) return Disk::failed("a symbolic link to nothing");
    if (errno == ELOOP) return Disk::failed("a loop of symbolic links");
    return Disk::failed(systemWords(errno));
  }
  const std::string tooLarge = "larger than " + std::to_string(kMaxFileSize >> 20) + " MiB";
  // Checked before opening: a FIFO or a device is never opened at all.
  if (!S_ISREG(st.st_mode)) return Disk::failed(std::string(kindOf(st.st_mode)) + ", not a regular file");
  if (static_cast<std::size_t>(st.st_size) > kMaxFileSize) return Disk::failed(tooLarge);

  const int fd = ops_->open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
    const bool locked = lock.take(path_ + ".lock", options_.lockWait) == FolderLock::Outcome::Taken;
    d = readDisk();
    if (locked) {
      sweepLitter(path_);
      std::string target;
      int err = 0;
      if (resolveTarget(target, err) && target != path_) sweepLitter(target);
    }
  }
  if (d.kind == Disk::Kind::Missing) return;
  if (d.kind == Disk::Kind::Failed) {
    readOnly_ = true;
    saveError_ = "settings file unreadable (" + d.why + ")";
    loadProblems_.push_back(path_ + ": " + d.why + "; it is left as it is, and nothing is saved this run");
    options_.report(loadProblems_.back());
    return;
  }
  SettingsText text = SettingsText::parse(d.bytes);
  replaceValues(std::move(text.values));
  for (const auto& p : text.problems)
    loadProblems_.push_back(path_ + ":" + std::to_string(p.line) + ": " + p.what + "; line skipped");
  if (text.skipped > text.problems.size())
    loadProblems_.push_back(path_ + ": " + std::to_string(text.skipped - text.problems.size()) +
                            " more lines skipped");
  for (const auto& message : loadProblems_) options_.report(message);
  // The original is kept at once, so that the player can be told where.
  if (text.skipped > 0 || text.endsOpen) {
    keepAside(d.bytes);
    tellDamage(text.skipped);
  }
}

void FileSettingsStore::tellDamage(std::size_t skipped) {
  notice_ = skipped == 0 ? std::string("Your saved data may have been cut short")
                         : std::to_string(skipped) + (skipped == 1 ? " line" : " lines") +
                               " of your saved data could not be read";
  if (!keptAside_.empty()) notice_ += "; a copy is kept as " + nameOf(keptAside_);
  untold_ = true;
}

// Temporary files of writers that are gone, beside `file`. Every writer
// makes its own under the lock and renames or removes it before letting go,
// so while this process holds the lock, any left is litter unless its
// process still runs (a writer that takes no lock).
void FileSettingsStore::sweepLitter(const std::string& file) {
  const std::string folder = folderOf(file);
  std::vector<std::string> names;
  if (ops_->listFolder(folder, names) != 0) return;
  const std::string prefix = nameOf(file) + ".tmp-";
  const long self = static_cast<long>(::getpid());
  for (const auto& name : names) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string_view digits = std::string_view(name).substr(prefix.size());
    long pid = 0;
    if (digits.size() > 9 || !parseWhole(digits, pid) || pid <= 0) continue;
    if (pid == self || !ops_->processRuns(pid)) ops_->unlink(folder + "/" + name);
  }
}

void FileSettingsStore::changed(std::string_view key, bool reset) {
  dirty_.emplace(key);
  if (reset) resets_.emplace(key);
  if (!reset && options_.heldBack && options_.heldBack(key)) {
    heldBack_ = true;
    heldBackUntil_ = now_ + kHoldSeconds;
    return;
  }
  save();
}

void FileSettingsStore::frame(double now) {
  now_ = now;
  if (waitingForLock_ || (heldBack_ && now_ >= heldBackUntil_)) save();
}

void FileSettingsStore::changesEnded() {
  if (heldBack_) save();
}

bool FileSettingsStore::saveBeforeQuit(std::chrono::milliseconds lockWait) {
  if (!dirty_.empty()) saveWaiting(lockWait);
  return dirty_.empty();
}

bool FileSettingsStore::fail(std::string reason, std::string detail) {
  saveFailed_ = true;
  saveError_ = std::move(reason);
  lastError_ = std::move(detail);
  return false;
}

SettingValues FileSettingsStore::merged(SettingValues disk) const {
  for (const auto& key : dirty_) {
    auto mine = values_.find(key);
    if (mine == values_.end()) continue;
    auto theirs = disk.find(key);
    if (theirs == disk.end()) {
      disk.emplace(key, mine->second);
      continue;
    }
    const int* a = std::get_if<int>(&theirs->second);
    const int* b = std::get_if<int>(&mine->second);
    const bool byRule = a && b && !resets_.count(key) && options_.mergeRule;
    switch (byRule ? options_.mergeRule(key) : MergeRule::LastWrite) {
      case MergeRule::LastWrite: theirs->second = mine->second; break;
      case MergeRule::Larger: theirs->second = std::max(*a, *b); break;
      case MergeRule::Smaller: theirs->second = std::min(*a, *b); break;
      case MergeRule::EveryBit: theirs->second = *a | *b; break;
    }
  }
  return disk;
}

bool FileSettingsStore::saveWaiting(std::chrono::milliseconds lockWait) {
  heldBack_ = false;
  if (readOnly_) return fail(saveError_, path_ + ": left as it is");
  if (!makeFolders(*ops_, folder_)) {
    const int err = errno;
    return fail("data folder could not be made", folder_ + ": " + systemWords(err));
  }
  FolderLock lock(*ops_);
  switch (lock.take(path_ + ".lock", lockWait)) {
    case FolderLock::Outcome::Taken:
      break;
    case FolderLock::Outcome::Busy:
      // Tried again on the next frame. A wait that was allowed, or a lock
      // taken for long, is told to the player meanwhile.
      ++lockMisses_;
      if (!waitingForLock_) lockTakenSince_ = now_;
      waitingForLock_ = true;
      if (lockWait.count() > 0 || now_ - lockTakenSince_ >= kLockPatienceSeconds)
        return fail("saved data locked by another game", path_ + ".lock: held by another process");
      return false;
    case FolderLock::Outcome::Unusable:
      waitingForLock_ = false;
      return fail(lock.reason(), lock.detail());
  }
  waitingForLock_ = false;
  // What other games saved since this one last looked.
  const Disk d = readDisk();
  if (d.kind == Disk::Kind::Failed) return fail("settings file unreadable (" + d.why + ")", path_ + ": " + d.why);
  SettingsText disk;
  if (d.kind == Disk::Kind::Read) {
    disk = SettingsText::parse(d.bytes);
    if ((disk.skipped > 0 || disk.endsOpen) && d.bytes != keptAsideBytes_) {
      if (!keepAside(d.bytes)) return false;
      tellDamage(disk.skipped);
    }
  }
  SettingValues next = merged(std::move(disk.values));
  if (!writeReplacing(SettingsText::serialize(next))) return false;
  replaceValues(std::move(next));
  dirty_.clear();
  resets_.clear();
  saveFailed_ = false;
  saveError_.clear();
  lastError_.clear();
  return true;
}

void FileSettingsStore::reload() {
  if (readOnly_) return;
  Disk d;
  {
    // Reading needs no lock (every write is a rename); taking it brings in
    // what other tabs kept, on the web.
    FolderLock lock(*ops_);
    lock.take(path_ + ".lock", std::chrono::milliseconds(0));
    d = readDisk();
  }
  if (d.kind == Disk::Kind::Read) replaceValues(merged(SettingsText::parse(d.bytes).values));
}

// A copy of a damaged original, made before anything replaces it.
bool FileSettingsStore::keepAside(const std::string& bytes) {
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = path_ + ".damaged-" + std::to_string(n);
    int err = 0;
    const char* step = writeFlushed(*ops_, aside, O_EXCL, bytes, err);
    if (step && err == EEXIST && std::string_view(step) == "open") {
      // The same damage seen at an earlier start is kept once.
      const Disk earlier = readFile(aside);
      if (earlier.kind != Disk::Kind::Read || earlier.bytes != bytes) continue;
      keptAside_ = aside;
      keptAsideBytes_ = bytes;
      return true;
    }
    if (!step && ops_->syncFolder(folder_) != 0) {
      step = "fsync folder", err = errno;
      ops_->unlink(aside);  // tried again whole at the next save
    }
    if (step)
      return fail("damaged file could not be kept aside (" + ops_->failureWords(err) + ")",
                  aside + ": " + step + ": " + systemWords(err));
    keptAside_ = aside;
    keptAsideBytes_ = bytes;
    options_.report(path_ + ": kept the damaged original as " + aside);
    return true;
  }
  return fail("damaged file could not be kept aside (too many kept already)", path_ + ".damaged-999: taken");
}

// The file a save replaces: the settings file, or the one its symbolic links
// lead to (a synced copy, say), so that the links stay. A missing file is
// where a first save writes.
bool FileSettingsStore::resolveTarget(std::string& target, int& err) const {
  target = path_;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (ops_->lstat(target, st) != 0) {
      err = errno;
      return err == ENOENT;
    }
    if (!S_ISLNK(st.st_mode)) return true;
    std::string to;
    if (ops_->readLink(target, to) != 0) {
      err = errno;
      return false;
    }
    target = !to.empty() && to[0] == '/' ? to : folderOf(target) + "/" + to;
  }
  err = ELOOP;
  return false;
}

// Writes a temporary file beside the target, flushes it to the disk, renames
// it over the target and flushes the folder: a crash leaves the old file or
// the new one, never a mix.
bool FileSettingsStore::writeReplacing(const std::string& text) {
  std::string target;
  int err = 0;
  if (!resolveTarget(target, err)) return fail(ops_->failureWords(err), path_ + ": " + systemWords(err));
  const std::string tmp = target + ".tmp-" + std::to_string(::getpid());
  const char* step = writeFlushed(*ops_, tmp, O_TRUNC, text, err);
  if (!step && ops_->rename(tmp, target) != 0) {
    step = "rename", err = errno;
    ops_->unlink(tmp);
  }
  if (step) return fail(ops_->failureWords(err), tmp + ": " + step + ": " + systemWords(err));
  // Renamed, but the new name may not survive a crash: not yet saved.
  const std::string folder = folderOf(target);
  if (ops_->syncFolder(folder) != 0) {
    err = errno;
    return fail(ops_->failureWords(err), folder + ": fsync: " + systemWords(err));
  }
  return true;
}

namespace {

// The home folder the password database gives this user, or empty.
std::string passwordHome() {
  std::vector<char> buf(16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buf.data(), buf.size(), &found) != 0 || !found || !found->pw_dir) return {};
  return found->pw_dir;
}

}  // namespace

std::string dataDirFor(const char* xdgDataHome, const char* home, const std::function<std::string()>& homeOfUser) {
  if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/sandtomb";
  std::string base = home && home[0] == '/' ? std::string(home) : homeOfUser ? homeOfUser() : std::string();
  if (base.empty() || base[0] != '/') return {};
  return base + "/.local/share/sandtomb";
}

std::string defaultDataDir() { return dataDirFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), passwordHome); }

// A folder that already exists counts as success.
bool makeDirectories(const std::string& path) { return makeFolders(FileOps::system(), path); }

}  // namespace engine
