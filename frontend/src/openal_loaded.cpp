#include <dlfcn.h>

#include <cstdlib>
#include <type_traits>

#include "openal_api.h"

namespace sandtomb::frontend {

const char* const kOpenAlLibrary = "libopenal.so.1";

const OpenAl* loadOpenAl() {
  static OpenAl table;
  static bool tried = false, loaded = false;
  if (tried) return loaded ? &table : nullptr;
  tried = true;
  void* lib = dlopen(kOpenAlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!lib) return nullptr;
  bool ok = true;
  auto get = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
    ok = ok && fn != nullptr;
  };
#define SANDTOMB_OPENAL_LOOKUP(member, function) get(table.member, #function);
  SANDTOMB_OPENAL_CALLS(SANDTOMB_OPENAL_LOOKUP)
#undef SANDTOMB_OPENAL_LOOKUP
  if (!ok) {
    dlclose(lib);
    return nullptr;
  }
  loaded = true;
  return &table;
}

extern "C" void silentAlsa(const char*, int, const char*, int, const char*, ...) {}

// The sound libraries report every device they try on the terminal; the game
// says in one line of its own when there is none.
void quietSoundLibraries() {
  setenv("ALSOFT_LOGLEVEL", "0", 0);  // a level the player set stands
  // ALSA's messages go through a handler of its own, which stays set while
  // the library stays loaded (OpenAL loads the same one).
  if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
    using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&silentAlsa);
  }
}

}  // namespace sandtomb::frontend
