// How the mixer's decibel levels become the gains the sound device plays.
#pragma once

#include <string_view>

#include "engine/audio.h"

namespace sandtomb::frontend {

// Levels at or below this are silence.
constexpr float kSilenceDb = -80.0f;
// Levels above this are held here, so a stray value cannot blast the speakers.
constexpr float kMaxBoostDb = 10.0f;

// 0 dB is full level; -inf, NaN and anything at or below kSilenceDb is 0.
float decibelsToGain(float db);

// The mixer parameter that sets a source's group: "music" -> "musicVol",
// anything else -> "sfxVol".
std::string_view groupParameter(std::string_view mixerGroup);

// The gain of a group as the mixer stands now (a missing parameter is 0 dB).
float groupGain(const engine::AudioMixer& mixer, std::string_view mixerGroup);

// What a source plays a clip at: its volume, the one-shot's factor and its
// group's gain, or 0 when muted.
float sourceGain(const engine::AudioMixer& mixer, const engine::AudioSource& source, float volumeScale, bool muted);

}  // namespace sandtomb::frontend
