// Saved data lives under $XDG_DATA_HOME/sandtomb unless the variable is
// unset, empty or relative; --data-dir wins over both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "data_paths.h"

namespace sandtomb::frontend {
namespace {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Paths, SettingsFileFollowsXdgRules) {
  ScopedEnv home("HOME", "/home/tester");
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, "/home/tester/.local/share/sandtomb/settings.txt"},
      {"", "/home/tester/.local/share/sandtomb/settings.txt"},
      {"relative/share", "/home/tester/.local/share/sandtomb/settings.txt"},
      {"/srv/data", "/srv/data/sandtomb/settings.txt"},
  };
  for (auto& [xdg, expected] : cases) {
    ScopedEnv env("XDG_DATA_HOME", xdg);
    EXPECT_EQ(settingsPath(""), expected) << (xdg ? *xdg : "(unset)");
    EXPECT_EQ(settingsPath("/tmp/mine"), "/tmp/mine/settings.txt");
  }
}

// With no home there is no data folder, and the store says so: it keeps the
// data while the game runs, and every change stays unsaved.
TEST(Paths, WithoutAHomeTheStoreStaysInMemoryAndSaysSo) {
  std::unique_ptr<engine::SettingsStore> store = openSettingsIn("");
  EXPECT_EQ(store->saveError(), "no home folder");
  EXPECT_FALSE(store->unsavedChanges());
  store->setInt("LevelPassed1", 1);
  EXPECT_EQ(store->getInt("LevelPassed1"), 1);
  EXPECT_TRUE(store->unsavedChanges()) << "a quit asks first";
  EXPECT_FALSE(store->saveBeforeQuit(engine::SettingsStore::kQuitLockWait));
}

}  // namespace
}  // namespace sandtomb::frontend
