/*
 * Fills one static table with the addresses of the linked OpenAL functions, so loading cannot
 * return null here.
 */
#include "openal_api.h"

namespace sandtomb::frontend {

const char* const kOpenAlLibrary = "OpenAL";

const OpenAl* loadOpenAl() {
#define SANDTOMB_OPENAL_LINKED(member, function) &::function,
  static const OpenAl table{SANDTOMB_OPENAL_CALLS(SANDTOMB_OPENAL_LINKED)};
#undef SANDTOMB_OPENAL_LINKED
  return &table;
}

void quietSoundLibraries() {}

}  // namespace sandtomb::frontend
