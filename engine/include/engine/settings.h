// The persistent key-value settings store: integers and floats under
// case-sensitive keys.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using SettingValue = std::variant<int, float>;

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  int getInt(std::string_view key, int fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0) const;
  bool hasKey(std::string_view key) const;
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  const std::map<std::string, SettingValue, std::less<>>& values() const { return values_; }

 protected:
  // Called after every change; file-backed stores write themselves out here.
  virtual void changed() {}
  std::map<std::string, SettingValue, std::less<>> values_;

 private:
  void set(std::string_view key, SettingValue v);
};

// Lives only as long as the process (tests, fresh headless runs).
class MemorySettingsStore : public SettingsStore {};

// Backed by one text file, replaced atomically on every change. A file that
// cannot be read is kept aside under a new name, reported once on standard
// error, and the store starts empty.
class FileSettingsStore : public SettingsStore {
 public:
  explicit FileSettingsStore(std::string path);
  const std::string& path() const { return path_; }
  // Where an unreadable file was moved, or empty.
  const std::string& keptAsidePath() const { return keptAside_; }
  // The last write error, or empty.
  const std::string& lastError() const { return lastError_; }

  // Parses the text of a settings file; on failure returns false and sets
  // `problem` to "LINE: what is wrong".
  static bool parse(std::string_view text, std::map<std::string, SettingValue, std::less<>>& out, std::string& problem);
  static std::string serialize(const std::map<std::string, SettingValue, std::less<>>& values);

 protected:
  void changed() override;

 private:
  std::string path_;
  std::string keptAside_;
  std::string lastError_;
};

// The platform's data folder for the game: $XDG_DATA_HOME/sandtomb, where an
// unset, empty or relative XDG_DATA_HOME means ~/.local/share.
std::string defaultDataDir();

// Makes a folder and its parents; true when it exists afterwards.
bool makeDirectories(const std::string& path);

}  // namespace engine
