// Text through stb_truetype: DejaVu Sans and DejaVu Sans Bold packed into one
// atlas, laid out in framebuffer pixels (y up).
#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <string_view>
#include <vector>

namespace sandtomb::frontend {

struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels, y up
  float s0, t0, s1, t1;  // atlas
};

class TextAtlas {
 public:
  // Loads both faces from `fontsDir` and packs their glyphs; needs no GL
  // context, so it can run while the window opens. False (with a message)
  // when a face is missing.
  bool load(const std::string& fontsDir);
  // Makes the atlas texture (on the GL thread, after load).
  bool upload();
  void shutdown();
  GLuint texture() const { return texture_; }

  // One line's width in pixels at `sizePx`.
  float lineWidth(std::string_view line, float sizePx, bool bold) const;
  float lineHeight(float sizePx) const { return sizePx * lineGap_; }
  // Splits text into lines that fit `maxWidth` (at newlines and spaces).
  std::vector<std::string> wrap(std::string_view text, float sizePx, bool bold, float maxWidth) const;
  // Quads for one line whose baseline starts at (x, y).
  void layoutLine(std::string_view line, float x, float y, float sizePx, bool bold, std::vector<GlyphQuad>& out) const;
  // Where the baseline sits below the top of a line, as a fraction of the size.
  float ascent() const { return ascent_; }

 private:
  struct Face;
  std::vector<Face*> faces_;
  GLuint texture_ = 0;
  std::vector<unsigned char> pixels_;
  float lineGap_ = 1.2f, ascent_ = 0.8f;
};

// The code points of a UTF-8 string (bad bytes come out as '?').
std::vector<unsigned> decodeUtf8(std::string_view s);

}  // namespace sandtomb::frontend
