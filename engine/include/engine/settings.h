// The persistent key-value settings store: integers and floats under
// case-sensitive keys.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class FileOps;

using SettingValue = std::variant<int, float>;
using SettingValues = std::map<std::string, SettingValue, std::less<>>;

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  int getInt(std::string_view key, int fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0) const;
  bool hasKey(std::string_view key) const;
  void setInt(std::string_view key, int value);
  // A value that is not a finite number is ignored.
  void setFloat(std::string_view key, float value);
  // A deliberate reset: the value is kept as given even where a merge would
  // keep a larger one (see FileStoreOptions::keepsLarger).
  void resetInt(std::string_view key, int value);
  const SettingValues& values() const { return values_; }

  // Why the values are not safely kept, in a few words ("disk full"), for the
  // player to read after "Progress could not be saved: "; empty when they are.
  virtual std::string saveError() const { return {}; }

 protected:
  // Called after every change of `key`; file-backed stores write themselves
  // out here. `reset` marks a change made through resetInt.
  virtual void changed(std::string_view key, bool reset) {
    (void)key;
    (void)reset;
  }
  SettingValues values_;

 private:
  void set(std::string_view key, SettingValue v, bool reset);
};

// Lives only as long as the process (tests, fresh headless runs).
class MemorySettingsStore : public SettingsStore {};

// A settings file's text, read leniently: each line that cannot be used is
// skipped and named; every other line loads.
struct SettingsText {
  struct Problem {
    int line;
    std::string what;
  };
  SettingValues values;
  std::vector<Problem> problems;  // the first hundred
  std::size_t skipped = 0;        // every line skipped
  // The text's last line has no line end: it may have been cut short.
  bool endsOpen = false;

  static SettingsText parse(std::string_view text);
  static std::string serialize(const SettingValues& values);
};

struct FileStoreOptions {
  // The file system; null means the real one.
  FileOps* ops = nullptr;
  // Keys whose integer values merge by keeping the larger one when another
  // process saved the same key; every other key takes the last write.
  std::function<bool(std::string_view key)> keepsLarger;
  // How long a save waits for another process to finish its own.
  std::chrono::milliseconds lockWait{2000};
  // Where the store's notes go, one message a call (problems found when
  // loading, a damaged original kept aside); null means standard error.
  std::function<void(const std::string&)> report;
};

// Backed by one text file. Every change is saved at once: under a lock on a
// file beside it, the file is read again, the keys this process changed are
// applied to what it holds, and the result replaces it atomically, so that
// two games on one data folder keep each other's progress.
//
// Only a missing file is a first run. A file that exists but cannot be read
// makes the store read-only for the run: it is never written over. Lines that
// cannot be used are skipped and reported; before the file is first written
// again, the original is kept aside under a new name.
class FileSettingsStore : public SettingsStore {
 public:
  static constexpr std::size_t kMaxFileSize = 1 << 20;

  explicit FileSettingsStore(std::string path, FileStoreOptions options = {});

  const std::string& path() const { return path_; }
  // The file could not be read at start; nothing is written this run.
  bool readOnly() const { return readOnly_; }
  // What was wrong with the file when it was loaded, one located message
  // each ("PATH:LINE: problem"); reported once, when loading.
  const std::vector<std::string>& loadProblems() const { return loadProblems_; }
  // Where the last damaged original was kept, or empty.
  const std::string& keptAsidePath() const { return keptAside_; }

  std::string saveError() const override { return saveError_; }
  // The last save's failure with the file and the system's words, or empty.
  const std::string& lastError() const { return lastError_; }
  // The last save failed and no later one has made it good.
  bool saveFailed() const { return saveFailed_; }
  // Keys changed since the last successful save (kept for the next one).
  const std::set<std::string, std::less<>>& unsaved() const { return dirty_; }

  // Saves now; true when every change is on the disk. Changes call it.
  bool save();

 protected:
  void changed(std::string_view key, bool reset) override;

 private:
  struct Disk;
  Disk readDisk() const;
  bool fail(std::string reason, std::string detail);
  bool keepAside(const std::string& bytes);
  bool writeReplacing(const std::string& text);
  void sweepLitter();
  void load();

  std::string path_, folder_;
  FileStoreOptions options_;
  FileOps* ops_;
  bool readOnly_ = false;
  bool saveFailed_ = false;
  std::vector<std::string> loadProblems_;
  std::string keptAside_, keptAsideBytes_;
  std::string saveError_, lastError_;
  std::set<std::string, std::less<>> dirty_, resets_;
};

// The platform's data folder for the game: $XDG_DATA_HOME/sandtomb, where an
// unset, empty or relative XDG_DATA_HOME means ~/.local/share.
std::string defaultDataDir();

// Makes a folder and its parents; true when it exists afterwards.
bool makeDirectories(const std::string& path);

}  // namespace engine
