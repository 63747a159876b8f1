// libFuzzer entry for the settings store's reader: any bytes give values or
// a located problem, never a crash, and what it reads writes back and reads
// again as the same values.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "engine/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Values = std::map<std::string, engine::SettingValue, std::less<>>;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Values values, again;
  std::string problem;
  if (!engine::FileSettingsStore::parse(text, values, problem)) return 0;
  if (!engine::FileSettingsStore::parse(engine::FileSettingsStore::serialize(values), again, problem)) std::abort();
  // Compared bit for bit: a NaN the reader lets through must come back too.
  auto same = [](const engine::SettingValue& a, const engine::SettingValue& b) {
    if (a.index() != b.index()) return false;
    if (const int* i = std::get_if<int>(&a)) return *i == std::get<int>(b);
    const float x = std::get<float>(a), y = std::get<float>(b);
    return std::memcmp(&x, &y, sizeof x) == 0;
  };
  if (again.size() != values.size()) std::abort();
  for (auto a = values.begin(), b = again.begin(); a != values.end(); ++a, ++b)
    if (a->first != b->first || !same(a->second, b->second)) std::abort();
  return 0;
}
