/*
 * Builds JSON text by appending to a string, with the commas placed by two flags. Keys, values and
 * openings go through separate() first, which writes a comma unless a key or an opening came just
 * before; closings skip it. Callers have to pair openings with closings and give each key a value.
 */
#include "runner/json.h"

#include <cmath>

#include "engine/float_text.h"

namespace sandtomb {

void putJsonFloat(std::string& out, float v) {
  // Negative zero compares equal to zero, so this replaces it and the text carries no minus sign.
  if (v == 0.0f) v = 0.0f;
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  const std::string text = engine::formatFloatFixed(v);
  out += text;
  // A text without a point, such as -80, becomes -80.0.
  if (text.find('.') == std::string::npos) out += ".0";
}

void putJsonString(std::string& out, std::string_view v) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : v) {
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

void JsonWriter::separate() {
  if (!afterKey_ && needComma_) out_ += ", ";
  afterKey_ = false;
}

JsonWriter& JsonWriter::begin(char c) {
  separate();
  out_ += c;
  needComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::end(char c) {
  out_ += c;
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view k) {
  separate();
  putJsonString(out_, k);
  out_ += ": ";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::raw(std::string_view json) {
  separate();
  out_ += json;
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(float v) {
  separate();
  putJsonFloat(out_, v);
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(std::string_view v) {
  separate();
  putJsonString(out_, v);
  needComma_ = true;
  return *this;
}

}  // namespace sandtomb
