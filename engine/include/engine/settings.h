// The persistent key-value settings store: integers, floats and words
// (text without blanks) under case-sensitive keys.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class FileOps;

using SettingValue = std::variant<int, float, std::string>;
using SettingValues = std::map<std::string, SettingValue, std::less<>>;

class SettingsStore {
 public:
  // How long a save at quit waits for another game to finish its own.
  static constexpr std::chrono::milliseconds kQuitLockWait{2000};

  virtual ~SettingsStore() = default;

  int getInt(std::string_view key, int fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0) const;
  bool hasKey(std::string_view key) const;
  void setInt(std::string_view key, int value);
  // A value that is not a finite number is ignored.
  void setFloat(std::string_view key, float value);
  // A word: printable characters and no blanks, at most kMaxTextBytes of
  // them; anything else is ignored.
  static constexpr std::size_t kMaxTextBytes = 1 << 16;
  static bool validText(std::string_view text);
  std::string getText(std::string_view key, std::string_view fallback = {}) const;
  void setText(std::string_view key, std::string_view value);
  // A deliberate reset: the value is kept as given even where a merge would
  // keep a larger one (see MergeRule).
  void resetInt(std::string_view key, int value);
  const SettingValues& values() const { return values_; }
  // Counts the changes of the values, this game's own and those merged in
  // from other games: a screen that shows them looks again when it moves.
  std::uint64_t revision() const { return revision_; }

  // Why the values are not safely kept, in a few words ("disk full"), for the
  // player to read after "Progress could not be saved: "; empty when they are.
  virtual std::string saveError() const { return {}; }
  // What the player should know of the saved data besides a failed save
  // ("12 lines of your saved data could not be read; a copy is kept as
  // settings.txt.damaged-1"); empty when there is nothing to tell.
  virtual std::string notice() const { return {}; }
  // The notice, handed out once (then empty until there is a new one): the
  // screen that tells it keeps it as long as it shows it.
  virtual std::string takeNotice() { return {}; }
  // Changes that would be lost if the game ended now.
  virtual bool unsavedChanges() const { return false; }
  // A save waits for a later frame: changes held back, or the lock taken.
  virtual bool savePending() const { return false; }
  // Once a frame, `now` in seconds since the start: saves what has waited
  // long enough.
  virtual void frame(double now) { (void)now; }
  // The changes being held back are complete (a drag has ended, a turn has
  // settled): saved now.
  virtual void changesEnded() {}
  // At quit: every change saved, waiting up to `lockWait` for another game
  // to finish its own save; true when nothing is left unsaved.
  virtual bool saveBeforeQuit(std::chrono::milliseconds lockWait) {
    (void)lockWait;
    return !unsavedChanges();
  }
  // Brings in what other games (or tabs) saved since, keeping this game's
  // unsaved changes.
  virtual void reload() {}

 protected:
  // Called after every change of `key`; file-backed stores write themselves
  // out here. `reset` marks a change made through resetInt.
  virtual void changed(std::string_view key, bool reset) {
    (void)key;
    (void)reset;
  }
  // Puts in values read from elsewhere, counting a change when they differ.
  void replaceValues(SettingValues values);
  SettingValues values_;

 private:
  void set(std::string_view key, SettingValue v, bool reset);
  std::uint64_t revision_ = 0;
};

// Lives only as long as the process: tests, fresh headless runs, and a
// game that has nowhere to keep its data (`unkeptBecause` says why, and
// every change counts as unsaved).
class MemorySettingsStore : public SettingsStore {
 public:
  MemorySettingsStore() = default;
  explicit MemorySettingsStore(std::string unkeptBecause) : unkeptBecause_(std::move(unkeptBecause)) {}
  std::string saveError() const override { return unkeptBecause_; }
  bool unsavedChanges() const override { return changes_ && !unkeptBecause_.empty(); }

 protected:
  void changed(std::string_view, bool) override { changes_ = true; }

 private:
  std::string unkeptBecause_;
  bool changes_ = false;
};

// A settings file's text: one value a line, "int KEY VALUE", "float KEY
// VALUE" or "text KEY WORD", read leniently: each line that cannot be used is
// skipped and named; every other line loads. Lines may end in LF, CRLF or
// CR alone; the text may be UTF-8 (with or without a byte order mark) or
// UTF-16 (with a mark, or plain text with a NUL in every other byte); NUL
// bytes around lines, such as the padding a crash can leave, are ignored.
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

  static SettingsText parse(std::string_view bytes);
  static std::string serialize(const SettingValues& values);
};

// How a key merges when another game saved it since this one read it.
enum class MergeRule {
  LastWrite,   // the value this game wrote
  Larger,      // the larger of the two integers (progress)
  Smaller,     // the smaller of the two integers (best turn counts)
  EveryBit,    // the bits of both integers (tips seen in either game)
};
// Larger and EveryBit merge two integers; any other pair of values, and a
// deliberate reset, merges by the last write.

struct FileStoreOptions {
  // The file system; null means the real one.
  FileOps* ops = nullptr;
  // The merge rule of each key; null means the last write for every key.
  std::function<MergeRule(std::string_view key)> mergeRule;
  // Keys whose changes are held back and saved together: half a second after
  // the last one, when changesEnded() is called (a drag ends), or with the
  // next change of another key. Null means every change is saved at once.
  std::function<bool(std::string_view key)> heldBack;
  // How long a save waits for another game to finish its own. By default it
  // only tries: a save that finds the lock taken is tried again on the next
  // frame, and told to the player if the lock stays taken for two seconds.
  std::chrono::milliseconds lockWait{0};
  // Where the store's notes go, one message a call (problems found when
  // loading, a damaged original kept aside); null means standard error.
  std::function<void(const std::string&)> report;
};

// Backed by one text file. Under a lock on a file beside it, each save reads
// the file again, applies the keys this game changed to what it holds (by
// their merge rules) and replaces it atomically, so that two games on one
// data folder keep each other's progress. A settings file that is a
// symbolic link stays one: the file it leads to is replaced, beside itself.
//
// Only a missing file is a first run. A file that exists but cannot be read
// makes the store read-only for the run: it is never written over. Lines that
// cannot be used are skipped and reported, and the original is kept aside
// under a new name before anything replaces it.
class FileSettingsStore : public SettingsStore {
 public:
  static constexpr std::size_t kMaxFileSize = 1 << 20;
  // Held-back changes are saved once this long has passed without another.
  static constexpr double kHoldSeconds = 0.5;
  // A lock taken this long by another game is told to the player.
  static constexpr double kLockPatienceSeconds = 2.0;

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
  std::string notice() const override { return notice_; }
  std::string takeNotice() override { return std::exchange(untold_, false) ? notice_ : std::string(); }
  // The last save's failure with the file and the system's words, or empty.
  const std::string& lastError() const { return lastError_; }
  // The last save failed and no later one has made it good.
  bool saveFailed() const { return saveFailed_; }
  // Keys changed since the last successful save (kept for the next one).
  const std::set<std::string, std::less<>>& unsaved() const { return dirty_; }
  bool unsavedChanges() const override { return !dirty_.empty(); }
  bool savePending() const override { return heldBack_ || waitingForLock_; }
  // Saves that found the lock taken and were left for a later frame.
  long lockMisses() const { return lockMisses_; }

  // Saves every change now (held-back ones too), waiting options.lockWait at
  // most for the lock; true when every change is on the disk.
  bool save() { return saveWaiting(options_.lockWait); }
  void frame(double now) override;
  void changesEnded() override;
  bool saveBeforeQuit(std::chrono::milliseconds lockWait) override;
  void reload() override;

 protected:
  void changed(std::string_view key, bool reset) override;

 private:
  struct Disk;
  Disk readDisk() const;
  Disk readFile(const std::string& path) const;
  bool saveWaiting(std::chrono::milliseconds lockWait);
  SettingValues merged(SettingValues disk) const;
  bool fail(std::string reason, std::string detail);
  bool keepAside(const std::string& bytes);
  bool resolveTarget(std::string& target, int& err) const;
  bool writeReplacing(const std::string& text);
  void sweepLitter(const std::string& file);
  void load();
  void tellDamage(std::size_t skipped);

  std::string path_, folder_;
  FileStoreOptions options_;
  FileOps* ops_;
  bool readOnly_ = false;
  bool saveFailed_ = false;
  std::vector<std::string> loadProblems_;
  std::string keptAside_, keptAsideBytes_;
  std::string saveError_, lastError_, notice_;
  bool untold_ = false;
  std::set<std::string, std::less<>> dirty_, resets_;
  double now_ = 0;
  bool heldBack_ = false;  // changes wait for heldBackUntil_
  double heldBackUntil_ = 0;
  bool waitingForLock_ = false;  // since lockTakenSince_
  double lockTakenSince_ = 0;
  long lockMisses_ = 0;
};

// The platform's data folder for the game: $XDG_DATA_HOME/sandtomb when that
// is an absolute path, otherwise HOME/.local/share/sandtomb, where HOME is
// $HOME when absolute, else the home folder of the user in the password
// database. Empty when there is no home either way.
std::string defaultDataDir();
// The same from the variables' values and the password database's answer.
std::string dataDirFor(const char* xdgDataHome, const char* home, const std::function<std::string()>& homeOfUser);

// Makes a folder and its parents; true when it exists afterwards.
bool makeDirectories(const std::string& path);

}  // namespace engine
