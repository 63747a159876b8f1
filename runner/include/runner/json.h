// JSON text for the headless tools' output, the same bytes on every run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sandtomb {

// Shortest round-trip form in fixed notation, always with a decimal point
// ("25.0", "2.4", "-10.0"); no "-0.0"; null for infinities and NaN.
void putJsonFloat(std::string& out, float v);
// A quoted string with quotes, backslashes and control characters escaped.
void putJsonString(std::string& out, std::string_view v);

// Writes one JSON value, placing the commas: open an object or an array,
// then give keys and values (a key only inside an object).
class JsonWriter {
 public:
  JsonWriter& beginObject() { return begin('{'); }
  JsonWriter& endObject() { return end('}'); }
  JsonWriter& beginArray() { return begin('['); }
  JsonWriter& endArray() { return end(']'); }
  JsonWriter& key(std::string_view k);

  JsonWriter& value(bool v) { return raw(v ? "true" : "false"); }
  JsonWriter& value(int v) { return raw(std::to_string(v)); }
  JsonWriter& value(long long v) { return raw(std::to_string(v)); }
  JsonWriter& value(std::uint64_t v) { return raw(std::to_string(v)); }
  JsonWriter& value(float v);
  JsonWriter& value(std::string_view v);
  JsonWriter& value(const char* v) { return value(std::string_view(v)); }
  JsonWriter& null() { return raw("null"); }
  // Text that is already JSON.
  JsonWriter& raw(std::string_view json);

  template <class T>
  JsonWriter& field(std::string_view k, const T& v) {
    key(k);
    return value(v);
  }
  JsonWriter& nullField(std::string_view k) { return key(k).null(); }

  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  JsonWriter& begin(char c);
  JsonWriter& end(char c);
  void separate();

  std::string out_;
  bool needComma_ = false;
  bool afterKey_ = false;
};

}  // namespace sandtomb
