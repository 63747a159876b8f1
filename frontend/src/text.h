// Text through stb_truetype: DejaVu Sans, DejaVu Sans Bold and the titles'
// display face, Roboto Slab Bold, packed into one atlas, laid out in
// framebuffer pixels (y up). The common characters are
// packed at start; any other the faces draw is packed when a text first
// needs it (a level's title), the atlas growing as it must.
#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/text_layout.h"

namespace sandtomb::frontend {

// The faces, as their index.
enum Typeface : int { kRegular = 0, kBold = 1, kDisplay = 2, kTypefaces = 3 };

struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels, y up
  float s0, t0, s1, t1;  // atlas
};

class TextAtlas {
 public:
  TextAtlas();
  ~TextAtlas();
  TextAtlas(const TextAtlas&) = delete;
  TextAtlas& operator=(const TextAtlas&) = delete;

  // Loads both faces from `fontsDir` and packs their common glyphs; needs no
  // GL context, so it can run while the window opens. False (with a
  // message) when a face is missing.
  bool load(const std::string& fontsDir);
  // Makes the atlas texture (on the GL thread, after load).
  bool upload();
  void shutdown();
  GLuint texture() const { return texture_; }

  // The metrics the text is laid out by.
  const engine::FontFace& face(int typeface) const { return metrics_[typeface]; }
  // Packs the characters of `text` the face draws and the atlas lacks, and
  // uploads the atlas again (on the GL thread); the rest are drawn as '?'.
  void prepare(std::string_view text, int typeface);

  float lineHeight(float sizePx) const { return sizePx * metrics_[0].lineHeight(); }
  // Where the baseline sits below the top of a line, as a fraction of the size.
  float ascent() const { return metrics_[0].ascent(); }
  // Quads for one line whose baseline starts at (x, y).
  void layoutLine(std::string_view line, float x, float y, float sizePx, int typeface, std::vector<GlyphQuad>& out) const;

 private:
  struct Face;
  bool pack();

  std::string fontsDir_;
  engine::FontFace metrics_[kTypefaces];
  Face* faces_[kTypefaces] = {nullptr, nullptr, nullptr};
  std::vector<unsigned> extra_[kTypefaces];  // packed beyond the common ranges, as asked
  int height_ = 0;
  GLuint texture_ = 0;
  std::vector<unsigned char> pixels_;
};

}  // namespace sandtomb::frontend
