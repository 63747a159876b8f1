// Text measured in the game's face as the renderer lays it out: which
// letters the face draws, lines wrapped to a box, and a text too long for
// its box drawn smaller, then cut short, the same way at any scale.
#include "engine/text_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

const FontFace& sans() {
  static const FontFace face = [] {
    FontFace f;
    std::string error;
    EXPECT_TRUE(f.load(SANDTOMB_FONT_SANS, error)) << error;
    return f;
  }();
  return face;
}

TEST(TextLayout, TheFaceDrawsWhatItsFileHolds) {
  const FontFace& f = sans();
  for (unsigned cp : {unsigned('A'), 0xE9u, 0x3A9u /* Ω */, 0x416u /* Ж */, 0x2625u /* ☥ */, 0x2026u})
    EXPECT_TRUE(f.covers(cp)) << cp;
  for (unsigned cp : {0x4E2Du /* 中 */, 0x1F600u, 0x7u}) EXPECT_FALSE(f.covers(cp)) << cp;
  // A character it lacks is drawn as '?', and as wide.
  EXPECT_EQ(f.advance(0x4E2D), f.advance('?'));
  EXPECT_GT(f.advance('W'), f.advance('i'));
  EXPECT_FLOAT_EQ(lineWidth(f, "Wi", 30), 30 * (f.advance('W') + f.advance('i')));

  FontFace missing;
  std::string error;
  EXPECT_FALSE(missing.load("/no/such/face.ttf", error));
  EXPECT_EQ(error, "/no/such/face.ttf: cannot read the font");
  EXPECT_FALSE(missing.loaded());
  const unsigned char junk[64] = {1, 2, 3};
  EXPECT_FALSE(missing.loadFromMemory(junk, sizeof junk));
}

TEST(TextLayout, Utf8RoundTripsAndBadBytesShowAsQuestionMarks) {
  const std::string text = "A\xc3\xa9\xce\xa9\xe2\x98\xa5\xf0\x9f\x98\x80";
  std::string back;
  for (unsigned cp : decodeUtf8(text)) back += encodeUtf8(cp);
  EXPECT_EQ(back, text);
  EXPECT_EQ(decodeUtf8("a\xff" "b\xc3"), (std::vector<unsigned>{'a', '?', 'b', '?'}));
}

TEST(TextLayout, LinesBreakAtSpacesAndNewlinesWithinTheWidth) {
  const FontFace& f = sans();
  const float w = lineWidth(f, "the sleeping", 30);
  EXPECT_EQ(wrapText(f, "the sleeping sands", 30, w), (std::vector<std::string>{"the sleeping", "sands"}));
  EXPECT_EQ(wrapText(f, "one\ntwo three", 30, 0), (std::vector<std::string>{"one", "two three"}));
  // A word wider than the box stands alone, as wide as it is.
  EXPECT_EQ(wrapText(f, "a corridorcorridor b", 30, w / 2), (std::vector<std::string>{"a", "corridorcorridor", "b"}));
}

TEST(TextLayout, ATextTooLongForItsBoxIsDrawnSmallerThenCutShort) {
  const FontFace& f = sans();
  struct Case {
    const char* text;
    bool shrunk, cut;
  };
  // The level sign's title box: two lines at 30, down to 22.
  const Case cases[] = {
      {"Short", false, false},
      {"The long and winding corridor beneath the sands", false, false},
      {"The long and winding corridor beneath the sleeping sands of the old kings", true, false},
      {"Thelongandwindingcorridorbeneaththesleepingsands", true, true},
      {"The long and winding corridor beneath the sleeping sands of the old kings of the valley of the dead, "
       "where nobody walks and nobody has walked for years",
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const FittedText t = fitText(f, c.text, 420, 74, 30, 22);
    EXPECT_EQ(t.shrunk, c.shrunk);
    EXPECT_EQ(t.cut, c.cut);
    EXPECT_GE(t.size, 22);
    EXPECT_LE(t.size, 30);
    EXPECT_LE(static_cast<float>(t.lines.size()) * f.lineHeight() * t.size, 74 * 1.001f);
    for (const std::string& line : t.lines) EXPECT_LE(lineWidth(f, line, t.size), 420 * 1.001f) << line;
    EXPECT_EQ(t.lines.back().size() >= 3 && t.lines.back().substr(t.lines.back().size() - 3) == "\xe2\x80\xa6", c.cut);
    // Drawn in a window 2.6 times larger, it breaks and shrinks the same way.
    const FittedText big = fitText(f, c.text, 420 * 2.6f, 74 * 2.6f, 30 * 2.6f, 22 * 2.6f);
    EXPECT_EQ(big.lines, t.lines);
    EXPECT_NEAR(big.size, t.size * 2.6f, 1e-3f);
  }
}

}  // namespace
}  // namespace engine
