// Text laid out as the renderer draws it: a face's characters and their
// widths, lines wrapped at spaces, and the size a text is drawn at to fit
// its box. The renderer and the level checker measure with the same code,
// so what the checker calls too long is what the player would see cut.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The code points of a UTF-8 string (bad bytes come out as '?').
std::vector<unsigned> decodeUtf8(std::string_view s);
std::string encodeUtf8(unsigned codePoint);

// The metrics of a TrueType face, read once from its file: every character
// of the Basic Multilingual Plane it draws, and its advance. Sizes are
// pixel heights (ascender to descender), as the renderer bakes its glyphs.
class FontFace {
 public:
  // False, with a message naming the file, when it cannot be read as a face.
  bool load(const std::string& path, std::string& error);
  bool loadFromMemory(const unsigned char* ttf, std::size_t size);
  bool loaded() const { return !advances_.empty(); }

  bool covers(unsigned codePoint) const;
  // What drawing it moves the pen by at size 1: its own advance, or that of
  // the '?' drawn for a character the face lacks.
  float advance(unsigned codePoint) const;
  float ascent() const { return ascent_; }          // baseline below the line's top, at size 1
  float lineHeight() const { return lineHeight_; }  // from one baseline to the next, at size 1

 private:
  std::vector<std::pair<unsigned, float>> advances_;  // by code point
  float ascent_ = 0.8f, lineHeight_ = 1.2f;
};

float lineWidth(const FontFace& face, std::string_view line, float size);
// Lines no wider than `maxWidth` (with 0, no limit), broken at newlines and
// spaces; a word wider than that stands on a line of its own.
std::vector<std::string> wrapText(const FontFace& face, std::string_view text, float size, float maxWidth);

struct FittedText {
  float size = 0;
  std::vector<std::string> lines;
  bool shrunk = false;  // drawn smaller than asked
  bool cut = false;     // too long even at the smallest size: its end gives way to an ellipsis
};
// `text` in a box of `width` by `height` at `size`; when its wrapped lines do
// not fit, at the largest size down to `smallest` at which they do; and when
// none does, at `smallest`, with the lines that fit and an ellipsis at the
// end of the last one.
FittedText fitText(const FontFace& face, std::string_view text, float width, float height, float size, float smallest);

}  // namespace engine
