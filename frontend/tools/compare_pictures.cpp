// Says how far two pictures of the same size differ: the share of pixels
// where a colour channel differs by more than a level of 24 (of 255). The
// guides' test uses it to see that a picture in the docs is the one its
// command draws now, allowing for a renderer's rounding at edges.
//   sandtomb_compare_pictures A.png B.png [--at-most PERCENT]   (default 0.05)
// Exit status 0 within that share, 1 beyond it, 2 when a picture cannot be read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "image_util.h"

int main(int argc, char** argv) {
  double atMost = 0.05;
  if (argc == 5 && !std::strcmp(argv[3], "--at-most")) atMost = std::atof(argv[4]);
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: sandtomb_compare_pictures A.png B.png [--at-most PERCENT]\n");
    return 2;
  }
  sandtomb::frontend::RgbaImage a, b;
  for (auto [path, image] : {std::pair{argv[1], &a}, std::pair{argv[2], &b}})
    if (!sandtomb::frontend::readPng(path, *image)) {
      std::fprintf(stderr, "%s: cannot read the picture\n", path);
      return 2;
    }
  if (a.width != b.width || a.height != b.height) {
    std::printf("%dx%d against %dx%d: the sizes differ\n", a.width, a.height, b.width, b.height);
    return 1;
  }
  long differing = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(a.at(x, y)[c] - b.at(x, y)[c]) > 24) {
          ++differing;
          break;
        }
  const long total = static_cast<long>(a.width) * a.height;
  const double percent = total ? 100.0 * static_cast<double>(differing) / static_cast<double>(total) : 0;
  std::printf("%ld of %ld pixels differ (%.3f%%, at most %.3f%% allowed)\n", differing, total, percent, atMost);
  return percent <= atMost ? 0 : 1;
}
