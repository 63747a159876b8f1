// JSON text for the headless tools' output, the same bytes on every run.
#pragma once

#include <string>
#include <string_view>

namespace sandtomb {

// Shortest round-trip form in fixed notation, always with a decimal point
// ("25.0", "2.4", "-10.0"); no "-0.0"; null for infinities and NaN.
void putJsonFloat(std::string& out, float v);
// A quoted string with quotes, backslashes and control characters escaped.
void putJsonString(std::string& out, std::string_view v);

}  // namespace sandtomb
