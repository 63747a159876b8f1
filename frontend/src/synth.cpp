#include "synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

namespace sandtomb::frontend {

namespace {
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

std::uint32_t hashName(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

bool contains(std::string_view s, std::string_view part) {
  std::string lower(s);
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(part) != std::string::npos;
}

float noteHz(float semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }
}  // namespace

// The clip's sounds, each laid in as passes of at most kPassSamples samples
// that run one after another. A sound's sample function may carry state from
// one pass to the next (filters, a string's delay line, the noise), so the
// clip made pass by pass is the clip made at once.
struct ClipSynthesis::Plan {
  struct Rng {
    std::uint32_t s;
    explicit Rng(std::uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t next() {
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      return s;
    }
    float uniform() { return static_cast<float>(next() >> 8) / 16777216.0f; }  // [0, 1)
    float noise() { return uniform() * 2.0f - 1.0f; }
  };

  int sr;
  std::size_t size;  // samples in the clip
  std::vector<float> buf;
  Rng rng;
  struct Pass {
    std::size_t samples;
    std::function<void()> run;
  };
  std::vector<Pass> passes;
  std::vector<std::int16_t> out;

  // The buffers are claimed at once and filled a pass at a time: clearing or
  // converting a long clip in one go would hold a frame back.
  Plan(int sampleRate, std::size_t n, std::uint32_t seed) : sr(sampleRate), size(n), rng(seed) {
    buf.reserve(n);
    for (std::size_t from = 0; from < n; from += kPassSamples) {
      const std::size_t to = std::min(n, from + kPassSamples);
      passes.push_back({to - from, [this, to] { buf.resize(to, 0.0f); }});
    }
  }

  int samplesOf(float seconds) const { return static_cast<int>(seconds * static_cast<float>(sr)); }
  float timeOf(int i) const { return static_cast<float>(i) / static_cast<float>(sr); }

  // Adds sample(i) for i in [0, len) to the clip from `start` on.
  template <class F>
  void sound(int start, int len, F sample) {
    auto fn = std::make_shared<F>(std::move(sample));
    for (int from = 0; from < len; from += static_cast<int>(kPassSamples)) {
      const int to = std::min(len, from + static_cast<int>(kPassSamples));
      passes.push_back({static_cast<std::size_t>(to - from), [this, fn, start, from, to] {
                          for (int i = from; i < to && start + i < static_cast<int>(size); ++i) {
                            const float v = (*fn)(i);
                            if (start + i >= 0) buf[static_cast<std::size_t>(start + i)] += v;
                          }
                        }});
    }
  }

  // A soft thump of filtered noise: one footfall on sand.
  void thump(float at, float gain, float brightness) {
    sound(samplesOf(at), samplesOf(0.09f), [this, gain, brightness, lp = 0.0f](int i) mutable {
      float t = timeOf(i);
      float env = std::exp(-t * 45.0f) * std::min(1.0f, t * 900.0f);
      lp += brightness * (rng.noise() - lp);
      float body = std::sin(kTau * (90.0f - 300.0f * t) * t) * 0.6f;
      return gain * env * (lp * 0.8f + body);
    });
  }

  // A dragging scrape: noise swelling and falling, low-passed.
  void scrape(float at, float dur, float gain) {
    const int len = samplesOf(dur);
    sound(samplesOf(at), len, [this, gain, len, lp = 0.0f, lp2 = 0.0f](int i) mutable {
      float x = static_cast<float>(i) / static_cast<float>(len);
      float env = std::sin(std::numbers::pi_v<float> * x);
      env *= env;
      lp += 0.08f * (rng.noise() - lp);
      lp2 += 0.3f * (lp - lp2);
      return gain * env * lp2 * 3.0f;
    });
  }

  // A plucked string (a delay line that averages itself away), struck with
  // noise in a pass of its own, in turn with the other sounds' noise.
  void pluck(float at, float hz, float dur, float gain) {
    const int period = std::max(2, static_cast<int>(static_cast<float>(sr) / hz));
    auto line = std::make_shared<std::vector<float>>(static_cast<std::size_t>(period));
    passes.push_back({line->size(), [this, line] {
                        for (auto& v : *line) v = rng.noise();
                      }});
    const int len = samplesOf(dur);
    sound(samplesOf(at), len, [gain, len, line, idx = std::size_t{0}](int i) mutable {
      std::size_t nxt = (idx + 1) % line->size();
      float v = (*line)[idx];
      (*line)[idx] = 0.5f * (v + (*line)[nxt]) * 0.996f;
      idx = nxt;
      float fade = i > len - 200 ? static_cast<float>(len - i) / 200.0f : 1.0f;
      return gain * v * fade;
    });
  }

  // A bell-like tone with a few partials.
  void bell(float at, float hz, float dur, float gain, float decay) {
    sound(samplesOf(at), samplesOf(dur), [this, hz, gain, decay](int i) {
      float t = timeOf(i);
      float env = std::exp(-t * decay) * std::min(1.0f, t * 300.0f);
      float v = std::sin(kTau * hz * t) + 0.35f * std::sin(kTau * hz * 2.0f * t) * std::exp(-t * decay) +
                0.15f * std::sin(kTau * hz * 3.01f * t);
      return gain * env * v;
    });
  }

  // A brassy tone: a few odd and even harmonics under a swell.
  void horn(float at, float hz, float dur, float gain) {
    const int len = samplesOf(dur);
    sound(samplesOf(at), len, [this, hz, gain, len](int i) {
      float t = timeOf(i);
      float x = static_cast<float>(i) / static_cast<float>(len);
      float env = std::min(1.0f, t * 25.0f) * (x < 0.7f ? 1.0f : (1.0f - x) / 0.3f);
      float vib = 1.0f + 0.004f * std::sin(kTau * 5.5f * t);
      float v = 0;
      for (int h = 1; h <= 5; ++h) v += std::sin(kTau * hz * vib * static_cast<float>(h) * t) / static_cast<float>(h * h);
      return gain * env * v;
    });
  }

  // Short fades at both ends so nothing clicks, then a gentle limiter.
  void finish() {
    const std::size_t n = size;
    passes.push_back({std::size_t{1}, [this, n] {
                        std::size_t fade = std::min<std::size_t>(n / 4, static_cast<std::size_t>(sr / 100));
                        for (std::size_t i = 0; i < fade; ++i) {
                          float g = static_cast<float>(i) / static_cast<float>(fade);
                          buf[i] *= g;
                          buf[n - 1 - i] *= g;
                        }
                        out.reserve(n);
                      }});
    for (std::size_t from = 0; from < n; from += kPassSamples) {
      const std::size_t to = std::min(n, from + kPassSamples);
      passes.push_back({to - from, [this, from, to] {
                          for (std::size_t i = from; i < to; ++i)
                            out.push_back(static_cast<std::int16_t>(std::tanh(buf[i]) * 30000.0f));
                        }});
    }
  }
};

namespace {
using Plan = ClipSynthesis::Plan;

void footsteps(Plan& p, float len) {
  // Two steps per clip, the second a touch softer.
  p.thump(0.02f, 0.55f, 0.25f);
  if (len > 0.3f) p.thump(len * 0.5f, 0.45f, 0.2f);
}

void shuffle(Plan& p, float len) {
  p.scrape(0.0f, len * 0.45f, 0.5f);
  p.scrape(len * 0.45f, len * 0.5f, 0.4f);
  p.thump(len * 0.42f, 0.2f, 0.1f);
}

void fanfare(Plan& p, float len) {
  // A rising major arpeggio landing on a held chord.
  const float notes[] = {-9, -5, -2, 3};  // C5 E5 G5 C6 relative to A4
  float step = std::min(0.14f, len / 8.0f);
  for (int i = 0; i < 4; ++i) p.horn(step * static_cast<float>(i), noteHz(notes[i]), step * 1.3f, 0.28f);
  float hold = step * 4;
  float rest = std::max(0.1f, len - hold - 0.05f);
  for (float n : {-9.0f, -5.0f, -2.0f, 3.0f}) p.horn(hold, noteHz(n), rest, 0.14f);
  p.bell(hold, noteHz(15), rest, 0.12f, 4.0f);
}

void sting(Plan& p, float len) {
  // Falling minor notes over a low drum.
  const float notes[] = {-2, -6, -9, -13};
  float step = std::min(0.18f, len / 6.0f);
  for (int i = 0; i < 4; ++i)
    p.horn(step * static_cast<float>(i), noteHz(notes[i] - 12), i == 3 ? len - 3 * step : step * 1.2f, 0.3f);
  p.thump(0.0f, 0.8f, 0.05f);
  p.thump(step * 3, 0.8f, 0.05f);
}

// A short bright tap: a damped high tone over a tick of noise.
void click(Plan& p, float len) {
  p.sound(0, p.samplesOf(len), [&p](int i) {
    const float t = p.timeOf(i);
    const float tick = t < 0.004f ? p.rng.noise() * (1.0f - t / 0.004f) * 0.5f : 0.0f;
    return 0.45f * std::exp(-t * 70.0f) * std::sin(kTau * 1900.0f * t) + tick;
  });
}

// A soft, low knock falling in pitch: something that will not go.
void knock(Plan& p, float len) {
  p.sound(0, p.samplesOf(len), [&p, len, phase = 0.0f](int i) mutable {
    const float t = p.timeOf(i);
    const float hz = 260.0f - 90.0f * std::min(1.0f, t / len);
    phase += kTau * hz / static_cast<float>(p.sr);
    const float env = std::min(1.0f, t * 200.0f) * std::exp(-t * 22.0f);
    return 0.35f * env * (std::sin(phase) + 0.25f * std::sin(2 * phase));
  });
}

// A stone plate sinking under a foot: a dull thud and a small metal catch.
void plate(Plan& p, float len) {
  p.thump(0.0f, 0.8f, 0.12f);
  p.bell(0.035f, 2350.0f, std::min(len, 0.2f), 0.10f, 30.0f);
  p.bell(0.05f, 140.0f, std::min(len, 0.25f), 0.25f, 18.0f);
}

// The grate grinding through its slot: rattling low noise over a groan.
void gateGrind(Plan& p, float len) {
  p.sound(0, p.samplesOf(len), [&p, len, lp = 0.0f, phase = 0.0f](int i) mutable {
    const float t = p.timeOf(i), x = t / len;
    const float env = std::sin(std::numbers::pi_v<float> * std::min(1.0f, x)) * (0.7f + 0.3f * std::sin(kTau * 31.0f * t));
    lp += 0.12f * (p.rng.noise() - lp);
    phase += kTau * (70.0f + 12.0f * std::sin(kTau * 3.0f * t)) / static_cast<float>(p.sr);
    return env * (1.6f * lp + 0.18f * std::sin(phase));
  });
  p.thump(len * 0.9f, 0.35f, 0.1f);
}

// Spikes springing up: a sharp metallic ring of clashing partials on a thump.
void trapSpring(Plan& p, float len) {
  p.thump(0.0f, 0.7f, 0.3f);
  for (float hz : {1830.0f, 2710.0f, 3950.0f, 5230.0f}) p.bell(0.01f, hz, len, 0.07f, 9.0f);
  p.scrape(0.0f, 0.12f, 0.35f);
}

// A turn taken back: a breath of noise that swells towards its end, with a
// tone rising under it.
void undoSwish(Plan& p, float len) {
  p.sound(0, p.samplesOf(len), [&p, len, lp = 0.0f, phase = 0.0f](int i) mutable {
    const float t = p.timeOf(i), x = t / len;
    const float env = x * x * (1.0f - x) * 5.0f;
    lp += (0.02f + 0.25f * x) * (p.rng.noise() - lp);
    phase += kTau * (300.0f + 500.0f * x) / static_cast<float>(p.sr);
    return env * (0.9f * lp + 0.12f * std::sin(phase));
  });
}

// A mummy knocked to dust: a dull blow, then dry stuff pattering down.
void crumble(Plan& p, float len) {
  p.thump(0.0f, 0.9f, 0.15f);
  p.scrape(0.03f, len * 0.6f, 0.35f);
  for (int i = 0; i < 7; ++i) {
    const float at = 0.08f + (len - 0.2f) * static_cast<float>(i) / 7.0f + 0.02f * p.rng.uniform();
    p.thump(at, 0.28f * (1.0f - static_cast<float>(i) / 8.0f), 0.45f);
  }
}

// Two mummies bumping together: two soft thuds and a low, wordless groan.
void meeting(Plan& p, float len) {
  p.thump(0.0f, 0.55f, 0.12f);
  p.thump(0.07f, 0.5f, 0.1f);
  p.horn(0.05f, noteHz(-34), len - 0.05f, 0.2f);
  p.horn(0.12f, noteHz(-35), len - 0.12f, 0.12f);
}

// The chamber put back: sand running away, and a low bell.
void restart(Plan& p, float len) {
  p.scrape(0.0f, len, 0.6f);
  p.scrape(0.02f, len * 0.6f, 0.4f);
  p.bell(0.02f, noteHz(-5), len * 0.8f, 0.08f, 9.0f);
}

// The focus moving between buttons: the faintest tap.
void tick(Plan& p, float len) { p.bell(0, 2600.0f, len, 0.2f, 120.0f); }

void chime(Plan& p, float len, std::uint32_t seed) {
  float n = static_cast<float>(seed % 7) * 2.0f - 2.0f;
  p.bell(0, noteHz(n), len, 0.25f, 5.0f / std::max(0.2f, len));
}

// Plucked melodies over a drone, in a scale with a raised third (a warm,
// dry sound); phrases repeat A A B A so the tune is easy to follow.
void music(Plan& p, float len, std::uint32_t seed, bool calm) {
  auto& rng = p.rng;
  const int scale[] = {0, 1, 4, 5, 7, 8, 10, 12, 13, 16};
  float root = -7.0f + static_cast<float>(seed % 3);  // around D
  float beat = calm ? 0.75f : 0.6f;
  int phraseLen = 8;
  std::vector<int> phraseA(8), phraseB(8);
  int deg = 4;
  for (auto* ph : {&phraseA, &phraseB}) {
    for (auto& d : *ph) {
      deg += static_cast<int>(rng.next() % 5) - 2;
      deg = std::clamp(deg, 0, 9);
      d = (rng.next() % 6 == 0) ? -1 : deg;  // some rests
    }
    ph->back() = ph == &phraseA ? 4 : 0;
  }
  // Drone on the root and fifth, breathing slowly.
  const float low = noteHz(root - 24), fifth = noteHz(root - 17);
  p.sound(0, static_cast<int>(p.size), [&p, low, fifth](int i) {
    float t = p.timeOf(i);
    float breathe = 0.75f + 0.25f * std::sin(kTau * 0.11f * t);
    return 0.07f * breathe * (std::sin(kTau * low * t) + 0.6f * std::sin(kTau * fifth * t));
  });
  int beats = static_cast<int>(len / beat);
  for (int b = 0; b < beats; ++b) {
    float at = static_cast<float>(b) * beat;
    int phrase = (b / phraseLen) % 4;
    const auto& ph = phrase == 2 ? phraseB : phraseA;
    int d = ph[static_cast<std::size_t>(b % phraseLen)];
    if (d >= 0) p.pluck(at, noteHz(root + static_cast<float>(scale[d])), beat * 1.8f, calm ? 0.28f : 0.33f);
    if (b % 4 == 0) p.thump(at, calm ? 0.25f : 0.4f, 0.04f);
    if (!calm && b % 2 == 1) p.thump(at + beat * 0.5f, 0.12f, 0.6f);
  }
}
}  // namespace

ClipKind clipKindFor(std::string_view name, float lengthSeconds) {
  if (name == "expwalk60b") return ClipKind::Footsteps;
  if (name == "mumwalk60a") return ClipKind::Shuffle;
  if (name == "isPlayerWin") return ClipKind::Fanfare;
  if (name == "isPlayerDeath") return ClipKind::Sting;
  if (name == "uiClick") return ClipKind::Click;
  if (name == "uiRefused" || name == "pressRefused") return ClipKind::Knock;
  if (name == "keyPlate") return ClipKind::Plate;
  if (name == "gateMove") return ClipKind::Gate;
  if (name == "trapSprung") return ClipKind::Trap;
  if (name == "undoMove") return ClipKind::Undo;
  if (name == "mummyRemoved") return ClipKind::Crumble;
  if (name == "mummiesMeet") return ClipKind::Meeting;
  if (name == "levelRestart") return ClipKind::Restart;
  if (name == "uiFocus") return ClipKind::Tick;
  for (std::string_view w : {"music", "menu", "level", "track", "loop", "theme", "song"})
    if (contains(name, w)) return ClipKind::Music;
  return lengthSeconds >= 6.0f ? ClipKind::Music : ClipKind::Chime;
}

bool madeAhead(std::string_view name, float lengthSeconds) { return clipKindFor(name, lengthSeconds) != ClipKind::Music; }

int sampleRateFor(ClipKind kind) { return kind == ClipKind::Music ? 22050 : 44100; }

ClipSynthesis::ClipSynthesis(std::string_view name, float lengthSeconds, int sampleRate) {
  float len = std::isfinite(lengthSeconds) ? std::clamp(lengthSeconds, 0.01f, 900.0f) : 1.0f;
  std::size_t n = std::max<std::size_t>(1, static_cast<std::size_t>(len * static_cast<float>(sampleRate)));
  std::uint32_t seed = hashName(name);
  plan_ = std::make_unique<Plan>(sampleRate, n, seed);
  Plan& p = *plan_;
  switch (clipKindFor(name, len)) {
    case ClipKind::Footsteps: footsteps(p, len); break;
    case ClipKind::Shuffle: shuffle(p, len); break;
    case ClipKind::Fanfare: fanfare(p, len); break;
    case ClipKind::Sting: sting(p, len); break;
    case ClipKind::Music: music(p, len, seed, contains(name, "menu")); break;
    case ClipKind::Chime: chime(p, len, seed); break;
    case ClipKind::Click: click(p, len); break;
    case ClipKind::Knock: knock(p, len); break;
    case ClipKind::Plate: plate(p, len); break;
    case ClipKind::Gate: gateGrind(p, len); break;
    case ClipKind::Trap: trapSpring(p, len); break;
    case ClipKind::Undo: undoSwish(p, len); break;
    case ClipKind::Crumble: crumble(p, len); break;
    case ClipKind::Meeting: meeting(p, len); break;
    case ClipKind::Restart: restart(p, len); break;
    case ClipKind::Tick: tick(p, len); break;
  }
  p.finish();
}

ClipSynthesis::ClipSynthesis(ClipSynthesis&&) noexcept = default;
ClipSynthesis& ClipSynthesis::operator=(ClipSynthesis&&) noexcept = default;
ClipSynthesis::~ClipSynthesis() = default;

bool ClipSynthesis::done() const { return next_ == plan_->passes.size(); }

int ClipSynthesis::sampleRate() const { return plan_->sr; }

std::size_t ClipSynthesis::step() {
  if (done()) return 0;
  auto& pass = plan_->passes[next_++];
  pass.run();
  pass.run = nullptr;  // let go of what it held
  return pass.samples;
}

std::vector<std::int16_t> ClipSynthesis::take() {
  while (step() != 0) {
  }
  return std::move(plan_->out);
}

std::vector<std::int16_t> synthesizeClip(std::string_view name, float lengthSeconds, int sampleRate) {
  return ClipSynthesis(name, lengthSeconds, sampleRate).take();
}

}  // namespace sandtomb::frontend
