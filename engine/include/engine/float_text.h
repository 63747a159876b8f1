// Floats to and from text the way std::from_chars and std::to_chars do it
// (no locale, no leading '+' or space, shortest text that reads back as the
// same float). The web toolchain's library has those for integers only, so
// there the same results come from printf and strtof.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The whole text as a float, or nothing if any of it is not part of the number
// or the number is out of a float's range.
std::optional<float> parseFloat(std::string_view text);

// The shortest text that reads back as v, in plain or exponent form,
// whichever is shorter ("0.25", "1e+20").
std::string formatFloat(float v);

// The same shortest digits, always in plain form ("0.00000015"); whole
// numbers exactly ("100000002004087734272" for 1e20).
std::string formatFloatFixed(float v);

namespace detail {
// The printf-based forms, used where the library lacks float conversions;
// built everywhere so that they are tested against the library's.
std::optional<float> parseFloatPortable(std::string_view text);
std::string formatFloatPortable(float v, bool fixed);
}  // namespace detail

}  // namespace engine
