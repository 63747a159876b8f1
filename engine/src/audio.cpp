/*
 * Keeps track of what is sounding, and at which mixer levels, without producing sound itself. A
 * source stores start times on the engine's game clock and works out from clip lengths what still
 * plays, so no tick is needed to end a clip. The mixer holds named parameters; transitionTo sets
 * up a blend towards a snapshot, and advance, fed with real seconds, writes the blended values
 * back.
 */
#include "engine/audio.h"

#include <algorithm>
#include <limits>

#include "engine/detail_map.h"
#include "engine/engine.h"

namespace engine {

ClipRef AudioLibrary::define(std::string name, float lengthSeconds) {
  auto clip = std::make_shared<const AudioClip>(AudioClip{name, lengthSeconds});
  clips_[std::move(name)] = clip;
  return clip;
}

ClipRef AudioLibrary::find(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

void AudioSource::play() {
  playing_ = clip != nullptr;
  playStart_ = engine().time();
  ++playSerial_;
}

void AudioSource::stop() {
  playing_ = false;
  ++playSerial_;
}

void AudioSource::playOneShot(ClipRef c, float volumeScale) {
  if (!c) return;
  oneShots_.push_back({std::move(c), volumeScale, engine().time(), ++oneShotSerial_, engine().frameCount()});
}

bool AudioSource::mainPlaying() const {
  if (!playing_ || !clip) return false;
  return loop || engine().time() - playStart_ + kTimeEpsilon < clip->length;
}

const std::vector<AudioSource::OneShot>& AudioSource::oneShots() const {
  double now = engine().time();
  // Finished shots are dropped on reading, so the list stays short even though nothing else trims
  // it.
  std::erase_if(oneShots_, [&](const OneShot& s) { return now - s.startTime + kTimeEpsilon >= s.clip->length; });
  return oneShots_;
}

// In game seconds; infinity means nothing will end by itself, as with silence or only a looping
// main clip.
double AudioSource::secondsToNextEnd() const {
  double next = std::numeric_limits<double>::infinity();
  const double now = engine().time();
  if (mainPlaying() && !loop) next = playStart_ + clip->length - now;
  for (const OneShot& s : oneShots()) next = std::min(next, s.startTime + s.clip->length - now);
  return std::max(next, 0.0);
}

bool AudioSource::isPlaying() const { return mainPlaying() || !oneShots().empty(); }

void AudioMixer::setFloat(std::string_view name, float value) {
  detail::assignKey(params_, name, value);
  // A value set by hand wins over a running blend of the same parameter.
  std::erase_if(blends_, [&](const Blend& b) { return b.param == name; });
}

float AudioMixer::getFloat(std::string_view name, float fallback) const {
  auto it = params_.find(name);
  return it == params_.end() ? fallback : it->second;
}

bool AudioMixer::has(std::string_view name) const { return params_.find(name) != params_.end(); }

void AudioMixer::defineSnapshot(std::string name, std::map<std::string, float, std::less<>> values) {
  for (auto& [p, v] : values)
    if (!has(p)) params_.emplace(p, v);
  snapshots_[std::move(name)] = std::move(values);
}

void AudioMixer::transitionTo(std::string_view snapshot, float seconds) {
  auto it = snapshots_.find(snapshot);
  if (it == snapshots_.end()) return;
  current_ = it->first;
  blends_.clear();
  // Each blend starts from the present value, so a transition begun halfway through another one
  // does not jump.
  for (auto& [p, v] : it->second) blends_.push_back({p, getFloat(p, v), v});
  blendElapsed_ = 0;
  blendTotal_ = seconds > 0 ? seconds : 0;
  // With a total of 0 this applies the targets at once.
  advance(0);
}

void AudioMixer::advance(double realSeconds) {
  if (blends_.empty()) return;
  blendElapsed_ += realSeconds;
  // From 0 to -20 over 2 seconds, 0.5 seconds give t = 0.25 and a value of -5.
  double t = blendTotal_ <= 0 ? 1.0 : std::min(1.0, blendElapsed_ / blendTotal_);
  for (auto& b : blends_) params_[b.param] = static_cast<float>(b.from + (b.to - b.from) * t);
  if (t >= 1.0) blends_.clear();
}

}  // namespace engine
