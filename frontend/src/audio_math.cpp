/*
 * Turns mixer levels in decibels into linear gains, and combines them with a source's own volume
 * and mute state.
 */
#include "audio_math.h"

#include <cmath>

namespace sandtomb::frontend {

float decibelsToGain(float db) {
  // NaN fails both comparisons, so without its own test it would reach pow and come out as NaN.
  if (std::isnan(db) || db <= kSilenceDb) return 0.0f;
  if (db > kMaxBoostDb) db = kMaxBoostDb;
  return std::pow(10.0f, db / 20.0f);
}

std::string_view groupParameter(std::string_view mixerGroup) {
  return mixerGroup == "music" ? std::string_view("musicVol") : std::string_view("sfxVol");
}

float groupGain(const engine::AudioMixer& mixer, std::string_view mixerGroup) {
  return decibelsToGain(mixer.getFloat(groupParameter(mixerGroup), 0.0f));
}

float sourceGain(const engine::AudioMixer& mixer, const engine::AudioSource& source, float volumeScale, bool muted) {
  if (muted) return 0.0f;
  float g = source.volume * volumeScale * groupGain(mixer, source.mixerGroup);
  return g < 0 ? 0.0f : g;
}

}  // namespace sandtomb::frontend
