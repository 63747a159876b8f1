// libFuzzer entry for the settings store's reader: any bytes give the good
// lines' values and located problems for the rest, never a crash; what it
// reads writes back and reads again as the same values, every line good.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const engine::SettingsText read = engine::SettingsText::parse(text);
  const engine::SettingsText again = engine::SettingsText::parse(engine::SettingsText::serialize(read.values));
  if (again.skipped != 0 || !again.problems.empty()) std::abort();
  // Compared bit for bit: a NaN the reader let through would have to come back too.
  auto same = [](const engine::SettingValue& a, const engine::SettingValue& b) {
    if (a.index() != b.index()) return false;
    if (const int* i = std::get_if<int>(&a)) return *i == std::get<int>(b);
    if (const std::string* t = std::get_if<std::string>(&a)) return *t == std::get<std::string>(b);
    const float x = std::get<float>(a), y = std::get<float>(b);
    return std::memcmp(&x, &y, sizeof x) == 0;
  };
  if (again.values.size() != read.values.size()) std::abort();
  for (auto a = read.values.begin(), b = again.values.begin(); a != read.values.end(); ++a, ++b)
    if (a->first != b->first || !same(a->second, b->second)) std::abort();
  for (const auto& p : read.problems)
    if (p.line < 1) std::abort();
  return 0;
}
