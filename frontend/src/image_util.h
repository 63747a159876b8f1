// PNG files: frames written by --screenshot, icons, and pictures read back by
// the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sandtomb::frontend {

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // top row first, 4 bytes a pixel
  const std::uint8_t* at(int x, int y) const { return &pixels[static_cast<std::size_t>((y * width + x) * 4)]; }
};

// `bottomUp` for pixels read from GL (first row is the bottom one). False,
// with the system's words in `error`, when any of it could not be written;
// what was written of it is removed then.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, bool bottomUp,
              std::string* error = nullptr);
bool readPng(const std::string& path, RgbaImage& out);

}  // namespace sandtomb::frontend
