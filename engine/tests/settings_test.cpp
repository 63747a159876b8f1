/*
 * Runs tables of settings texts through the parser and compares what loads, which lines are
 * skipped and whether the text breaks off in its last line. The same two settings are then read in
 * many encodings and line ends, and written values are read back for an exact match. The remaining
 * tests cover what a store refuses to hold and how the data folder is chosen, first with the
 * environment passed in as arguments, then with the real variables of the process.
 */
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace std::string_literals;

namespace {

// One line that cannot be used costs that line alone.
TEST(SettingsTextTest, BadLinesAreSkippedAndNamedAndTheRestLoads) {
  // `skipped` lists line numbers counted from 1, in the order of the text; blank lines and
  // comments count as lines but are no problems.
  struct Case {
    const char* name;
    std::string text;
    SettingValues loads;
    std::vector<int> skipped;
  };
  // Texts with a NUL inside need the s suffix, since a plain literal would end at the first NUL.
  // The least int is written as -2147483647 - 1 because 2147483648 by itself does not fit an int.
  const std::vector<Case> cases{
      {"a typo in a value",
       "int LevelPassed1 16\nint LevelPassed2 seven\nfloat musicVol 0.5\n",
       {{"LevelPassed1", 16}, {"musicVol", 0.5f}},
       {2}},
      {"a repeated key: the first counts", "int LevelPassed1 16\nint LevelPassed1 3\n", {{"LevelPassed1", 16}}, {2}},
      {"an unknown type", "bool k 1\nint a 1\n", {{"a", 1}}, {1}},
      {"a word, and what is no word",
       "text w 1:9:a,b\ntext x \x01z\ntext y " + std::string(SettingsStore::kMaxTextBytes + 1, 'w') + "\n",
       {{"w", "1:9:a,b"s}},
       {2, 3}},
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
  SettingsText open = SettingsText::parse("int a 1\nint b 2");
  // The open line still loads; the flag only says that its value may be incomplete, as 2 could be
  // the start of 25.
  EXPECT_EQ(open.values, (SettingValues{{"a", 1}, {"b", 2}}));
  EXPECT_TRUE(open.endsOpen) << "a last line without a line end may have been cut short";
}

// UTF-16 of plain text, each character a unit of that byte order.
std::string utf16(std::string_view text, bool little) {
  std::string out;
  // Holds for ASCII only, where the high byte is zero: 'a' becomes 61 00 in little-endian order
  // and 00 61 in big-endian.
  for (char c : text) {
    out += little ? c : '\0';
    out += little ? '\0' : c;
  }
  return out;
}

// Every line end and encoding an editor, a sync tool or a crash may leave:
// the same two lines load from each, with nothing skipped.
TEST(SettingsTextTest, AnyLineEndAndEncodingReadsAlike) {
  const std::string lf = "# sandtomb settings 1\nint LevelPassed1 16\nint LevelPassed2 9\n";
  // Writes the same text with `end` in place of each line feed.
  auto with = [&](std::string_view end) {
    std::string t;
    for (char c : lf) t += c == '\n' ? std::string(end) : std::string(1, c);
    return t;
  };
  // Without a mark the parser has only the bytes to tell the encoding by. The seven NULs after
  // UTF-16 text make three whole units and a half one, which must still pass as padding and not as
  // a cut character. In the last shape the NULs between the lines form a line of their own, which
  // counts as blank.
  const std::vector<std::pair<const char*, std::string>> shapes{
      {"LF", lf},
      {"CRLF", with("\r\n")},
      {"CR alone", with("\r")},
      {"mixed", "int LevelPassed1 16\r\nint LevelPassed2 9\r"},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + lf},
      {"UTF-16 little-endian with a mark", "\xFF\xFE" + utf16(lf, true)},
      {"UTF-16 big-endian with a mark", "\xFE\xFF" + utf16(lf, false)},
      {"UTF-16 little-endian with a mark, CRLF", "\xFF\xFE" + utf16(with("\r\n"), true)},
      {"UTF-16 little-endian without a mark", utf16(lf, true)},
      {"UTF-16 big-endian without a mark", utf16(lf, false)},
      {"UTF-16 with NUL padding", "\xFF\xFE" + utf16(lf, true) + std::string(7, '\0')},
      {"NUL padding after the end", lf + std::string(4096 - lf.size(), '\0')},
      {"NUL padding before and between", std::string(512, '\0') + "int LevelPassed1 16\n\0\0\0\nint LevelPassed2 9\n"s},
  };
  for (const auto& [name, text] : shapes) {
    const SettingsText t = SettingsText::parse(text);
    EXPECT_EQ(t.values, (SettingValues{{"LevelPassed1", 16}, {"LevelPassed2", 9}})) << name;
    EXPECT_EQ(t.skipped, 0u) << name;
    EXPECT_FALSE(t.endsOpen) << name;
  }

  // What is damaged stays damage in any encoding.
  const SettingsText cut = SettingsText::parse("\xFF\xFE" + utf16(lf, true).substr(0, 2 * 30 + 1));
  // The cut keeps 2 * 30 + 1 = 61 bytes after the mark: thirty whole units and the first byte of
  // the next.
  EXPECT_TRUE(cut.endsOpen) << "half a character at the end: cut short";
  // The literal is split after \0 because "\06" would be read as one octal escape, not as a NUL
  // and the digit 6.
  const SettingsText inside = SettingsText::parse("int LevelPassed1 1\0" "6\nint LevelPassed2 9\n"s);
  EXPECT_EQ(inside.values, (SettingValues{{"LevelPassed2", 9}})) << "a NUL inside a line is no padding";
  EXPECT_EQ(inside.skipped, 1u);
  // The added bytes are the unit D800, half of a surrogate pair, and a line feed. The line end is
  // intact, so the damage stays within that line.
  const SettingsText odd = SettingsText::parse("\xFF\xFE" + utf16("int a 1\n", true) + "\x00\xD8\x0A\x00"s);
  EXPECT_EQ(odd.values, (SettingValues{{"a", 1}})) << "a lone surrogate costs its line only";
  EXPECT_EQ(odd.skipped, 1u);
}

TEST(SettingsTextTest, WrittenTextReadsBackExactly) {
  // Values at the edges: the largest float, the least int, a word of the greatest length and one
  // with bytes beyond ASCII. Some keys are the beginning of others, so a key matched by its first
  // letters would mix them up.
  const SettingValues v{{"LevelPassed", 0},  {"LevelPassed1", 16}, {"LevelPassed10", -3}, {"musicVol", 0.1f},
                        {"sfxVol", 0.0001f}, {"x", 3.4028235e38f}, {"y", -2147483647 - 1},
                        {"z", "1:9:\xC3\xA9,0+Up"s}, {"zz", std::string(SettingsStore::kMaxTextBytes, 'w')}};
  const std::string text = SettingsText::serialize(v);
  SettingsText t = SettingsText::parse(text);
  // Floats are compared exactly, so the text must carry enough digits for 0.1f to come back as the
  // same float.
  EXPECT_EQ(t.values, v);
  EXPECT_EQ(t.skipped, 0u);
  EXPECT_FALSE(t.endsOpen);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(text.rfind("# sandtomb settings 1\n", 0), 0u);
}

TEST(SettingsTest, ValuesThatTheFileCannotHoldAreIgnored) {
  MemorySettingsStore s;
  s.setFloat("musicVol", 0.5f);
  s.setFloat("musicVol", std::nanf(""));
  s.setFloat("sfxVol", INFINITY);
  // A refused value leaves the earlier one in place; for a key that had none, it creates nothing.
  EXPECT_EQ(s.getFloat("musicVol"), 0.5f);
  EXPECT_FALSE(s.hasKey("sfxVol"));
  s.setText("w", "one");
  // Blanks separate the fields of a line and a line end closes it, so such a text would not read
  // back as one word. The length limit is inclusive: a word of kMaxTextBytes is written and read
  // back in the test above, one byte more is refused.
  for (const std::string& no : {""s, "two words"s, "tab\t"s, "line\n"s, std::string(SettingsStore::kMaxTextBytes + 1, 'w')})
    s.setText("w", no);
  EXPECT_EQ(s.getText("w"), "one");
  EXPECT_EQ(s.getText("musicVol", "none"), "none") << "a float is no word";
  // Reading a value as another type gives the caller's default; nothing is converted.
  EXPECT_EQ(s.getInt("w", 5), 5);
}

// Where the data goes without the usual variables: an XDG folder or a home
// that is not an absolute path is no place to keep it (it would follow the
// folder the game starts from); without any home the store stays in memory.
TEST(SettingsTest, DataFolderNeedsAnAbsoluteHome) {
  auto passwd = [] { return std::string("/home/from-passwd"); };
  auto none = [] { return std::string(); };
  auto relative = [] { return std::string("home"); };
  struct Case {
    const char* xdg;
    const char* home;
    std::function<std::string()> user;
    const char* want;
  };
  // The order of choice is the XDG folder, then HOME, then the user lookup, and a relative path at
  // any step passes the choice on to the next.
  const Case cases[] = {
      {"/data", nullptr, none, "/data/sandtomb"},
      {nullptr, "/home/tester", none, "/home/tester/.local/share/sandtomb"},
      {"relative", "/home/tester", none, "/home/tester/.local/share/sandtomb"},
      {nullptr, nullptr, passwd, "/home/from-passwd/.local/share/sandtomb"},
      {nullptr, "", passwd, "/home/from-passwd/.local/share/sandtomb"},
      {nullptr, "relative/home", passwd, "/home/from-passwd/.local/share/sandtomb"},
      {"", nullptr, none, ""},
      {nullptr, "relative/home", relative, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dataDirFor(c.xdg, c.home, c.user), c.want)
        << (c.xdg ? c.xdg : "(unset)") << ", HOME " << (c.home ? c.home : "(unset)");
}

TEST(SettingsTest, DataFolderFollowsXdgRules) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied, because the setenv calls below may change or free what getenv pointed to.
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
  // A variable that was unset is unset again, not left as an empty one, so later tests in this
  // process see it as it was.
  if (oldXdg)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
