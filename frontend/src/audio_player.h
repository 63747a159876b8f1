// Plays the engine's audio sources on OpenAL: each source's main clip (with
// its loop flag) and its one-shots, at the gains the mixer's groups give.
// Without a sound device everything here does nothing.
#pragma once

#include <cstdint>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"


namespace sandtomb::desktop {

class AudioPlayer {
 public:
  ~AudioPlayer();
  // False when no device could be opened (play goes on silently, after one
  // line saying so). The sound libraries' own messages show only when
  // `verbose`.
  bool init(bool muted, bool verbose = false);
  bool active() const { return context_ != nullptr; }
  void setMuted(bool m) { muted_ = m; }
  // Makes the sounds of every clip the library defines (long ones on a
  // worker thread); call again after new clips are defined.
  void prepare(const engine::AudioLibrary& library);
  // Once a frame, after engine.frame().
  void update(engine::Engine& e);
  void shutdown();

 private:
  struct Voice {
    unsigned source = 0;
    std::uint64_t serial = ~0ull;  // the play() or stop() last followed
    std::string clip;
    bool started = false;
  };
  struct Tracked {
    std::uint32_t objectId = 0;
    Voice main;
    std::uint64_t oneShotsSeen = 0;
    bool seen = false;
  };
  unsigned buffer(const std::string& clipName);
  unsigned freeOneShotSource();
  void collectFinishedWork();

  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  bool muted_ = false;
  std::map<std::string, unsigned> buffers_;
  std::map<std::string, std::future<std::vector<std::int16_t>>> pending_;
  std::map<std::string, int> pendingRate_;
  std::map<const engine::AudioSource*, Tracked> tracked_;
  struct OneShotVoice {
    unsigned source = 0;
    const engine::AudioSource* owner = nullptr;
    float scale = 1;
  };
  std::vector<OneShotVoice> oneShots_;
};

}  // namespace sandtomb::desktop
