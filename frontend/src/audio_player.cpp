/*
 * Plays the engine's sounds through OpenAL, keeping device voices in step with the game's audio
 * sources. Once init() has succeeded, update() queues clips, makes part of their samples within a
 * time budget, then starts, pauses and levels the voices. Samples pass from the making_ queue
 * through upload() into buffers_, keyed by clip name, where voices pick them up. A tracked source
 * has a voice of its own for its main clip, while one-shots share a fixed pool. A null context_
 * means no sound, and prepare(), update() and shutdown() then return at once.
 */
#include "audio_player.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "audio_math.h"
#include "openal_api.h"

namespace sandtomb::frontend {

namespace {
constexpr int kOneShotVoices = 16;
// Sound making's share of a frame: all the game's clips take about 0.3 s
// here and 1 s in a browser, so the music starts within a second or two,
// joining in where it would have been.
constexpr auto kMakingPerFrame = std::chrono::microseconds(4000);
ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* ctx(void* p) { return static_cast<ALCcontext*>(p); }

// Null until init() loads the library; the device calls below rely on the context_ check having
// passed first.
const OpenAl* al = nullptr;
}  // namespace

AudioPlayer::~AudioPlayer() { shutdown(); }

bool AudioPlayer::init(bool muted, bool verbose) {
  muted_ = muted;
  if (muted) return false;
  if (!verbose) quietSoundLibraries();
  al = loadOpenAl();
  if (!al) {
    std::fprintf(stderr, "sandtomb: cannot load the sound library (%s); playing without sound\n", kOpenAlLibrary);
    return false;
  }
  device_ = al->OpenDevice(nullptr);
  if (!device_) {
    std::fprintf(stderr, "sandtomb: no sound device; playing without sound\n");
    return false;
  }
  context_ = al->CreateContext(dev(device_), nullptr);
  if (!context_ || !al->MakeContextCurrent(ctx(context_))) {
    std::fprintf(stderr, "sandtomb: the sound device would not start; playing without sound\n");
    // CreateContext may have worked and MakeContextCurrent failed, so the context is destroyed if
    // there is one, and before its device is closed.
    if (context_) al->DestroyContext(ctx(context_));
    al->CloseDevice(dev(device_));
    context_ = nullptr;
    device_ = nullptr;
    return false;
  }
  for (int i = 0; i < kOneShotVoices; ++i) {
    OneShotVoice v;
    al->GenSources(1, &v.source);
    oneShots_.push_back(v);
  }
  return true;
}

void AudioPlayer::shutdown() {
  if (!context_) return;
  making_.clear();
  // Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached to
  // a source.
  for (auto& [src, t] : tracked_) al->DeleteSources(1, &t.main.source);
  tracked_.clear();
  for (auto& v : oneShots_) al->DeleteSources(1, &v.source);
  oneShots_.clear();
  for (auto& [n, b] : buffers_) al->DeleteBuffers(1, &b);
  buffers_.clear();
  al->MakeContextCurrent(nullptr);
  al->DestroyContext(ctx(context_));
  al->CloseDevice(dev(device_));
  // Clearing the handles makes a second call harmless, such as the destructor's after an explicit
  // shutdown.
  context_ = nullptr;
  device_ = nullptr;
}

void AudioPlayer::prepare(const engine::AudioLibrary& library) {
  if (!context_) return;
  for (auto& [name, clip] : library.clips()) {
    const std::string& n = name;  // clang 14 captures no structured binding
    // A track is made when it is about to play, not before.
    if (!madeAhead(clip->name, clip->length)) continue;
    if (buffers_.count(n) || std::any_of(making_.begin(), making_.end(), [&](const Making& m) { return m.clip == n; }))
      continue;
    // Shortest first: the step and catch sounds are ready within a few frames.
    const float len = clip->length;
    // Inserting before the first longer clip keeps clips of equal length in order of arrival: 0.4
    // s goes into 0.1, 0.4, 1.0 just ahead of the 1.0.
    auto at = std::find_if(making_.begin(), making_.end(), [&](const Making& m) { return m.length > len; });
    making_.insert(at, Making{name, len, std::nullopt});
  }
}

ClipSynthesis& AudioPlayer::Making::begun() {
  if (!synthesis) synthesis.emplace(clip, length, sampleRateFor(clipKindFor(clip, length)));
  return *synthesis;
}

void AudioPlayer::upload(Making& m) {
  ClipSynthesis& synthesis = m.begun();
  const int rate = synthesis.sampleRate();
  const std::vector<std::int16_t> pcm = synthesis.take();
  unsigned b = 0;
  al->GenBuffers(1, &b);
  // The size is in bytes, two for each 16-bit sample. OpenAL copies the data, so pcm may go when
  // this returns.
  al->BufferData(b, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * 2), rate);
  buffers_[m.clip] = b;
}

void AudioPlayer::makeFirst(const engine::AudioClip& clip) {
  auto it = std::find_if(making_.begin(), making_.end(), [&](const Making& m) { return m.clip == clip.name; });
  if (it == making_.end()) {
    making_.push_back(Making{clip.name, clip.length, std::nullopt});
    it = std::prev(making_.end());
  }
  // Moves the clip to the front and keeps the rest in order: a, b, c becomes c, a, b. Work already
  // done on a clip that is pushed back stays in its entry and is taken up again later.
  if (it != making_.begin()) std::rotate(making_.begin(), it, std::next(it));
}

// A track no source plays any more is let go: only what is about to be heard
// is kept (the short sounds always are).
void AudioPlayer::freeUnwanted(const std::vector<engine::AudioSource*>& sources, const engine::AudioLibrary& library) {
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    const engine::ClipRef clip = library.find(it->first);
    const bool wanted = (clip && madeAhead(clip->name, clip->length)) || std::any_of(sources.begin(), sources.end(), [&](const engine::AudioSource* s) {
                          return s->clip && s->clip->name == it->first && s->isActiveAndEnabled() && s->mainPlaying();
                        });
    if (wanted) {
      ++it;
      continue;
    }
    // Voices must let go of the buffer before it can be deleted. Clearing started lets update()
    // attach a new one if the track is wanted again.
    for (auto& [src, t] : tracked_)
      if (t.main.clip == it->first) {
        al->SourceStop(t.main.source);
        al->Sourcei(t.main.source, AL_BUFFER, 0);
        t.main.started = false;
      }
    al->DeleteBuffers(1, &it->second);
    it = buffers_.erase(it);
  }
  // And a track no longer wanted is not made on.
  std::erase_if(making_, [&](const Making& m) {
    const engine::ClipRef clip = library.find(m.clip);
    if (!clip || madeAhead(clip->name, clip->length)) return false;
    return std::none_of(sources.begin(), sources.end(), [&](const engine::AudioSource* s) {
      return s->clip && s->clip->name == m.clip && s->isActiveAndEnabled() && s->mainPlaying();
    });
  });
}

void AudioPlayer::makeSome() {
  const auto until = std::chrono::steady_clock::now() + kMakingPerFrame;
  // The clock is read between steps, so a frame can overrun the budget by one step and an upload.
  // An unfinished clip stays at the front for the next frame.
  while (!making_.empty() && std::chrono::steady_clock::now() < until) {
    Making& m = making_.front();
    ClipSynthesis& synthesis = m.begun();
    synthesis.step();
    if (!synthesis.done()) continue;
    upload(m);
    making_.pop_front();
  }
}

void AudioPlayer::finishNow(const std::string& clipName) {
  auto it = std::find_if(making_.begin(), making_.end(), [&](const Making& m) { return m.clip == clipName; });
  if (it == making_.end()) return;
  // Uploads without going through makeSome(), so a one-shot needed this frame is not held to the
  // budget.
  upload(*it);
  making_.erase(it);
}

unsigned AudioPlayer::buffer(const std::string& clipName) {
  auto it = buffers_.find(clipName);
  return it == buffers_.end() ? 0 : it->second;
}

unsigned AudioPlayer::freeOneShotSource() {
  for (auto& v : oneShots_) {
    ALint st = 0;
    al->GetSourcei(v.source, AL_SOURCE_STATE, &st);
    if (st != AL_PLAYING) return v.source;
  }
  // 0 is no valid OpenAL source name, so callers read it as no voice free and drop the sound.
  return 0;
}

void AudioPlayer::update(engine::Engine& e) {
  if (!context_) return;
  prepare(e.audio());
  const auto sources = e.findObjectsOfExactType<engine::AudioSource>();
  for (engine::AudioSource* s : sources)
    if (s->clip && s->isActiveAndEnabled() && s->mainPlaying() && !buffer(s->clip->name)) makeFirst(*s->clip);
  // Runs after makeFirst() and before makeSome(), so no time goes into a track that has stopped
  // being wanted.
  freeUnwanted(sources, e.audio());
  // Nothing is heard before the first frame is seen, so it waits for no sound.
  if (updatedOnce_) makeSome();
  updatedOnce_ = true;
  // Sources met below set this again; whatever is still unmarked at the end has gone from the
  // scene and loses its voice.
  for (auto& [src, t] : tracked_) t.seen = false;
  const auto& mixer = e.mixer();
  const bool paused = e.timeScale() == 0;
  for (engine::AudioSource* s : sources) {
    auto [it, fresh] = tracked_.try_emplace(s);
    Tracked& t = it->second;
    // Sources are keyed by address, which a new object can reuse, so the object's id tells the two
    // apart.
    if (!fresh && t.objectId != s->object().id()) {  // a new source where an old one was
      al->SourceStop(t.main.source);
      al->DeleteSources(1, &t.main.source);
      t = Tracked{};
      fresh = true;
    }
    if (fresh || t.main.source == 0) {
      t.objectId = s->object().id();
      al->GenSources(1, &t.main.source);
      t.oneShotsSeen = 0;
      // Sounds started before we saw the source are not replayed late.
      for (auto& os : s->oneShots()) t.oneShotsSeen = std::max(t.oneShotsSeen, os.serial);
    }
    t.seen = true;
    Voice& v = t.main;
    bool want = s->isActiveAndEnabled() && s->mainPlaying();
    std::string clipName = s->clip ? s->clip->name : std::string();
    // A new serial restarts the clip even when its name is the same. A wanted voice whose buffer
    // is not ready stays unstarted and comes back here each frame until it is.
    if (v.serial != s->playSerial() || v.clip != clipName || (want && !v.started)) {
      al->SourceStop(v.source);
      v.started = false;
      v.serial = s->playSerial();
      v.clip = clipName;
      if (want) {
        if (unsigned b = buffer(clipName)) {
          al->Sourcei(v.source, AL_BUFFER, static_cast<ALint>(b));
          // Joins where the track would be by now: one begun at 10 s whose buffer is ready at 11.5
          // s starts 1.5 s in.
          al->Sourcef(v.source, AL_SEC_OFFSET, static_cast<float>(e.time() - s->playStartTime()));
          al->SourcePlay(v.source);
          v.started = true;
        }
      }
    }
    if (v.started && !want) {
      al->SourceStop(v.source);
      v.started = false;
    }
    // A paused game holds its music where it is, as its clock does.
    if (v.started) {
      ALint state = 0;
      al->GetSourcei(v.source, AL_SOURCE_STATE, &state);
      if (paused && state == AL_PLAYING)
        al->SourcePause(v.source);
      else if (!paused && state == AL_PAUSED)
        al->SourcePlay(v.source);
    }
    // Set on every update, so changes to the loop flag, volume, or mixer level are heard while the
    // clip plays.
    al->Sourcei(v.source, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);
    al->Sourcef(v.source, AL_GAIN, sourceGain(mixer, *s, 1.0f, muted_));
    for (auto& os : s->oneShots()) {
      // Serials must rise along the list, or a lower one after a higher would be skipped. The mark
      // moves before a voice is found, so a dropped sound is not tried again.
      if (os.serial <= t.oneShotsSeen) continue;
      t.oneShotsSeen = os.serial;
      if (!buffer(os.clip->name)) finishNow(os.clip->name);
      unsigned b = buffer(os.clip->name);
      unsigned voice = b ? freeOneShotSource() : 0;
      if (!voice) continue;
      al->SourceStop(voice);
      al->Sourcei(voice, AL_BUFFER, static_cast<ALint>(b));
      al->Sourcei(voice, AL_LOOPING, AL_FALSE);
      al->Sourcef(voice, AL_GAIN, sourceGain(mixer, *s, os.volumeScale, muted_));
      al->SourcePlay(voice);
      for (auto& ov : oneShots_)
        if (ov.source == voice) {
          ov.owner = s;
          ov.scale = os.volumeScale;
        }
    }
  }
  // Sounds started as their scene went, heard all the same.
  for (const engine::AudioLibrary::CarriedSound& c : e.audio().takeCarried()) {
    if (!c.clip) continue;
    if (!buffer(c.clip->name)) finishNow(c.clip->name);
    const unsigned b = buffer(c.clip->name);
    const unsigned voice = b ? freeOneShotSource() : 0;
    if (!voice) continue;
    al->SourceStop(voice);
    al->Sourcei(voice, AL_BUFFER, static_cast<ALint>(b));
    al->Sourcei(voice, AL_LOOPING, AL_FALSE);
    // These sounds have no source to ask, so the gain comes from the volume and group stored with
    // them, held at zero or above as in sourceGain().
    al->Sourcef(voice, AL_GAIN, muted_ ? 0.0f : std::max(0.0f, c.volume * groupGain(mixer, c.mixerGroup)));
    al->SourcePlay(voice);
  }
  // One-shots follow their source's group level while they sound.
  for (auto& ov : oneShots_) {
    if (!ov.owner) continue;
    auto it = tracked_.find(ov.owner);
    // The owner pointer serves just as a lookup key until the source is known to have been met
    // this frame, since it may point to a destroyed one. The voice then plays on at its last gain.
    if (it == tracked_.end() || !it->second.seen) {
      ov.owner = nullptr;
      continue;
    }
    al->Sourcef(ov.source, AL_GAIN, sourceGain(mixer, *ov.owner, ov.scale, muted_));
  }
  for (auto it = tracked_.begin(); it != tracked_.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    al->SourceStop(it->second.main.source);
    al->DeleteSources(1, &it->second.main.source);
    it = tracked_.erase(it);
  }
}

}  // namespace sandtomb::frontend
