/*
 * Packs the glyphs of two font faces into one greyscale atlas and turns UTF-8 strings into
 * measured, wrapped and placed quads. load works on the CPU and leaves the pixels in pixels_;
 * upload then moves them into a GL texture with its mipmaps and frees them. Measuring and layout
 * share one path: decodeUtf8 gives code points, Face::find gives their packed metrics, and the
 * sums are scaled from the bake size to the wanted size. shutdown frees the faces and the texture.
 */
#include "text.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace sandtomb::frontend {

namespace {
// Glyph metrics are stored in pixels at this size, so other sizes multiply by sizePx / kBakeSize;
// at 24 that is 0.5.
constexpr float kBakeSize = 48.0f;
// Both faces fill about 350 rows of it at this size.
constexpr int kAtlasW = 1024, kAtlasH = 512;
// A run of count code points from first: {0x2190, 4} covers U+2190 to U+2193.
struct Range {
  unsigned first, count;
};
// Latin-1, dashes and quotes, the ellipsis, arrows.
constexpr Range kRanges[] = {{32, 224}, {0x2013, 2}, {0x2018, 8}, {0x2026, 1}, {0x2190, 4}, {0x21BA, 2}};
}  // namespace

// Only the packed glyph metrics stay: the font files are let go once packed.
struct TextAtlas::Face {
  // Runs parallel to kRanges, since find uses one index for both; load must append in that order.
  std::vector<std::vector<stbtt_packedchar>> chars;  // per range
  // Gives null outside the ranges, so callers must check. 'A' is 65, which lies in the range from
  // 32 and lands at index 33.
  const stbtt_packedchar* find(unsigned cp) const {
    for (std::size_t i = 0; i < std::size(kRanges); ++i)
      if (cp >= kRanges[i].first && cp < kRanges[i].first + kRanges[i].count) return &chars[i][cp - kRanges[i].first];
    return nullptr;
  }
};

// A bad lead byte, a cut-off sequence or a wrong continuation byte yields one '?' and moves on a
// single byte, so decoding picks up again at the next good character.
std::vector<unsigned> decodeUtf8(std::string_view s) {
  std::vector<unsigned> out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back('?');
      ++i;
      continue;
    }
    // The mask strips the length bits of the lead byte. For C3 A9, extra is 1: C3 & 1F gives 3,
    // then 3 << 6 | 29 (hex) gives E9.
    unsigned cp = extra == 0 ? c : c & (0x3Fu >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc >> 6) != 2) ok = false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    out.push_back(ok ? cp : '?');
    i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
  }
  return out;
}

bool TextAtlas::load(const std::string& fontsDir) {
  pixels_.assign(static_cast<std::size_t>(kAtlasW) * kAtlasH, 0);
  stbtt_pack_context pc;
  // The 2 is the padding in texels between glyphs, which keeps filtering from pulling in a
  // neighbour. The packer writes into pixels_, so that must not be resized before stbtt_PackEnd.
  if (!stbtt_PackBegin(&pc, pixels_.data(), kAtlasW, kAtlasH, 0, 2, nullptr)) return false;
  // The order matters: lineWidth and layoutLine take index 0 as regular and 1 as bold.
  for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    auto face = std::make_unique<Face>();
    std::string path = fontsDir + "/" + file;
    // Read whole: a character at a time costs the web's first frame milliseconds.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The stream opens at its end, so tellg gives the file's size; max turns the -1 of a failure
    // into 0.
    std::vector<unsigned char> ttf(in ? static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())) : 0);
    in.seekg(0);
    // A failed or short read empties the buffer, so it ends in the same error branch as a missing
    // file.
    if (!in.read(reinterpret_cast<char*>(ttf.data()), static_cast<std::streamsize>(ttf.size()))) ttf.clear();
    stbtt_fontinfo info{};
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), 0)) {
      std::fprintf(stderr, "sandtomb: cannot read the font %s\n", path.c_str());
      stbtt_PackEnd(&pc);
      return false;
    }
    for (auto& r : kRanges) {
      face->chars.emplace_back(r.count);
      if (!stbtt_PackFontRange(&pc, ttf.data(), 0, kBakeSize, static_cast<int>(r.first), static_cast<int>(r.count),
                               face->chars.back().data())) {
        std::fprintf(stderr, "sandtomb: the glyphs of %s do not fit the text atlas\n", path.c_str());
        stbtt_PackEnd(&pc);
        return false;
      }
    }
    // The first face sets the line metrics for both, so bold and regular text share baselines and
    // line height.
    if (faces_.empty()) {
      int asc = 0, desc = 0, gap = 0;
      stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
      float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
      ascent_ = static_cast<float>(asc) * scale / kBakeSize;
      // desc is negative below the baseline, so asc - desc is the full glyph height. Dividing by
      // kBakeSize makes the result a fraction of the text size.
      lineGap_ = static_cast<float>(asc - desc + gap) * scale / kBakeSize;
    }
    // Ownership passes to the raw pointers in faces_, which shutdown deletes; until here the
    // unique_ptr covers the early returns.
    faces_.push_back(face.release());
  }
  stbtt_PackEnd(&pc);
  return true;
}

bool TextAtlas::upload() {
  // Empty means that load has not run or that the pixels were already uploaded.
  if (pixels_.empty()) return false;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Rows are tightly packed single bytes, and the small levels are 2 or 1 wide; the default
  // alignment of 4 would read them wrongly.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Mipmaps made here: the driver's own can cost a shader compile at start-up.
  std::vector<unsigned char> level = std::move(pixels_);
  int w = kAtlasW, h = kAtlasH, lod = 0;
  while (true) {
    glTexImage2D(GL_TEXTURE_2D, lod, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, level.data());
    // The mipmap filter needs a full chain, so this goes down to 1x1: levels 0 to 10 for a width
    // of 1024.
    if (w == 1 && h == 1) break;
    int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    std::vector<unsigned char> next(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh));
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x) {
        // Clamping matters once the height has reached 1 while the width is still 2: row 1 then
        // reads row 0 again.
        auto px = [&](int xx, int yy) {
          return static_cast<int>(level[static_cast<std::size_t>(std::min(yy, h - 1) * w + std::min(xx, w - 1))]);
        };
        // Averages a 2x2 block; the + 2 rounds to nearest, so 0, 0, 0, 2 gives 1 and not 0.
        next[static_cast<std::size_t>(y * nw + x)] = static_cast<unsigned char>(
            (px(2 * x, 2 * y) + px(2 * x + 1, 2 * y) + px(2 * x, 2 * y + 1) + px(2 * x + 1, 2 * y + 1) + 2) / 4);
      }
    level = std::move(next);
    w = nw;
    h = nh;
    ++lod;
  }
  pixels_.clear();
  pixels_.shrink_to_fit();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

void TextAtlas::shutdown() {
  for (Face* f : faces_) delete f;
  faces_.clear();
  if (texture_) glDeleteTextures(1, &texture_);
  texture_ = 0;
}

float TextAtlas::lineWidth(std::string_view line, float sizePx, bool bold) const {
  if (faces_.empty()) return 0;
  const Face& f = *faces_[bold ? 1 : 0];
  float w = 0;
  for (unsigned cp : decodeUtf8(line))
    if (auto* pc = f.find(cp)) w += pc->xadvance;
  return w * sizePx / kBakeSize;
}

// An empty text gives one empty line, and a trailing newline adds one, because both loops also run
// at the end position.
std::vector<std::string> TextAtlas::wrap(std::string_view text, float sizePx, bool bold, float maxWidth) const {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    std::string cur;
    std::size_t i = 0;
    while (i <= para.size()) {
      std::size_t sp = para.find(' ', i);
      std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
      std::string tryLine = cur.empty() ? std::string(word) : cur + " " + std::string(word);
      // A word wider than maxWidth stays whole on its own line, since an empty cur is not broken.
      // A maxWidth of 0 or less turns wrapping off.
      if (!cur.empty() && maxWidth > 0 && lineWidth(tryLine, sizePx, bold) > maxWidth) {
        lines.push_back(cur);
        cur = std::string(word);
      } else {
        cur = tryLine;
      }
      if (sp == std::string_view::npos) break;
      i = sp + 1;
    }
    lines.push_back(cur);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

void TextAtlas::layoutLine(std::string_view line, float x, float y, float sizePx, bool bold,
                           std::vector<GlyphQuad>& out) const {
  if (faces_.empty()) return;
  const Face& f = *faces_[bold ? 1 : 0];
  float k = sizePx / kBakeSize;
  float penX = 0;
  for (unsigned cp : decodeUtf8(line)) {
    const stbtt_packedchar* pc = f.find(cp);
    if (!pc) pc = f.find('?');
    if (!pc) continue;
    // A glyph with no pixels, such as a space, adds no quad but still moves the pen below.
    if (pc->x1 > pc->x0) {
      GlyphQuad q;
      q.x0 = x + (penX + pc->xoff) * k;
      q.x1 = x + (penX + pc->xoff2) * k;
      // stb_truetype measures y downwards from the baseline, so the signs flip and yoff2 becomes
      // the bottom. With yoff -36, yoff2 0, k 0.5 and y 100 the quad spans 100 to 118; t0 takes
      // the glyph's lower atlas row to match.
      q.y0 = y - pc->yoff2 * k;
      q.y1 = y - pc->yoff * k;
      q.s0 = static_cast<float>(pc->x0) / kAtlasW;
      q.s1 = static_cast<float>(pc->x1) / kAtlasW;
      q.t0 = static_cast<float>(pc->y1) / kAtlasH;
      q.t1 = static_cast<float>(pc->y0) / kAtlasH;
      out.push_back(q);
    }
    penX += pc->xadvance;
  }
}

}  // namespace sandtomb::frontend
