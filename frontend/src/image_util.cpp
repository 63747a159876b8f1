/*
 * Writes and reads RGBA PNG files through the stb libraries, whose function bodies are compiled
 * into this unit by the macros below.
 */
#include "image_util.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace sandtomb::frontend {

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, bool bottomUp) {
  int stride = width * 4;
  // Starting at the last row with a negative stride flips the picture without a copy: for 2 by 3
  // pixels it begins at byte 16 and steps back 8.
  if (bottomUp) return stbi_write_png(path.c_str(), width, height, 4, rgba + stride * (height - 1), -stride) != 0;
  return stbi_write_png(path.c_str(), width, height, 4, rgba, stride) != 0;
}

bool readPng(const std::string& path, RgbaImage& out) {
  int w = 0, h = 0, n = 0;
  // The 4 forces RGBA output, whatever channel count the file has.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) return false;
  out.width = w;
  out.height = h;
  out.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace sandtomb::frontend
