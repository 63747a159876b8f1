#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/float_text.h"

using namespace engine;

namespace {

// std::bit_cast, which the web toolchain's library lacks.
float floatOf(std::uint32_t bits) {
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
std::uint32_t bitsOf(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof v);
  return bits;
}

// Both the form in use and the printf-based one, whichever the build uses.
struct Forms {
  const char* name;
  std::optional<float> (*parse)(std::string_view);
  std::string (*format)(float, bool);
};
const Forms kForms[] = {
    {"in use", parseFloat, [](float v, bool fixed) { return fixed ? formatFloatFixed(v) : formatFloat(v); }},
    {"portable", detail::parseFloatPortable, detail::formatFloatPortable},
};

TEST(FloatTextTest, ReadsOnlyWholeNumbersInTheLibrarysForm) {
  struct Case {
    const char* text;
    std::optional<float> want;
  };
  const Case cases[] = {
      {"0.5", 0.5f}, {"-2", -2.0f}, {"1e3", 1000.0f}, {"1.25E-2", 0.0125f}, {".5", 0.5f}, {"7.", 7.0f},
      {"", {}}, {"-", {}}, {"+1", {}}, {" 1", {}}, {"1 ", {}}, {"1,5", {}}, {"0x10", {}}, {"--1", {}},
      {"abc", {}}, {"1e99", {}}, {"-1e99", {}},
  };
  for (const Forms& f : kForms)
    for (const Case& c : cases) EXPECT_EQ(f.parse(c.text), c.want) << f.name << " '" << c.text << "'";
}

TEST(FloatTextTest, WritesTheShortestTextThatReadsBack) {
  struct Case {
    float v;
    const char* plain;
    const char* fixed;
  };
  const Case cases[] = {
      {0.0f, "0", "0"},          {-0.0f, "-0", "-0"},
      {0.1f, "0.1", "0.1"},      {-2.5f, "-2.5", "-2.5"},
      {100.0f, "100", "100"},    {1e20f, "1e+20", "100000002004087734272"},
      {1.5e-7f, "1.5e-07", "0.00000015"}, {123456.79f, "123456.79", "123456.79"},
      {16777216.0f, "16777216", "16777216"},
  };
  for (const Forms& f : kForms)
    for (const Case& c : cases) {
      EXPECT_EQ(f.format(c.v, false), c.plain) << f.name;
      EXPECT_EQ(f.format(c.v, true), c.fixed) << f.name;
    }
}

// Random bit patterns over the whole range, and each power of two with its
// neighbours (where the gap below is half the gap above): every text reads
// back as the same float, and the printf-based form says what the library says.
TEST(FloatTextTest, PortableFormMatchesTheLibrary) {
  std::vector<float> values;
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) values.push_back(floatOf(static_cast<std::uint32_t>(rng())));
  for (std::uint32_t e = 1; e < 255; ++e)
    for (std::uint32_t bits : {(e << 23) - 1, e << 23, (e << 23) + 1}) values.push_back(floatOf(bits));
  for (float v : values) {
    if (!std::isfinite(v)) continue;
    for (bool fixed : {false, true}) {
      const std::string text = detail::formatFloatPortable(v, fixed);
      const auto back = detail::parseFloatPortable(text);
      // The smallest subnormals read back, but strtof reports them as underflow.
      if (std::fabs(v) >= 1e-37f) {
        ASSERT_TRUE(back) << text;
        ASSERT_EQ(bitsOf(*back), bitsOf(v)) << text;
      }
      ASSERT_EQ(text, fixed ? formatFloatFixed(v) : formatFloat(v)) << bitsOf(v);
    }
  }
}

}  // namespace
