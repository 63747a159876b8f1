/*
 * Converts between RGBA pixels in memory and PNG files, with the stb libraries' implementations
 * compiled into this one unit. Writing encodes the whole picture into memory before it opens the
 * file, so a failed encoding leaves an existing file untouched. Reading replaces the caller's
 * image only once decoding has succeeded.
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

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sandtomb::frontend {

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, bool bottomUp,
              std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  std::string bytes;
  const int stride = width * 4;
  auto append = [](void* to, void* data, int size) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  // A negative stride walks the rows backwards from the last one: at 4 by 3 pixels the stride is
  // 16, so rows are read from offsets 32, 16 and 0.
  const std::uint8_t* first = bottomUp ? rgba + stride * (height - 1) : rgba;
  if (!stbi_write_png_to_func(append, &bytes, width, height, 4, first, bottomUp ? -stride : stride))
    return fail("the picture could not be encoded");
  // Every byte is checked, to the close: a full disk leaves no empty picture
  // taken for a good one.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return fail(std::strerror(errno));
  int err = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fflush(f) != 0) err = errno;
  if (std::fclose(f) != 0 && !err) err = errno;
  if (!err) return true;
  struct stat st;
  // Only a regular file is removed, so a device or pipe given as the path stays.
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
  return fail(std::strerror(err));
}

bool readPng(const std::string& path, RgbaImage& out) {
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) return false;
  out.width = w;
  out.height = h;
  // Four channels were asked for, so the size holds whatever the file's own count in n.
  out.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace sandtomb::frontend
