// FNV-1a digests, the same on every platform and standard library: what the
// level in play and the golden replays are checked by.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace sandtomb {

inline constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;

inline std::uint64_t fnv1a(std::string_view bytes, std::uint64_t h = kFnvOffset) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// Sixteen lower-case hexadecimal digits.
inline std::string hexDigest(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace sandtomb
