/*
 * Checks the text form of the settings, the rules of the memory store and the choice of data
 * folder. Parsing goes line by line, so each case lists both the values that must load and the
 * numbers of the lines that must be reported. Values keep their type, int or float, and must
 * survive being written and read back unchanged. The folder test works on the process environment
 * and puts XDG_DATA_HOME back at the end.
 */
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;
using namespace std::string_literals;

namespace {

// One line that cannot be used costs that line alone.
TEST(SettingsTextTest, BadLinesAreSkippedAndNamedAndTheRestLoads) {
  struct Case {
    const char* name;
    // A std::string with its own length, because one case has a zero byte in the middle.
    std::string text;
    SettingValues loads;
    // Line numbers count from 1, and blank lines and comments count too.
    std::vector<int> skipped;
  };
  // The lowest int is spelled -2147483647 - 1 because 2147483648 does not fit an int before the
  // minus is applied.
  const std::vector<Case> cases{
      {"a typo in a value",
       "int LevelPassed1 16\nint LevelPassed2 seven\nfloat musicVol 0.5\n",
       {{"LevelPassed1", 16}, {"musicVol", 0.5f}},
       {2}},
      {"a repeated key: the first counts", "int LevelPassed1 16\nint LevelPassed1 3\n", {{"LevelPassed1", 16}}, {2}},
      {"an unknown type", "text k 1\nint a 1\n", {{"a", 1}}, {1}},
      {"fields missing or too many", "int\nint a\nint b 2\nint c 1 2\n", {{"b", 2}}, {1, 2, 4}},
      {"out of range", "int a 99999999999\nfloat b 1e99\nint c -2147483648\n", {{"c", -2147483647 - 1}}, {1, 2}},
      {"not finite", "float musicVol nan\nfloat sfxVol inf\nfloat x -inf\nfloat y 0.25\n", {{"y", 0.25f}}, {1, 2, 3}},
      {"stray bytes", "\x01\x02\xff\nint a 1\nint b\0 2\n"s, {{"a", 1}}, {1, 3}},
      {"CRLF, a byte order mark, blanks around",
       "\xEF\xBB\xBF# sandtomb settings 1\r\nint a 1 \r\n\tfloat  b\t0.5  \r\n\r\n   \n# note\n",
       {{"a", 1}, {"b", 0.5f}},
       {}},
  };
  for (const Case& c : cases) {
    SettingsText t = SettingsText::parse(c.text);
    EXPECT_EQ(t.values, c.loads) << c.name;
    std::vector<int> lines;
    for (auto& p : t.problems) lines.push_back(p.line);
    EXPECT_EQ(lines, c.skipped) << c.name;
    EXPECT_EQ(t.skipped, c.skipped.size()) << c.name;
    EXPECT_FALSE(t.endsOpen) << c.name;
  }
  // The last line still loads, but the flag warns that "b 2" may be the start of a longer number.
  SettingsText open = SettingsText::parse("int a 1\nint b 2");
  EXPECT_EQ(open.values, (SettingValues{{"a", 1}, {"b", 2}}));
  EXPECT_TRUE(open.endsOpen) << "a last line without a line end may have been cut short";
}

TEST(SettingsTextTest, WrittenTextReadsBackExactly) {
  // Takes in the ends of the int range, the largest float, and keys that are prefixes of one
  // another, which must be matched whole.
  const SettingValues v{{"LevelPassed", 0},  {"LevelPassed1", 16}, {"LevelPassed10", -3}, {"musicVol", 0.1f},
                        {"sfxVol", 0.0001f}, {"x", 3.4028235e38f}, {"y", -2147483647 - 1}};
  const std::string text = SettingsText::serialize(v);
  SettingsText t = SettingsText::parse(text);
  EXPECT_EQ(t.values, v);
  EXPECT_EQ(t.skipped, 0u);
  EXPECT_FALSE(t.endsOpen);
  EXPECT_EQ(text.rfind("# sandtomb settings 1\n", 0), 0u);
}

TEST(SettingsTest, ValuesThatAreNotNumbersAreIgnored) {
  MemorySettingsStore s;
  s.setFloat("musicVol", 0.5f);
  // A refused value leaves the earlier one in place, and on a new key, as with infinity below,
  // creates nothing.
  s.setFloat("musicVol", std::nanf(""));
  s.setFloat("sfxVol", INFINITY);
  EXPECT_EQ(s.getFloat("musicVol"), 0.5f);
  EXPECT_FALSE(s.hasKey("sfxVol"));
}

TEST(SettingsTest, DataFolderFollowsXdgRules) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied at once, because a later setenv may invalidate the pointer that getenv returned.
  std::string saved = oldXdg ? oldXdg : "";
  setenv("HOME", "/home/tester", 1);
  struct Case {
    const char* xdg;
    const char* want;
  } cases[] = {{nullptr, "/home/tester/.local/share/sandtomb"},
               {"", "/home/tester/.local/share/sandtomb"},
               {"relative/dir", "/home/tester/.local/share/sandtomb"},
               {"/data", "/data/sandtomb"}};
  // Unset, empty and relative values all fall back to the folder under HOME; only an absolute path
  // is used.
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
