// Plays the engine's audio sources on OpenAL: each source's main clip (with
// its loop flag) and its one-shots, at the gains the mixer's groups give.
// Without a sound device everything here does nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "synth.h"


namespace sandtomb::frontend {

class AudioPlayer {
 public:
  ~AudioPlayer();
  // False when no device could be opened (play goes on silently, after one
  // line saying so). The sound libraries' own messages show only when
  // `verbose`.
  bool init(bool muted, bool verbose = false);
  bool active() const { return context_ != nullptr; }
  void setMuted(bool m) { muted_ = m; }
  // Lines up the sounds of every short clip the library defines to be made;
  // call again after new clips are defined. Nothing is made here: each
  // update makes a few milliseconds' worth, shortest clips first, so no
  // frame (the first least of all) waits for them. A track of music is made
  // only once a source plays it (it joins in where it would have been), and
  // let go when none does; a one-shot wanted now is finished at once.
  void prepare(const engine::AudioLibrary& library);
  // Once a frame, after engine.frame().
  void update(engine::Engine& e);
  // Clips still being made: a host that sleeps between frames should keep
  // frames coming until this is false.
  bool making() const { return !making_.empty(); }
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
  struct Making {
    std::string clip;
    float length = 0;
    std::optional<ClipSynthesis> synthesis;  // begun when its turn comes
    ClipSynthesis& begun();
  };
  unsigned buffer(const std::string& clipName);
  unsigned freeOneShotSource();
  void makeFirst(const engine::AudioClip& clip);
  void freeUnwanted(const std::vector<engine::AudioSource*>& sources, const engine::AudioLibrary& library);
  void makeSome();
  void finishNow(const std::string& clipName);
  void upload(Making& m);

  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  bool muted_ = false;
  std::map<std::string, unsigned> buffers_;
  std::deque<Making> making_;  // the next to make first
  bool updatedOnce_ = false;  // the first frame makes no sound
  std::map<const engine::AudioSource*, Tracked> tracked_;
  struct OneShotVoice {
    unsigned source = 0;
    const engine::AudioSource* owner = nullptr;
    float scale = 1;
  };
  std::vector<OneShotVoice> oneShots_;
};

}  // namespace sandtomb::frontend
