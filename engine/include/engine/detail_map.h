// Insert-or-assign for maps keyed by std::string that are searched with a
// string_view, without building a string when the key is already there.
#pragma once

#include <string>
#include <string_view>

namespace engine::detail {

template <class Map, class Value>
auto& assignKey(Map& map, std::string_view key, Value&& value) {
  auto it = map.find(key);
  if (it == map.end()) return map.emplace(std::string(key), std::forward<Value>(value)).first->second;
  it->second = std::forward<Value>(value);
  return it->second;
}

}  // namespace engine::detail
