#include "engine/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/float_text.h"

namespace engine {

int SettingsStore::getInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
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

void SettingsStore::setInt(std::string_view key, int value) { set(key, value); }
void SettingsStore::setFloat(std::string_view key, float value) { set(key, value); }

void SettingsStore::set(std::string_view key, SettingValue v) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == v) return;
  if (it == values_.end())
    values_.emplace(std::string(key), v);
  else
    it->second = v;
  changed();
}

// ---- the file ---------------------------------------------------------------

namespace {
constexpr std::string_view kHeader = "# sandtomb settings 1";

bool validKey(std::string_view k) {
  if (k.empty() || k.size() > 200) return false;
  for (unsigned char c : k)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

bool writeAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string dirOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}
}  // namespace

bool FileSettingsStore::parse(std::string_view text, std::map<std::string, SettingValue, std::less<>>& out,
                              std::string& problem) {
  out.clear();
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    auto fail = [&](const char* what) {
      problem = std::to_string(lineNo) + ": " + what;
      return false;
    };
    auto sp1 = line.find(' ');
    if (sp1 == std::string_view::npos) return fail("expected 'int KEY VALUE' or 'float KEY VALUE'");
    auto sp2 = line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos) return fail("missing value");
    std::string_view type = line.substr(0, sp1), key = line.substr(sp1 + 1, sp2 - sp1 - 1), val = line.substr(sp2 + 1);
    if (!validKey(key)) return fail("bad key");
    if (out.count(key)) return fail("repeated key");
    if (type == "int") {
      int v = 0;
      auto [p, ec] = std::from_chars(val.data(), val.data() + val.size(), v);
      if (ec != std::errc() || p != val.data() + val.size()) return fail("bad integer");
      out.emplace(std::string(key), v);
    } else if (type == "float") {
      auto v = parseFloat(val);
      if (!v) return fail("bad number");
      out.emplace(std::string(key), *v);
    } else {
      return fail("unknown value type");
    }
  }
  return true;
}

std::string FileSettingsStore::serialize(const std::map<std::string, SettingValue, std::less<>>& values) {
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

FileSettingsStore::FileSettingsStore(std::string path) : path_(std::move(path)) {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;  // no file yet: an empty store
  std::stringstream ss;
  ss << in.rdbuf();
  std::string problem;
  if (parse(ss.str(), values_, problem)) return;
  values_.clear();
  // Keep the unreadable file under a name that is not taken yet.
  for (int n = 1; n < 1000; ++n) {
    std::string aside = path_ + ".unreadable-" + std::to_string(n);
    struct stat st;
    if (::stat(aside.c_str(), &st) == 0) continue;
    if (std::rename(path_.c_str(), aside.c_str()) == 0) keptAside_ = aside;
    break;
  }
  std::fprintf(stderr, "sandtomb: %s:%s; %s, starting from defaults\n", path_.c_str(), problem.c_str(),
               keptAside_.empty() ? "could not move it aside" : ("kept it as " + keptAside_).c_str());
}

void FileSettingsStore::changed() {
  // Write a temporary file, flush it to disk, rename it over the old one and
  // sync the folder: a crash leaves the old file or the new one, never a mix.
  std::string dir = dirOf(path_);
  makeDirectories(dir);
  std::string tmp = path_ + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    lastError_ = tmp + ": " + std::strerror(errno);
    return;
  }
  bool ok = writeAll(fd, serialize(values_)) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
    lastError_ = path_ + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return;
  }
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  lastError_.clear();
}

std::string defaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.local/share";
  }
  return base + "/sandtomb";
}

bool makeDirectories(const std::string& path) {
  if (path.empty()) return false;
  std::string cur;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t next = path.find('/', i);
    if (next == std::string::npos) next = path.size();
    cur = path.substr(0, next);
    if (!cur.empty()) ::mkdir(cur.c_str(), 0755);
    i = next + 1;
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace engine
