// Progress that moves between devices and browsers: the store's progress,
// tips seen and records as a short text code, and the code taken in again,
// merged with what the store holds by the keys' own rules (the larger
// progress, the smaller best turn count, every tip and mark of either).
//
// The code is base32 (Crockford's letters: 0-9 and A-Z without I, L, O, U;
// read in either case, with I and L as 1, O as 0, and spaces, line breaks
// and dashes ignored) of a versioned bit stream and its CRC-32, a few tens
// of letters for a new game and a few hundred for a finished one. The
// volumes and options stay with each device.
#pragma once

#include <string>
#include <string_view>

#include "engine/settings.h"

namespace sandtomb::progress {

std::string progressCode(const engine::SettingsStore& s);

struct CodeImport {
  bool ok = false;
  std::string problem;  // for the player, when it is refused
  int keysChanged = 0;  // keys the code bettered
};
// A code that fails its check is refused and changes nothing.
CodeImport importProgressCode(engine::SettingsStore& s, std::string_view code);

}  // namespace sandtomb::progress
