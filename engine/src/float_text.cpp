#include "engine/float_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

// libstdc++ and newer libc++ announce their float conversions this way.
#if defined(__cpp_lib_to_chars)
#define SANDTOMB_LIBRARY_FLOAT_CHARS 1
#else
#define SANDTOMB_LIBRARY_FLOAT_CHARS 0
#endif

namespace detail {

std::optional<float> parseFloatPortable(std::string_view text) {
  // strtof also takes what from_chars refuses: leading space, '+', hex.
  std::string_view body = text;
  if (!body.empty() && body.front() == '-') body.remove_prefix(1);
  if (body.empty() || body.front() == '+' || body.front() == '-' || std::isspace(static_cast<unsigned char>(body.front())))
    return std::nullopt;
  if (body.find_first_of("xX") != std::string_view::npos) return std::nullopt;
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return std::nullopt;
  return v;
}

namespace {

// v's shortest decimal digits (no dot) and the power of ten of the first one.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

bool readsBack(const Decimal& d, float v) {
  const std::string text = d.digits + "e" + std::to_string(d.exponent - static_cast<int>(d.digits.size()) + 1);
  return std::strtof(text.c_str(), nullptr) == v;
}

// The digits one unit up in the last place ("999" becomes "1000").
Decimal oneUp(Decimal d) {
  std::size_t i = d.digits.size();
  while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
  if (i == 0) {
    d.digits.insert(0, 1, '1');
    d.digits.pop_back();
    ++d.exponent;
  } else {
    ++d.digits[i - 1];
  }
  return d;
}

Decimal shortestDigits(float v) {
  // Nine significant digits always read back; take the fewest that do. At a
  // power of two the gap below is half the gap above, so the nearest text of
  // a length may miss where its neighbour one unit up reads back.
  Decimal d;
  for (int precision = 0; precision <= 8; ++precision) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", precision, static_cast<double>(v));
    const char* e = std::strchr(buf, 'e');
    d.digits.clear();
    for (const char* p = buf; p != e; ++p)
      if (*p >= '0' && *p <= '9') d.digits += *p;
    d.exponent = std::atoi(e + 1);
    if (readsBack(d, v)) break;
    if (Decimal up = oneUp(d); readsBack(up, v)) {
      d = up;
      break;
    }
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Whole numbers are written out exactly, as the library does: past 2^24
// every float is one, and its shortest digits would end in made-up zeros.
std::string plainForm(float v, const Decimal& d) {
  const int n = static_cast<int>(d.digits.size());
  if (d.exponent >= n - 1) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
    return buf;
  }
  if (d.exponent >= 0) {
    const auto whole = static_cast<std::size_t>(d.exponent + 1);
    return d.digits.substr(0, whole) + "." + d.digits.substr(whole);
  }
  return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
}

std::string exponentForm(const Decimal& d) {
  std::string s = d.digits.substr(0, 1);
  if (d.digits.size() > 1) s += "." + d.digits.substr(1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  return s + exp;
}

}  // namespace

std::string formatFloatPortable(float v, bool fixed) {
  const std::string sign = std::signbit(v) ? "-" : "";
  if (std::isnan(v)) return sign + "nan";
  if (std::isinf(v)) return sign + "inf";
  if (v == 0.0f) return sign + "0";
  const Decimal d = shortestDigits(std::fabs(v));
  std::string plain = plainForm(std::fabs(v), d);
  if (fixed) return sign + plain;
  std::string exp = exponentForm(d);
  return sign + (exp.size() < plain.size() ? exp : plain);
}

}  // namespace detail

std::optional<float> parseFloat(std::string_view text) {
#if SANDTOMB_LIBRARY_FLOAT_CHARS
  float v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end) return std::nullopt;
  return v;
#else
  return detail::parseFloatPortable(text);
#endif
}

namespace {
std::string libraryFormat(float v, bool fixed) {
#if SANDTOMB_LIBRARY_FLOAT_CHARS
  char buf[64];
  auto r = fixed ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                 : std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
#else
  return detail::formatFloatPortable(v, fixed);
#endif
}
}  // namespace

std::string formatFloat(float v) { return libraryFormat(v, false); }
std::string formatFloatFixed(float v) { return libraryFormat(v, true); }

}  // namespace engine
