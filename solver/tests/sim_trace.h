// Reads the JSON Lines that the headless runner writes, as a script would:
// a small JSON reader and the fields the turn comparisons need.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sandtomb::test {

// Turns JSON text into a tree of values by recursive descent, so a test can look up fields by
// name. The parser's static functions share one cursor, passed by reference, and each leaves it
// just past what it consumed. A value carries a type tag and one storage field per kind; the
// accessors check the tag before they hand out that field. Malformed text, a wrong type and a
// missing member all throw std::runtime_error, so a test stops there and never compares a default
// value.
class Json {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };

  static Json parse(std::string_view text) {
    std::size_t at = 0;
    Json v = read(text, at);
    skipSpace(text, at);
    // Without this check, text such as "1 2" would pass as the number 1.
    if (at != text.size()) fail(text, at, "trailing characters");
    return v;
  }

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool boolean() const { return expect(Type::Bool).bool_; }
  double number() const { return expect(Type::Number).number_; }
  // The cast drops any fraction toward zero, so 2.9 gives 2.
  int integer() const { return static_cast<int>(number()); }
  const std::string& string() const { return expect(Type::String).string_; }
  const std::vector<Json>& array() const { return expect(Type::Array).array_; }
  // The reference points into this value, so the parsed root must be kept alive while members are
  // in use.
  const Json& operator[](const std::string& key) const {
    const auto& members = expect(Type::Object).object_;
    auto it = members.find(key);
    if (it == members.end()) throw std::runtime_error("no member \"" + key + "\"");
    return it->second;
  }

 private:
  const Json& expect(Type t) const {
    if (type_ != t) throw std::runtime_error("unexpected JSON type");
    return *this;
  }
  [[noreturn]] static void fail(std::string_view text, std::size_t at, const char* what) {
    throw std::runtime_error(std::string(what) + " at " + std::to_string(at) + " in: " + std::string(text));
  }
  static void skipSpace(std::string_view t, std::size_t& at) {
    while (at < t.size() && (t[at] == ' ' || t[at] == '\t' || t[at] == '\n' || t[at] == '\r')) ++at;
  }
  // The cursor moves only on a match, which lets read try one word after another at the same
  // place.
  static bool literal(std::string_view t, std::size_t& at, std::string_view word) {
    if (t.substr(at, word.size()) != word) return false;
    at += word.size();
    return true;
  }
  static std::string readString(std::string_view t, std::size_t& at) {
    if (at >= t.size() || t[at] != '"') fail(t, at, "expected a string");
    std::string out;
    for (++at; at < t.size() && t[at] != '"'; ++at) {
      if (t[at] != '\\') {
        out += t[at];
        continue;
      }
      // A backslash as the last character leaves the cursor at the end, so the check after the
      // loop reports the string as unterminated.
      if (++at >= t.size()) break;
      if (t[at] == 'u') {  // the runner escapes only control characters
        out += static_cast<char>(std::strtol(std::string(t.substr(at + 1, 4)).c_str(), nullptr, 16));
        // This stops on the last hex digit; the loop's own increment then steps past it.
        at += 4;
      } else {
        out += t[at] == 'n' ? '\n' : t[at];
      }
    }
    if (at >= t.size()) fail(t, at, "unterminated string");
    ++at;
    return out;
  }
  static Json read(std::string_view t, std::size_t& at) {
    skipSpace(t, at);
    if (at >= t.size()) fail(t, at, "unexpected end");
    Json v;
    const char c = t[at];
    if (c == '{') {
      v.type_ = Type::Object;
      ++at;
      skipSpace(t, at);
      if (at < t.size() && t[at] == '}') return ++at, v;
      for (;;) {
        skipSpace(t, at);
        std::string key = readString(t, at);
        skipSpace(t, at);
        if (at >= t.size() || t[at] != ':') fail(t, at, "expected ':'");
        ++at;
        // A repeated key overwrites the earlier value, so the last one wins.
        v.object_[key] = read(t, at);
        skipSpace(t, at);
        // After a comma another member must follow: in {"a":1,} the next readString meets the
        // brace and throws.
        if (at < t.size() && t[at] == ',') { ++at; continue; }
        if (at < t.size() && t[at] == '}') return ++at, v;
        fail(t, at, "expected ',' or '}'");
      }
    }
    if (c == '[') {
      v.type_ = Type::Array;
      ++at;
      skipSpace(t, at);
      if (at < t.size() && t[at] == ']') return ++at, v;
      for (;;) {
        v.array_.push_back(read(t, at));
        skipSpace(t, at);
        if (at < t.size() && t[at] == ',') { ++at; continue; }
        if (at < t.size() && t[at] == ']') return ++at, v;
        fail(t, at, "expected ',' or ']'");
      }
    }
    if (c == '"') {
      v.type_ = Type::String;
      v.string_ = readString(t, at);
      return v;
    }
    if (literal(t, at, "true")) { v.type_ = Type::Bool; v.bool_ = true; return v; }
    if (literal(t, at, "false")) { v.type_ = Type::Bool; return v; }
    // A new value is already tagged Null, so nothing needs setting.
    if (literal(t, at, "null")) return v;
    char* end = nullptr;
    // strtod needs a terminated string, which a view does not promise. The distance it read then
    // moves the cursor: "-1.5," advances it by 4, onto the comma.
    const std::string copy(t.substr(at, 32));
    v.number_ = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) fail(t, at, "unexpected character");
    at += static_cast<std::size_t>(end - copy.c_str());
    v.type_ = Type::Number;
    return v;
  }

  Type type_ = Type::Null;
  bool bool_ = false;
  double number_ = 0;
  std::string string_;
  std::vector<Json> array_;
  std::map<std::string, Json> object_;
};

// Every line of a run.
inline std::vector<Json> parseLines(const std::string& output) {
  std::vector<Json> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(Json::parse(line));
  return lines;
}

}  // namespace sandtomb::test
