/*
 * Appends JSON values to a caller's string, formatting floats without regard to locale.
 */
#include "common/json_text.h"

#include <charconv>
#include <cmath>

namespace sandtomb {

void putJsonFloat(std::string& out, float v) {
  // Negative zero compares equal to zero, so this drops its sign.
  if (v == 0.0f) v = 0.0f;
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  out += text;
  // to_chars writes 25.0f as "25", which gets its ".0" here.
  if (text.find('.') == std::string_view::npos) out += ".0";
}

void putJsonString(std::string& out, std::string_view v) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : v) {
    // Where char is signed, UTF-8 bytes would be negative and pass for control characters without
    // this cast.
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

}  // namespace sandtomb
