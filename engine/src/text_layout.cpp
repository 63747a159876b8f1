/*
 * Measures and breaks UTF-8 text so that it fits a box, using glyph widths taken from a TrueType
 * font. Loading a face comes first: it fills a sorted table of advances and the vertical metrics,
 * all for a font size of one, so a measurement is a sum multiplied by the size. Fitting wraps the
 * text at spaces, checks the lines against the box and tries again smaller, then cuts with an
 * ellipsis once the smallest size fails too.
 */
#include "engine/text_layout.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

// The one copy of stb_truetype and its packer; the renderer rasterises
// through the same functions.
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

constexpr unsigned kEllipsis = 0x2026;

// TrueType stores numbers with the high byte first, so the bytes 01 02 read as 0x0102, whatever
// the byte order of the machine.
unsigned readU16(const unsigned char* p) { return static_cast<unsigned>(p[0] << 8 | p[1]); }
unsigned readU32(const unsigned char* p) { return readU16(p) << 16 | readU16(p + 2); }

// The code-point ranges the face's character map lists (format 4 or 12),
// which hold every character it draws; the whole plane for another format.
std::vector<std::pair<unsigned, unsigned>> mappedRanges(const stbtt_fontinfo& info) {
  const unsigned char* map = info.data + info.index_map;
  std::vector<std::pair<unsigned, unsigned>> out;
  switch (readU16(map)) {
    case 4: {
      // The table holds twice the segment count, hence the halving.
      const unsigned segments = readU16(map + 6) / 2;
      const unsigned char* ends = map + 14;
      // Two padding bytes separate the end codes from the start codes: with 3 segments the starts
      // begin 8 bytes after the ends.
      const unsigned char* starts = ends + 2 * segments + 2;
      for (unsigned i = 0; i < segments; ++i) out.push_back({readU16(starts + 2 * i), readU16(ends + 2 * i)});
      break;
    }
    case 12: {
      const unsigned groups = readU32(map + 12);
      // A group takes 12 bytes: first code point, last code point and first glyph. The glyph is
      // left out here because loading looks it up again.
      for (unsigned i = 0; i < groups; ++i) out.push_back({readU32(map + 16 + 12 * i), readU32(map + 20 + 12 * i)});
      break;
    }
    default:
      out.push_back({0, 0xFFFF});
  }
  return out;
}

}  // namespace

// Malformed input does not stop the decoding: each byte that cannot begin a complete sequence
// becomes one '?'.
std::vector<unsigned> decodeUtf8(std::string_view s) {
  std::vector<unsigned> out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The leading bits give the number of continuation bytes: 0xE2 >> 4 is 14, so two more follow.
    // A stray continuation byte matches no case and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back('?');
      ++i;
      continue;
    }
    // Drops the length bits of the lead byte. For E2 80 A6 the mask is 0x0F, which leaves 2; the
    // loop then makes 0x80 and finally 0x2026.
    unsigned cp = extra == 0 ? c : c & (0x3Fu >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc >> 6) != 2) ok = false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    out.push_back(ok ? cp : '?');
    // After a bad sequence only its first byte is passed over, so a good character among the bytes
    // that follow is still decoded.
    i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
  }
  return out;
}

// The inverse of decodeUtf8 for a single code point: 0x2026 takes the three-byte branch and gives
// E2 80 A6.
std::string encodeUtf8(unsigned cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

bool FontFace::load(const std::string& path, std::string& error) {
  // Read whole: a character at a time costs the web's first frame milliseconds.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // The stream was opened at its end, so tellg gives the file size. A failed tellg returns -1,
  // which the max turns into an empty buffer and so into the read error below.
  std::vector<unsigned char> ttf(in ? static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())) : 0);
  in.seekg(0);
  if (ttf.empty() || !in.read(reinterpret_cast<char*>(ttf.data()), static_cast<std::streamsize>(ttf.size()))) {
    error = path + ": cannot read the font";
    return false;
  }
  if (!loadFromMemory(ttf.data(), ttf.size())) {
    error = path + ": not a TrueType font";
    return false;
  }
  return true;
}

// The font bytes are needed just for the duration of the call, since the face keeps numbers
// computed from them and no pointer into them.
bool FontFace::loadFromMemory(const unsigned char* ttf, std::size_t size) {
  // Cleared before the checks, so a failed load does not leave the previous font's advances
  // behind.
  advances_.clear();
  stbtt_fontinfo info{};
  if (size < 12 || !stbtt_InitFont(&info, ttf, 0) || !info.index_map) return false;
  // At a height of one pixel the results are fractions of the font size. With ascent 800 and
  // descent -200 the scale is 1/1000, so an advance of 500 is stored as 0.5 and measures 10 at
  // size 20.
  const float scale = stbtt_ScaleForPixelHeight(&info, 1);
  // Control characters below the space and code points above 0xFFFF get no entry, nor does a code
  // point whose glyph index is 0, which means the font has no glyph for it.
  for (auto [first, last] : mappedRanges(info))
    for (unsigned cp = std::max(first, 32u); cp <= std::min(last, 0xFFFFu); ++cp)
      if (const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp))) {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        advances_.push_back({cp, static_cast<float>(advance) * scale});
      }
  // The lookups are binary searches and need this order. Sorting also brings together code points
  // listed by more than one range, so that unique can drop the repeats.
  std::sort(advances_.begin(), advances_.end());
  advances_.erase(std::unique(advances_.begin(), advances_.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  advances_.end());
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  ascent_ = static_cast<float>(ascent) * scale;
  // The descent is negative below the baseline, so subtracting it adds to the height.
  lineHeight_ = static_cast<float>(ascent - descent + gap) * scale;
  return !advances_.empty();
}

bool FontFace::covers(unsigned cp) const {
  // The very low second value sorts before any real advance, so the search lands on the entry for
  // cp itself if there is one.
  auto it = std::lower_bound(advances_.begin(), advances_.end(), std::pair<unsigned, float>{cp, -1e30f});
  return it != advances_.end() && it->first == cp;
}

float FontFace::advance(unsigned cp) const {
  auto it = std::lower_bound(advances_.begin(), advances_.end(), std::pair<unsigned, float>{cp, -1e30f});
  if (it != advances_.end() && it->first == cp) return it->second;
  // A missing character is as wide as '?'. The test for '?' itself ends the recursion when the
  // font lacks that too.
  return cp == '?' ? 0 : advance('?');
}

// Adds plain advances without kerning. A newline has no entry and would count as a '?', so text
// has to be split into lines first.
float lineWidth(const FontFace& face, std::string_view line, float size) {
  float w = 0;
  for (unsigned cp : decodeUtf8(line)) w += face.advance(cp);
  return w * size;
}

// Fills each line greedily. With words 15, 15 and 10 wide, a space of 5 and a limit of 40, the
// first two share a line (35) and the third would make 50, so it starts the next. A limit of zero
// or less turns wrapping off, and empty text gives one empty line.
std::vector<std::string> wrapText(const FontFace& face, std::string_view text, float size, float maxWidth) {
  std::vector<std::string> lines;
  const float space = face.advance(' ') * size;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    const std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    std::string line;
    float width = 0;
    for (std::size_t i = 0;;) {
      // Two spaces in a row yield an empty word between them, which is how repeated spaces inside
      // a line are kept.
      const std::size_t sp = para.find(' ', i);
      const std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
      const float w = lineWidth(face, word, size);
      // The first word of a paragraph is placed without a check, and a word wider than the limit
      // is not broken, so a returned line can still be too wide.
      if (i > 0 && maxWidth > 0 && width + space + w > maxWidth) {
        lines.push_back(std::move(line));
        line = std::string(word);
        width = w;
      } else {
        if (i > 0) line += ' ';
        line += word;
        width += (i > 0 ? space : 0) + w;
      }
      if (sp == std::string_view::npos) break;
      i = sp + 1;
    }
    lines.push_back(std::move(line));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

FittedText fitText(const FontFace& face, std::string_view text, float width, float height, float size, float smallest) {
  // Keeps the clamp below from enlarging the text when the smallest size is above the one asked
  // for.
  smallest = std::min(smallest, size);
  // A thousandth of slack: the same text in a box scaled for another window
  // fits the same way.
  const float widthRoom = width * 1.001f, heightRoom = height * 1.001f;
  // Width is checked as well as height because wrapText leaves an overlong word whole.
  auto fits = [&](const std::vector<std::string>& lines, float s) {
    if (static_cast<float>(lines.size()) * face.lineHeight() * s > heightRoom) return false;
    return std::all_of(lines.begin(), lines.end(), [&](const std::string& l) { return lineWidth(face, l, s) <= widthRoom; });
  };
  FittedText out;
  // Down in steps of 4 %, each a fixed fraction of the size asked for.
  for (int step = 0;; ++step) {
    // Asked for 20 with a smallest size of 18, the sizes tried are 20, 19.2, 18.43 and 18.
    out.size = std::max(smallest, size * std::pow(0.96f, static_cast<float>(step)));
    // Wrapped afresh at each size, as smaller glyphs may let more words share a line.
    out.lines = wrapText(face, text, out.size, width);
    out.shrunk = out.size < size;
    if (fits(out.lines, out.size)) return out;
    if (out.size <= smallest) break;
  }
  // At the smallest size: the lines the box holds, the rest of the text given
  // way to an ellipsis.
  out.cut = true;
  const std::size_t rows = std::max<std::size_t>(
      1, static_cast<std::size_t>(std::floor(heightRoom / (face.lineHeight() * out.size))));
  const bool merged = out.lines.size() > rows;
  if (merged) {
    // The hidden lines are joined to the last visible one, so that row is filled up to the box's
    // width before the ellipsis.
    std::string rest = out.lines[rows - 1];
    for (std::size_t i = rows; i < out.lines.size(); ++i) rest += " " + out.lines[i];
    out.lines.resize(rows);
    out.lines.back() = rest;
  }
  for (std::string& line : out.lines) {
    // The merged row gets its ellipsis even if it would fit, because it marks the cut; other rows
    // are touched just when too wide.
    if (!(merged && &line == &out.lines.back()) && lineWidth(face, line, out.size) <= widthRoom) continue;
    // Shortening by code points keeps a multi-byte character from being split.
    std::vector<unsigned> cps = decodeUtf8(line);
    // The candidate is measured with its ellipsis attached and with trailing spaces removed. If no
    // character fits, the ellipsis stands alone.
    auto shortened = [&] {
      std::string s;
      for (unsigned cp : cps) s += encodeUtf8(cp);
      while (!s.empty() && s.back() == ' ') s.pop_back();
      return s + encodeUtf8(kEllipsis);
    };
    while (!cps.empty() && lineWidth(face, shortened(), out.size) > widthRoom) cps.pop_back();
    line = shortened();
  }
  return out;
}

}  // namespace engine
