// Audio models. A clip is a name and a length; a source plays clips on the
// game clock (a clip of length L stops playing L seconds of game time after it
// starts); the mixer holds named float parameters in decibels and snapshots.
// Front ends play what the models say.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object.h"

namespace engine {

struct AudioClip {
  std::string name;
  float length = 1.0f;  // seconds
};
using ClipRef = std::shared_ptr<const AudioClip>;

// Named clips, shared by all scenes. The game registers each clip with its
// length; front ends synthesise or load the sound for the same name.
class AudioLibrary {
 public:
  ClipRef define(std::string name, float lengthSeconds);
  ClipRef find(std::string_view name) const;  // null when unknown
  const std::map<std::string, ClipRef, std::less<>>& clips() const { return clips_; }

  // One-shots started in the frame whose scene load removed their source
  // (a restart's sound, a button's click that leaves the scene): front ends
  // play them as the others and take them.
  struct CarriedSound {
    ClipRef clip;
    float volume;  // the source's volume times the one-shot's scale
    std::string mixerGroup;
  };
  void carry(CarriedSound s) { carried_.push_back(std::move(s)); }
  std::vector<CarriedSound> takeCarried() { return std::exchange(carried_, {}); }
  const std::vector<CarriedSound>& carried() const { return carried_; }

 private:
  std::map<std::string, ClipRef, std::less<>> clips_;
  std::vector<CarriedSound> carried_;
};

class AudioSource : public Component {
 public:
  struct OneShot {
    ClipRef clip;
    float volumeScale;
    double startTime;
    std::uint64_t serial;
    std::uint64_t frame;  // the engine's frame it was started in
  };

  ClipRef clip;
  float volume = 1.0f;
  bool loop = false;
  std::string mixerGroup = "sfx";  // "music" or "sfx"

  void play();
  void stop();
  void playOneShot(ClipRef c, float volumeScale = 1.0f);
  // The main clip or a one-shot is still sounding.
  bool isPlaying() const;
  bool mainPlaying() const;

  // For front ends: bumped by each play() and stop(), so a change is noticed.
  std::uint64_t playSerial() const { return playSerial_; }
  double playStartTime() const { return playStart_; }
  // One-shots still sounding (finished ones are dropped when asked).
  const std::vector<OneShot>& oneShots() const;
  std::uint64_t oneShotsStarted() const { return oneShotSerial_; }
  // Game seconds until the first of its sounding clips ends (a looping main
  // clip never does); infinity when none sounds.
  double secondsToNextEnd() const;

 private:
  bool playing_ = false;
  double playStart_ = 0;
  std::uint64_t playSerial_ = 0;
  std::uint64_t oneShotSerial_ = 0;
  mutable std::vector<OneShot> oneShots_;
};

class AudioMixer {
 public:
  // Exposed parameters, in decibels.
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name, float fallback = 0) const;
  bool has(std::string_view name) const;
  const std::map<std::string, float, std::less<>>& parameters() const { return params_; }

  // A snapshot is a set of parameter values; moving to one blends the
  // current values into it over `seconds` of real time.
  void defineSnapshot(std::string name, std::map<std::string, float, std::less<>> values);
  void transitionTo(std::string_view snapshot, float seconds);
  const std::string& currentSnapshot() const { return current_; }
  bool blending() const { return !blends_.empty(); }
  // Advanced by the engine every frame.
  void advance(double realSeconds);

 private:
  struct Blend {
    std::string param;
    float from, to;
  };
  std::map<std::string, float, std::less<>> params_;
  std::map<std::string, std::map<std::string, float, std::less<>>, std::less<>> snapshots_;
  std::string current_;
  std::vector<Blend> blends_;
  double blendElapsed_ = 0, blendTotal_ = 0;
};

}  // namespace engine
