// The OpenAL calls the sound player makes, as one table. The desktop opens
// the library only when sound is wanted (openal_loaded.cpp), so a muted game
// or one without the library maps none of it; the web links it
// (openal_linked.cpp).
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

namespace sandtomb::frontend {

#define SANDTOMB_OPENAL_CALLS(X)                                                                          \
  X(BufferData, alBufferData) X(DeleteBuffers, alDeleteBuffers) X(DeleteSources, alDeleteSources)       \
  X(GenBuffers, alGenBuffers) X(GenSources, alGenSources) X(GetSourcei, alGetSourcei)                   \
  X(SourcePause, alSourcePause) X(SourcePlay, alSourcePlay) X(SourceStop, alSourceStop)                 \
  X(Sourcef, alSourcef) X(Sourcei, alSourcei) X(CloseDevice, alcCloseDevice)                            \
  X(CreateContext, alcCreateContext) X(DestroyContext, alcDestroyContext)                               \
  X(MakeContextCurrent, alcMakeContextCurrent) X(OpenDevice, alcOpenDevice)

struct OpenAl {
#define SANDTOMB_OPENAL_MEMBER(member, function) decltype(&::function) member;
  SANDTOMB_OPENAL_CALLS(SANDTOMB_OPENAL_MEMBER)
#undef SANDTOMB_OPENAL_MEMBER
};

// The library's name, for the line that says it is missing.
extern const char* const kOpenAlLibrary;
// The table, or null when the library cannot be had.
const OpenAl* loadOpenAl();
// Keeps the sound libraries' own messages off the terminal.
void quietSoundLibraries();

}  // namespace sandtomb::frontend
