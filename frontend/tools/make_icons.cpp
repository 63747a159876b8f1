// Draws the game's icon (a pyramid at sunset over sand) at 48, 128 and 256
// pixels, or the sizes asked for (the web page's 192 and 512), with 4x4
// samples a pixel for smooth edges: OUTDIR/SIZE/sandtomb.png.
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image_util.h"

namespace {
// Channels run from 0 to 1, and colour is not multiplied by alpha; draw weights it while summing.
struct Rgba {
  float r, g, b, a;
};

// Tests which side of each edge the point lies on. Mixed signs mean outside, so either winding
// order works and a point exactly on an edge counts as inside.
bool inTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
  auto side = [](float x0, float y0, float x1, float y1, float x, float y) { return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0); };
  float d1 = side(ax, ay, bx, by, px, py), d2 = side(bx, by, cx, cy, px, py), d3 = side(cx, cy, ax, ay, px, py);
  bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

// The picture in unit coordinates (0,0 top left).
Rgba sample(float x, float y) {
  float dx = x - 0.5f, dy = y - 0.5f;
  float r = 0.46f, corner = 0.12f;
  float qx = std::fabs(dx) - (r - corner), qy = std::fabs(dy) - (r - corner);
  // Signed distance to a rounded square, negative inside. At (0.05, 0.05) both q values are 0.11,
  // giving about 0.156 - 0.12 = 0.036, so the corner is transparent.
  float out = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - corner;
  if (out > 0) return {0, 0, 0, 0};
  Rgba c{0.98f - 0.25f * y, 0.72f - 0.2f * y, 0.38f - 0.1f * y, 1};  // warm sky
  // From here later shapes overwrite earlier ones, so their order decides what hides what.
  if (std::hypot(x - 0.72f, y - 0.3f) < 0.1f) c = {1.0f, 0.93f, 0.62f, 1};  // sun
  if (inTriangle(x, y, 0.16f, 0.78f, 0.84f, 0.78f, 0.5f, 0.24f)) {
    c = x < 0.5f ? Rgba{0.93f, 0.68f, 0.34f, 1} : Rgba{0.72f, 0.46f, 0.22f, 1};
    // Courses are 1/14 high with the lowest 12% darkened: y = 0.705 gives 1.05, fraction 0.05,
    // dark; y = 0.74 gives 0.56, plain.
    float band = std::fmod((0.78f - y) * 14.0f, 1.0f);
    if (band < 0.12f) c = {c.r * 0.85f, c.g * 0.85f, c.b * 0.85f, 1};
    if (inTriangle(x, y, 0.45f, 0.78f, 0.55f, 0.78f, 0.5f, 0.66f)) c = {0.25f, 0.14f, 0.07f, 1};  // door
  }
  if (y > 0.78f) c = {0.90f, 0.74f, 0.46f, 1};  // sand
  return c;
}

bool draw(const std::string& path, int size) {
  // The limit of 1024 in main keeps this int product at 4,194,304 or less.
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size * 4));
  const int ss = 4;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int j = 0; j < ss; ++j)
        for (int i = 0; i < ss; ++i) {
          Rgba c = sample((static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / ss) / static_cast<float>(size),
                          (static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / ss) / static_cast<float>(size));
          acc[0] += c.r * c.a;
          acc[1] += c.g * c.a;
          acc[2] += c.b * c.a;
          acc[3] += c.a;
        }
      std::uint8_t* p = &px[static_cast<std::size_t>((y * size + x) * 4)];
      float a = acc[3] / (ss * ss);
      // Dividing by summed alpha rather than 16 keeps edge colours from darkening: with 8 of 16
      // samples covered, colour stays whole and alpha becomes 128. A fully transparent pixel skips
      // the division by zero.
      for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(a > 0 ? std::lround(255 * acc[k] / acc[3]) : 0);
      p[3] = static_cast<std::uint8_t>(std::lround(255 * a));
    }
  return sandtomb::frontend::writePng(path, size, size, px.data(), false);
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    // An empty argument parses as 0 and an overflowing one saturates, so the range check rejects
    // both.
    if (*end != '\0' || size < 16 || size > 1024) {
      std::fprintf(stderr, "sandtomb_make_icons: a size is 16 to 1024 pixels, not '%s'\n", argv[i]);
      return 2;
    }
    sizes.push_back(static_cast<int>(size));
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: sandtomb_make_icons OUTDIR [SIZE...]\n");
    return 2;
  }
  if (sizes.empty()) sizes = {48, 128, 256};
  std::string out = argv[1];
  // mkdir makes one level at a time, so this precedes the size directories. Its result is ignored,
  // letting a rerun reuse existing ones.
  mkdir(out.c_str(), 0755);
  for (int size : sizes) {
    std::string dir = out + "/" + std::to_string(size);
    mkdir(dir.c_str(), 0755);
    if (!draw(dir + "/sandtomb.png", size)) {
      std::fprintf(stderr, "sandtomb_make_icons: cannot write %s\n", dir.c_str());
      return 1;
    }
  }
  return 0;
}
