#include "audio_player.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdio>

#include "audio_math.h"
#include "synth.h"

namespace sandtomb::desktop {

namespace {
constexpr int kOneShotVoices = 16;
ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* ctx(void* p) { return static_cast<ALCcontext*>(p); }
}  // namespace

AudioPlayer::~AudioPlayer() { shutdown(); }

bool AudioPlayer::init(bool muted) {
  muted_ = muted;
  if (muted) return false;
  device_ = alcOpenDevice(nullptr);
  if (!device_) {
    std::fprintf(stderr, "sandtomb: no sound device; playing without sound\n");
    return false;
  }
  context_ = alcCreateContext(dev(device_), nullptr);
  if (!context_ || !alcMakeContextCurrent(ctx(context_))) {
    std::fprintf(stderr, "sandtomb: the sound device would not start; playing without sound\n");
    if (context_) alcDestroyContext(ctx(context_));
    alcCloseDevice(dev(device_));
    context_ = nullptr;
    device_ = nullptr;
    return false;
  }
  for (int i = 0; i < kOneShotVoices; ++i) {
    OneShotVoice v;
    alGenSources(1, &v.source);
    oneShots_.push_back(v);
  }
  return true;
}

void AudioPlayer::shutdown() {
  if (!context_) return;
  for (auto& [name, f] : pending_)
    if (f.valid()) f.wait();
  pending_.clear();
  for (auto& [src, t] : tracked_) alDeleteSources(1, &t.main.source);
  tracked_.clear();
  for (auto& v : oneShots_) alDeleteSources(1, &v.source);
  oneShots_.clear();
  for (auto& [n, b] : buffers_) alDeleteBuffers(1, &b);
  buffers_.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(ctx(context_));
  alcCloseDevice(dev(device_));
  context_ = nullptr;
  device_ = nullptr;
}

void AudioPlayer::prepare(const engine::AudioLibrary& library) {
  if (!context_) return;
  for (auto& [name, clip] : library.clips()) {
    if (buffers_.count(name) || pending_.count(name)) continue;
    ClipKind kind = clipKindFor(name, clip->length);
    int rate = sampleRateFor(kind);
    std::string n = name;
    float len = clip->length;
    if (kind == ClipKind::Music) {
      pending_[name] = std::async(std::launch::async, [n, len, rate] { return synthesizeClip(n, len, rate); });
      pendingRate_[name] = rate;
    } else {
      auto pcm = synthesizeClip(n, len, rate);
      unsigned b = 0;
      alGenBuffers(1, &b);
      alBufferData(b, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * 2), rate);
      buffers_[name] = b;
    }
  }
}

void AudioPlayer::collectFinishedWork() {
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    auto pcm = it->second.get();
    unsigned b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * 2), pendingRate_[it->first]);
    buffers_[it->first] = b;
    it = pending_.erase(it);
  }
}

unsigned AudioPlayer::buffer(const std::string& clipName) {
  auto it = buffers_.find(clipName);
  return it == buffers_.end() ? 0 : it->second;
}

unsigned AudioPlayer::freeOneShotSource() {
  for (auto& v : oneShots_) {
    ALint st = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &st);
    if (st != AL_PLAYING) return v.source;
  }
  return 0;
}

void AudioPlayer::update(engine::Engine& e) {
  if (!context_) return;
  prepare(e.audio());
  collectFinishedWork();
  for (auto& [src, t] : tracked_) t.seen = false;
  const auto& mixer = e.mixer();
  for (engine::AudioSource* s : e.findObjectsOfType<engine::AudioSource>()) {
    auto [it, fresh] = tracked_.try_emplace(s);
    Tracked& t = it->second;
    if (!fresh && t.objectId != s->object().id()) {  // a new source where an old one was
      alSourceStop(t.main.source);
      alDeleteSources(1, &t.main.source);
      t = Tracked{};
      fresh = true;
    }
    if (fresh || t.main.source == 0) {
      t.objectId = s->object().id();
      alGenSources(1, &t.main.source);
      t.oneShotsSeen = 0;
      // Sounds started before we saw the source are not replayed late.
      for (auto& os : s->oneShots()) t.oneShotsSeen = std::max(t.oneShotsSeen, os.serial);
    }
    t.seen = true;
    Voice& v = t.main;
    bool want = s->isActiveAndEnabled() && s->mainPlaying();
    std::string clipName = s->clip ? s->clip->name : std::string();
    if (v.serial != s->playSerial() || v.clip != clipName || (want && !v.started)) {
      alSourceStop(v.source);
      v.started = false;
      v.serial = s->playSerial();
      v.clip = clipName;
      if (want) {
        if (unsigned b = buffer(clipName)) {
          alSourcei(v.source, AL_BUFFER, static_cast<ALint>(b));
          alSourcef(v.source, AL_SEC_OFFSET, static_cast<float>(e.time() - s->playStartTime()));
          alSourcePlay(v.source);
          v.started = true;
        }
      }
    }
    if (v.started && !want) {
      alSourceStop(v.source);
      v.started = false;
    }
    alSourcei(v.source, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);
    alSourcef(v.source, AL_GAIN, sourceGain(mixer, *s, 1.0f, muted_));
    for (auto& os : s->oneShots()) {
      if (os.serial <= t.oneShotsSeen) continue;
      t.oneShotsSeen = os.serial;
      unsigned b = buffer(os.clip->name);
      unsigned voice = b ? freeOneShotSource() : 0;
      if (!voice) continue;
      alSourceStop(voice);
      alSourcei(voice, AL_BUFFER, static_cast<ALint>(b));
      alSourcei(voice, AL_LOOPING, AL_FALSE);
      alSourcef(voice, AL_GAIN, sourceGain(mixer, *s, os.volumeScale, muted_));
      alSourcePlay(voice);
      for (auto& ov : oneShots_)
        if (ov.source == voice) {
          ov.owner = s;
          ov.scale = os.volumeScale;
        }
    }
  }
  // One-shots follow their source's group level while they sound.
  for (auto& ov : oneShots_) {
    if (!ov.owner) continue;
    auto it = tracked_.find(ov.owner);
    if (it == tracked_.end() || !it->second.seen) {
      ov.owner = nullptr;
      continue;
    }
    alSourcef(ov.source, AL_GAIN, sourceGain(mixer, *ov.owner, ov.scale, muted_));
  }
  for (auto it = tracked_.begin(); it != tracked_.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    alSourceStop(it->second.main.source);
    alDeleteSources(1, &it->second.main.source);
    it = tracked_.erase(it);
  }
}

}  // namespace sandtomb::desktop
