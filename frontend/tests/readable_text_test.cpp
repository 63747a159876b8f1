// Text measured from the pixels a player sees. Every screen of the gallery
// (scripts/gallery.sh) is drawn twice, with its topmost window's text and
// without it (--hide-text); the pixels that differ are that text. Each piece
// of it (a glyph, with its halo) is judged against what lies under it in the
// frame without text, by the contrast of luminances of the web's guidelines,
// and each line of it by its height.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "image_util.h"

namespace sandtomb::frontend {
namespace {

namespace fs = std::filesystem;

double channel(std::uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(const std::uint8_t* p) { return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]); }
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

struct Piece {
  int x0, y0, x1, y1;          // inclusive, pixels from the top left
  std::vector<double> under, over;  // luminances without and with the text
};

// The connected pieces of the pixels where the two frames differ clearly.
std::vector<Piece> textPieces(const RgbaImage& with, const RgbaImage& without) {
  const int w = with.width, h = with.height;
  std::vector<char> text(static_cast<std::size_t>(w * h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto *p = with.at(x, y), *q = without.at(x, y);
      text[static_cast<std::size_t>(y * w + x)] = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
    }
  std::vector<Piece> pieces;
  std::vector<int> stack;
  for (int start = 0; start < w * h; ++start) {
    if (!text[static_cast<std::size_t>(start)]) continue;
    Piece pc{w, h, -1, -1, {}, {}};
    stack.assign(1, start);
    text[static_cast<std::size_t>(start)] = 0;
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      const int x = i % w, y = i / w;
      pc.x0 = std::min(pc.x0, x), pc.y0 = std::min(pc.y0, y), pc.x1 = std::max(pc.x1, x), pc.y1 = std::max(pc.y1, y);
      pc.under.push_back(luminance(without.at(x, y)));
      pc.over.push_back(luminance(with.at(x, y)));
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h || !text[static_cast<std::size_t>(ny * w + nx)]) continue;
          text[static_cast<std::size_t>(ny * w + nx)] = 0;
          stack.push_back(ny * w + nx);
        }
    }
    if (pc.under.size() >= 3) pieces.push_back(std::move(pc));  // less is a speck of rounding
  }
  return pieces;
}

// Pieces side by side on one line, near enough to be one phrase, with all
// their pixels: pieces overlapping in height, less than a letter apart.
struct Line {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int tallest = 0, pieces = 0;
  std::vector<double> under, over;
};
std::vector<Line> linesOf(const std::vector<Piece>& pieces) {
  std::vector<std::size_t> group(pieces.size());
  for (std::size_t i = 0; i < group.size(); ++i) group[i] = i;
  auto root = [&](std::size_t i) {
    while (group[i] != i) i = group[i] = group[group[i]];
    return i;
  };
  for (std::size_t i = 0; i < pieces.size(); ++i)
    for (std::size_t j = i + 1; j < pieces.size(); ++j) {
      const Piece &p = pieces[i], &q = pieces[j];
      const int ph = p.y1 - p.y0 + 1, qh = q.y1 - q.y0 + 1;
      const int overlap = std::min(p.y1, q.y1) - std::max(p.y0, q.y0) + 1;
      const int gap = std::max(p.x0 - q.x1, q.x0 - p.x1);
      if (overlap * 10 > 3 * std::min(ph, qh) && gap < std::max(ph, qh)) group[root(i)] = root(j);
    }
  std::vector<Line> lines;
  std::vector<int> lineOf(pieces.size(), -1);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    int& k = lineOf[root(i)];
    if (k < 0) {
      k = static_cast<int>(lines.size());
      Line fresh;
      fresh.x0 = p.x0, fresh.y0 = p.y0, fresh.x1 = p.x1, fresh.y1 = p.y1;
      lines.push_back(std::move(fresh));
    }
    Line& l = lines[static_cast<std::size_t>(k)];
    l.x0 = std::min(l.x0, p.x0), l.y0 = std::min(l.y0, p.y0), l.x1 = std::max(l.x1, p.x1), l.y1 = std::max(l.y1, p.y1);
    l.tallest = std::max(l.tallest, p.y1 - p.y0 + 1);
    ++l.pieces;
    l.under.insert(l.under.end(), p.under.begin(), p.under.end());
    l.over.insert(l.over.end(), p.over.begin(), p.over.end());
  }
  return lines;
}

// What lies behind: the median; the text's colour: the pixel furthest from
// it, less the twentieth that stray furthest. The text's contrast with it.
double contrastOf(Line l) {
  std::nth_element(l.under.begin(), l.under.begin() + static_cast<long>(l.under.size() / 2), l.under.end());
  const double behind = l.under[l.under.size() / 2];
  std::vector<double> apart;
  for (double v : l.over) apart.push_back(contrast(v, behind));
  std::sort(apart.begin(), apart.end());
  return apart[static_cast<std::size_t>(static_cast<double>(apart.size() - 1) * 0.95)];
}

int run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Drawn {
  std::string name;
  RgbaImage with, without;
};

// The gallery's screens at `size`, drawn with and without their text.
std::vector<Drawn> drawScreens(const std::string& size) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("sandtomb-text-" + std::to_string(getpid()) + "-" + size);
  fs::remove_all(dir);
  const std::string script = std::string(SANDTOMB_SOURCE_DIR) + "/scripts/gallery.sh";
  // The display and sound libraries keep memory until exit; that is theirs.
  const std::string env = "ASAN_OPTIONS=detect_leaks=0 SANDTOMB_GAME=" SANDTOMB_EXE " SANDTOMB_GALLERY_SIZES=" + size + " ";
  EXPECT_EQ(run(env + "bash " + script + " --draw " + (dir / "with").string() + " > /dev/null"), 0);
  EXPECT_EQ(run(env + "SANDTOMB_GALLERY_OPTIONS=--hide-text bash " + script + " --draw " + (dir / "without").string() +
                " > /dev/null"),
            0);
  std::vector<Drawn> out;
  for (const auto& f : fs::directory_iterator(dir / "with")) {
    Drawn d;
    d.name = f.path().filename().string();
    if (readPng(f.path().string(), d.with) && readPng((dir / "without" / d.name).string(), d.without))
      out.push_back(std::move(d));
  }
  fs::remove_all(dir);
  return out;
}

// Text of 24 px and up is large: 3:1 is enough for it.
constexpr int kLargeHeight = 17;  // the height of a capital or an ascender at 24 px, a little less

// Every text, on every screen, at a desktop size and a phone's upright, reads
// at 4.5:1 (3:1 large); on the phone no line of it is below 12 CSS px.
TEST(ReadableText, EveryTextReadsOnEveryScreen) {
  double lowest[2] = {21, 21}, smallest = 1e9;  // small text, large text
  std::string lowestWhere[2], smallestWhere;
  for (const std::string size : {"390x664", "1280x720"}) {
    const std::vector<Drawn> screens = drawScreens(size);
    EXPECT_GE(screens.size(), 10u) << size;
    for (const Drawn& d : screens) {
      const std::vector<Line> lines = linesOf(textPieces(d.with, d.without));
      EXPECT_FALSE(lines.empty()) << d.name << ": no text found";
      for (const Line& l : lines) {
        const std::string where = d.name + " at (" + std::to_string(l.x0) + ", " + std::to_string(l.y0) + "), " +
                                  std::to_string(l.x1 - l.x0 + 1) + " by " + std::to_string(l.y1 - l.y0 + 1);
        if (l.under.size() < 12) continue;  // a lone mark, no text
        const bool large = l.tallest >= kLargeHeight;
        const double c = contrastOf(l);
        EXPECT_GE(c, large ? 3.0 : 4.5) << where;
        if (c < lowest[large]) lowest[large] = c, lowestWhere[large] = where;
        if (size != "390x664" || l.pieces < 3) continue;
        // Capitals and ascenders stand 0.73 to 0.76 of the size; the row of
        // their faintest edge is not counted as text.
        const double px = (l.tallest + 1) / 0.73;
        EXPECT_GE(px, 12.0) << where << ": text of about " << px << " px";
        if (px < smallest) smallest = px, smallestWhere = where;
      }
    }
  }
  // The figures, for the record.
  std::printf("lowest contrast %.2f:1 (%s), of large text %.2f:1 (%s); smallest text on the phone %.1f px (%s)\n",
              lowest[0], lowestWhere[0].c_str(), lowest[1], lowestWhere[1].c_str(), smallest, smallestWhere.c_str());
}

}  // namespace
}  // namespace sandtomb::frontend
