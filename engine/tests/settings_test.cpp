#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/settings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/sandtomb-settings-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(SettingsTest, ValuesRoundTripThroughTheFile) {
  TempDir dir;
  std::string file = (dir.path / "nested" / "settings.txt").string();
  {
    FileSettingsStore s(file);
    EXPECT_EQ(s.getInt("LevelPassed1"), 0);
    EXPECT_FALSE(s.hasKey("musicVol"));
    s.setInt("LevelPassed1", 7);
    s.setInt("LevelPassed10", -3);
    s.setFloat("musicVol", 0.1f);
    s.setFloat("sfxVol", 0.0001f);
  }
  FileSettingsStore s(file);
  EXPECT_EQ(s.getInt("LevelPassed1"), 7);
  EXPECT_EQ(s.getInt("LevelPassed10"), -3);
  EXPECT_EQ(s.getFloat("musicVol"), 0.1f);
  EXPECT_EQ(s.getFloat("sfxVol"), 0.0001f);
  EXPECT_EQ(s.getInt("musicVol", 5), 5) << "a float is not read as an integer";
  EXPECT_EQ(s.getInt("levelpassed1"), 0) << "keys are case-sensitive";
}

TEST(SettingsTest, UnreadableFileIsKeptAsideAndPlayGoesOnFromDefaults) {
  TempDir dir;
  fs::path file = dir.path / "settings.txt";
  const char* broken[] = {"int LevelPassed1 seven\n", "int\n", "text k 1\n", "int a 1\nint a 2\n",
                          "float f 1.5x\n", "\x01\x02\xff\n"};
  for (const char* text : broken) {
    { std::ofstream(file) << text; }
    testing::internal::CaptureStderr();
    FileSettingsStore s(file.string());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(s.values().empty()) << text;
    ASSERT_FALSE(s.keptAsidePath().empty()) << text;
    EXPECT_EQ(slurp(s.keptAsidePath()), text) << "the old file is kept whole";
    EXPECT_NE(err.find(file.string() + ":"), std::string::npos) << err;
    EXPECT_NE(err.find("starting from defaults"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(file));
    s.setInt("LevelPassed1", 1);  // a later write creates a fresh file
    EXPECT_EQ(FileSettingsStore(file.string()).getInt("LevelPassed1"), 1);
    fs::remove(file);
  }
  // Each unreadable file got its own name.
  int aside = 0;
  for (auto& entry : fs::directory_iterator(dir.path)) aside += entry.path().filename().string().find("unreadable") != std::string::npos;
  EXPECT_EQ(aside, 6);
}

TEST(SettingsTest, KilledWriterLeavesTheOldValueOrTheNew) {
  TempDir dir;
  std::string file = (dir.path / "settings.txt").string();
  {
    FileSettingsStore s(file);
    s.setInt("keep", 42);
    s.setInt("counter", 0);
  }
  for (int round = 0; round < 40; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FileSettingsStore s(file);
      for (int i = 1;; ++i) s.setInt("counter", i);
    }
    usleep(200 + (round * 137) % 3000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::map<std::string, SettingValue, std::less<>> values;
    std::string problem;
    ASSERT_TRUE(FileSettingsStore::parse(slurp(file), values, problem)) << problem;
    ASSERT_EQ(values.count("keep"), 1u);
    EXPECT_EQ(std::get<int>(values["keep"]), 42);
    EXPECT_EQ(values.count("counter"), 1u);
  }
}

TEST(SettingsTest, DataFolderFollowsXdgRules) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  std::string saved = oldXdg ? oldXdg : "";
  setenv("HOME", "/home/tester", 1);
  struct Case {
    const char* xdg;
    const char* want;
  } cases[] = {{nullptr, "/home/tester/.local/share/sandtomb"},
               {"", "/home/tester/.local/share/sandtomb"},
               {"relative/dir", "/home/tester/.local/share/sandtomb"},
               {"/data", "/data/sandtomb"}};
  for (auto& c : cases) {
    if (c.xdg)
      setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultDataDir(), c.want) << (c.xdg ? c.xdg : "(unset)");
  }
  if (oldXdg)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
