#include "text.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace sandtomb::frontend {

namespace {
constexpr float kBakeSize = 48.0f;
// Both faces' common characters fill about 350 rows of it at this size;
// characters packed on demand take the rest, and then it grows.
constexpr int kAtlasW = 1024, kAtlasH = 512, kAtlasMostH = 4096;
struct Range {
  unsigned first, count;
};
// Latin-1, dashes and quotes, the ellipsis, arrows.
constexpr Range kRanges[] = {{32, 224}, {0x2013, 2}, {0x2018, 8}, {0x2026, 1}, {0x2190, 4}, {0x21BA, 2}};
constexpr const char* kFaceFiles[kTypefaces] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "RobotoSlab-Bold.otf"};
// The display face sets titles only: its common characters are ASCII's.
constexpr unsigned kDisplayCommon = 127;

// How many of range `r` face `f` packs at start.
unsigned commonCount(int f, const Range& r) {
  if (f != kDisplay) return r.count;
  return r.first >= kDisplayCommon ? 0 : std::min(r.count, kDisplayCommon - r.first);
}

bool isCommon(int f, unsigned cp) {
  return std::any_of(std::begin(kRanges), std::end(kRanges),
                     [f, cp](const Range& r) { return cp >= r.first && cp < r.first + commonCount(f, r); });
}
}  // namespace

// Only the packed glyph metrics stay: the font files are let go once packed.
struct TextAtlas::Face {
  std::vector<std::vector<stbtt_packedchar>> chars;  // per range
  std::vector<std::pair<unsigned, stbtt_packedchar>> extra;  // by code point
  const stbtt_packedchar* find(unsigned cp) const {
    for (std::size_t i = 0; i < std::size(kRanges); ++i)
      if (cp >= kRanges[i].first && cp - kRanges[i].first < chars[i].size()) return &chars[i][cp - kRanges[i].first];
    for (const auto& [c, pc] : extra)
      if (c == cp) return &pc;
    return nullptr;
  }
};

TextAtlas::TextAtlas() = default;
TextAtlas::~TextAtlas() {
  for (Face*& f : faces_) {
    delete f;
    f = nullptr;
  }
}

bool TextAtlas::load(const std::string& fontsDir) {
  fontsDir_ = fontsDir;
  return pack();
}

// Packs the common ranges and the characters asked for since into a fresh
// atlas of the smallest height that holds them (from the files again: they
// are not kept).
bool TextAtlas::pack() {
  std::vector<unsigned char> ttf[kTypefaces];
  for (int f = 0; f < kTypefaces; ++f) {
    const std::string path = fontsDir_ + "/" + kFaceFiles[f];
    // Read whole: a character at a time costs the web's first frame milliseconds.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    ttf[f].resize(in ? static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())) : 0);
    in.seekg(0);
    if (ttf[f].empty() || !in.read(reinterpret_cast<char*>(ttf[f].data()), static_cast<std::streamsize>(ttf[f].size())) ||
        (!metrics_[f].loaded() && !metrics_[f].loadFromMemory(ttf[f].data(), ttf[f].size()))) {
      std::fprintf(stderr, "sandtomb: cannot read the font %s\n", path.c_str());
      return false;
    }
  }
  for (int height = kAtlasH; height <= kAtlasMostH; height *= 2) {
    pixels_.assign(static_cast<std::size_t>(kAtlasW) * static_cast<std::size_t>(height), 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, pixels_.data(), kAtlasW, height, 0, 2, nullptr)) return false;
    std::unique_ptr<Face> out[kTypefaces];
    bool fits = true;
    for (int f = 0; f < kTypefaces && fits; ++f) {
      out[f] = std::make_unique<Face>();
      for (auto& r : kRanges) {
        const unsigned n = commonCount(f, r);
        out[f]->chars.emplace_back(n);
        if (n > 0)
          fits = fits && stbtt_PackFontRange(&pc, ttf[f].data(), 0, kBakeSize, static_cast<int>(r.first),
                                             static_cast<int>(n), out[f]->chars.back().data());
      }
      for (unsigned cp : extra_[f]) {
        stbtt_packedchar one{};
        fits = fits && stbtt_PackFontRange(&pc, ttf[f].data(), 0, kBakeSize, static_cast<int>(cp), 1, &one);
        out[f]->extra.push_back({cp, one});
      }
    }
    stbtt_PackEnd(&pc);
    if (!fits) continue;
    for (int f = 0; f < kTypefaces; ++f) {
      delete faces_[f];
      faces_[f] = out[f].release();
    }
    height_ = height;
    return true;
  }
  std::fprintf(stderr, "sandtomb: the glyphs do not fit the text atlas\n");
  pixels_.clear();
  return false;
}

void TextAtlas::prepare(std::string_view text, int f) {
  if (!faces_[f]) return;
  const std::size_t before = extra_[f].size();
  for (unsigned cp : engine::decodeUtf8(text))
    if (!isCommon(f, cp) && metrics_[f].covers(cp) &&
        std::find(extra_[f].begin(), extra_[f].end(), cp) == extra_[f].end())
      extra_[f].push_back(cp);
  if (extra_[f].size() == before) return;
  // A text of more new characters than the largest atlas holds keeps '?'
  // for them rather than losing the others.
  if (!pack()) {
    extra_[f].resize(before);
    if (!pack()) return;
  }
  upload();
}

bool TextAtlas::upload() {
  if (pixels_.empty()) return false;
  if (!texture_) glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Mipmaps made here: the driver's own can cost a shader compile at start-up.
  std::vector<unsigned char> level = std::move(pixels_);
  int w = kAtlasW, h = height_, lod = 0;
  while (true) {
    glTexImage2D(GL_TEXTURE_2D, lod, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, level.data());
    if (w == 1 && h == 1) break;
    int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    std::vector<unsigned char> next(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh));
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x) {
        auto px = [&](int xx, int yy) {
          return static_cast<int>(level[static_cast<std::size_t>(std::min(yy, h - 1) * w + std::min(xx, w - 1))]);
        };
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
  for (Face*& f : faces_) {
    delete f;
    f = nullptr;
  }
  if (texture_) glDeleteTextures(1, &texture_);
  texture_ = 0;
}

void TextAtlas::layoutLine(std::string_view line, float x, float y, float sizePx, int typeface,
                           std::vector<GlyphQuad>& out) const {
  const Face* f = faces_[typeface];
  if (!f) return;
  float k = sizePx / kBakeSize;
  float penX = 0;
  for (unsigned cp : engine::decodeUtf8(line)) {
    const stbtt_packedchar* pc = f->find(cp);
    if (!pc) pc = f->find('?');
    if (!pc) continue;
    if (pc->x1 > pc->x0) {
      GlyphQuad q;
      q.x0 = x + (penX + pc->xoff) * k;
      q.x1 = x + (penX + pc->xoff2) * k;
      q.y0 = y - pc->yoff2 * k;
      q.y1 = y - pc->yoff * k;
      q.s0 = static_cast<float>(pc->x0) / kAtlasW;
      q.s1 = static_cast<float>(pc->x1) / kAtlasW;
      q.t0 = static_cast<float>(pc->y1) / static_cast<float>(height_);
      q.t1 = static_cast<float>(pc->y0) / static_cast<float>(height_);
      out.push_back(q);
    }
    penX += pc->xadvance;
  }
}

}  // namespace sandtomb::frontend
