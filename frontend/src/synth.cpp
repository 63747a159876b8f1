#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace sandtomb::desktop {

namespace {
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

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

// A soft thump of filtered noise: one footfall on sand.
void addThump(std::vector<float>& out, int sr, float at, float gain, float brightness, Rng& rng) {
  int start = static_cast<int>(at * sr);
  int len = static_cast<int>(0.09f * sr);
  float lp = 0;
  for (int i = 0; i < len && start + i < static_cast<int>(out.size()); ++i) {
    if (start + i < 0) continue;
    float t = static_cast<float>(i) / sr;
    float env = std::exp(-t * 45.0f) * std::min(1.0f, t * 900.0f);
    lp += brightness * (rng.noise() - lp);
    float body = std::sin(kTau * (90.0f - 300.0f * t) * t) * 0.6f;
    out[static_cast<std::size_t>(start + i)] += gain * env * (lp * 0.8f + body);
  }
}

// A dragging scrape: noise swelling and falling, low-passed.
void addScrape(std::vector<float>& out, int sr, float at, float dur, float gain, Rng& rng) {
  int start = static_cast<int>(at * sr);
  int len = static_cast<int>(dur * sr);
  float lp = 0, lp2 = 0;
  for (int i = 0; i < len && start + i < static_cast<int>(out.size()); ++i) {
    float x = static_cast<float>(i) / static_cast<float>(len);
    float env = std::sin(std::numbers::pi_v<float> * x);
    env *= env;
    lp += 0.08f * (rng.noise() - lp);
    lp2 += 0.3f * (lp - lp2);
    out[static_cast<std::size_t>(start + i)] += gain * env * lp2 * 3.0f;
  }
}

// A plucked string (a delay line that averages itself away).
void addPluck(std::vector<float>& out, int sr, float at, float hz, float dur, float gain, Rng& rng) {
  int period = std::max(2, static_cast<int>(static_cast<float>(sr) / hz));
  std::vector<float> line(static_cast<std::size_t>(period));
  for (auto& v : line) v = rng.noise();
  int start = static_cast<int>(at * sr);
  int len = static_cast<int>(dur * sr);
  std::size_t idx = 0;
  for (int i = 0; i < len && start + i < static_cast<int>(out.size()); ++i) {
    std::size_t nxt = (idx + 1) % line.size();
    float v = line[idx];
    line[idx] = 0.5f * (v + line[nxt]) * 0.996f;
    idx = nxt;
    float fade = i > len - 200 ? static_cast<float>(len - i) / 200.0f : 1.0f;
    if (start + i >= 0) out[static_cast<std::size_t>(start + i)] += gain * v * fade;
  }
}

// A bell-like tone with a few partials.
void addBell(std::vector<float>& out, int sr, float at, float hz, float dur, float gain, float decay) {
  int start = static_cast<int>(at * sr);
  int len = static_cast<int>(dur * sr);
  for (int i = 0; i < len && start + i < static_cast<int>(out.size()); ++i) {
    float t = static_cast<float>(i) / sr;
    float env = std::exp(-t * decay) * std::min(1.0f, t * 300.0f);
    float v = std::sin(kTau * hz * t) + 0.35f * std::sin(kTau * hz * 2.0f * t) * std::exp(-t * decay) +
              0.15f * std::sin(kTau * hz * 3.01f * t);
    if (start + i >= 0) out[static_cast<std::size_t>(start + i)] += gain * env * v;
  }
}

// A brassy tone: a few odd and even harmonics under a swell.
void addHorn(std::vector<float>& out, int sr, float at, float hz, float dur, float gain) {
  int start = static_cast<int>(at * sr);
  int len = static_cast<int>(dur * sr);
  for (int i = 0; i < len && start + i < static_cast<int>(out.size()); ++i) {
    float t = static_cast<float>(i) / sr;
    float x = static_cast<float>(i) / static_cast<float>(len);
    float env = std::min(1.0f, t * 25.0f) * (x < 0.7f ? 1.0f : (1.0f - x) / 0.3f);
    float vib = 1.0f + 0.004f * std::sin(kTau * 5.5f * t);
    float v = 0;
    for (int h = 1; h <= 5; ++h) v += std::sin(kTau * hz * vib * static_cast<float>(h) * t) / static_cast<float>(h * h);
    if (start + i >= 0) out[static_cast<std::size_t>(start + i)] += gain * env * v;
  }
}

void footsteps(std::vector<float>& out, int sr, float len, Rng& rng) {
  // Two steps per clip, the second a touch softer.
  addThump(out, sr, 0.02f, 0.55f, 0.25f, rng);
  if (len > 0.3f) addThump(out, sr, len * 0.5f, 0.45f, 0.2f, rng);
}

void shuffle(std::vector<float>& out, int sr, float len, Rng& rng) {
  addScrape(out, sr, 0.0f, len * 0.45f, 0.5f, rng);
  addScrape(out, sr, len * 0.45f, len * 0.5f, 0.4f, rng);
  addThump(out, sr, len * 0.42f, 0.2f, 0.1f, rng);
}

void fanfare(std::vector<float>& out, int sr, float len) {
  // A rising major arpeggio landing on a held chord.
  const float notes[] = {-9, -5, -2, 3};  // C5 E5 G5 C6 relative to A4
  float step = std::min(0.14f, len / 8.0f);
  for (int i = 0; i < 4; ++i) addHorn(out, sr, step * static_cast<float>(i), noteHz(notes[i]), step * 1.3f, 0.28f);
  float hold = step * 4;
  float rest = std::max(0.1f, len - hold - 0.05f);
  for (float n : {-9.0f, -5.0f, -2.0f, 3.0f}) addHorn(out, sr, hold, noteHz(n), rest, 0.14f);
  addBell(out, sr, hold, noteHz(15), rest, 0.12f, 4.0f);
}

void sting(std::vector<float>& out, int sr, float len, Rng& rng) {
  // Falling minor notes over a low drum.
  const float notes[] = {-2, -6, -9, -13};
  float step = std::min(0.18f, len / 6.0f);
  for (int i = 0; i < 4; ++i)
    addHorn(out, sr, step * static_cast<float>(i), noteHz(notes[i] - 12), i == 3 ? len - 3 * step : step * 1.2f, 0.3f);
  addThump(out, sr, 0.0f, 0.8f, 0.05f, rng);
  addThump(out, sr, step * 3, 0.8f, 0.05f, rng);
}

// A short bright tap: a damped high tone over a tick of noise.
void click(std::vector<float>& out, int sr, float len, Rng& rng) {
  const int n = std::min(static_cast<int>(out.size()), static_cast<int>(len * static_cast<float>(sr)));
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(sr);
    const float tick = t < 0.004f ? rng.noise() * (1.0f - t / 0.004f) * 0.5f : 0.0f;
    out[static_cast<std::size_t>(i)] += 0.45f * std::exp(-t * 70.0f) * std::sin(kTau * 1900.0f * t) + tick;
  }
}

// A soft, low knock falling in pitch: something that will not go.
void knock(std::vector<float>& out, int sr, float len) {
  const int n = std::min(static_cast<int>(out.size()), static_cast<int>(len * static_cast<float>(sr)));
  float phase = 0;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(sr);
    const float hz = 260.0f - 90.0f * std::min(1.0f, t / len);
    phase += kTau * hz / static_cast<float>(sr);
    const float env = std::min(1.0f, t * 200.0f) * std::exp(-t * 22.0f);
    out[static_cast<std::size_t>(i)] += 0.35f * env * (std::sin(phase) + 0.25f * std::sin(2 * phase));
  }
}

// A stone plate sinking under a foot: a dull thud and a small metal catch.
void plate(std::vector<float>& out, int sr, float len, Rng& rng) {
  addThump(out, sr, 0.0f, 0.8f, 0.12f, rng);
  addBell(out, sr, 0.035f, 2350.0f, std::min(len, 0.2f), 0.10f, 30.0f);
  addBell(out, sr, 0.05f, 140.0f, std::min(len, 0.25f), 0.25f, 18.0f);
}

// The grate grinding through its slot: rattling low noise over a groan.
void gateGrind(std::vector<float>& out, int sr, float len, Rng& rng) {
  const int n = std::min(static_cast<int>(out.size()), static_cast<int>(len * static_cast<float>(sr)));
  float lp = 0, phase = 0;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(sr), x = t / len;
    const float env = std::sin(std::numbers::pi_v<float> * std::min(1.0f, x)) * (0.7f + 0.3f * std::sin(kTau * 31.0f * t));
    lp += 0.12f * (rng.noise() - lp);
    phase += kTau * (70.0f + 12.0f * std::sin(kTau * 3.0f * t)) / static_cast<float>(sr);
    out[static_cast<std::size_t>(i)] += env * (1.6f * lp + 0.18f * std::sin(phase));
  }
  addThump(out, sr, len * 0.9f, 0.35f, 0.1f, rng);
}

// Spikes springing up: a sharp metallic ring of clashing partials on a thump.
void trapSpring(std::vector<float>& out, int sr, float len, Rng& rng) {
  addThump(out, sr, 0.0f, 0.7f, 0.3f, rng);
  for (float hz : {1830.0f, 2710.0f, 3950.0f, 5230.0f}) addBell(out, sr, 0.01f, hz, len, 0.07f, 9.0f);
  addScrape(out, sr, 0.0f, 0.12f, 0.35f, rng);
}

// A turn taken back: a breath of noise that swells towards its end, with a
// tone rising under it.
void undoSwish(std::vector<float>& out, int sr, float len, Rng& rng) {
  const int n = std::min(static_cast<int>(out.size()), static_cast<int>(len * static_cast<float>(sr)));
  float lp = 0, phase = 0;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(sr), x = t / len;
    const float env = x * x * (1.0f - x) * 5.0f;
    lp += (0.02f + 0.25f * x) * (rng.noise() - lp);
    phase += kTau * (300.0f + 500.0f * x) / static_cast<float>(sr);
    out[static_cast<std::size_t>(i)] += env * (0.9f * lp + 0.12f * std::sin(phase));
  }
}

void chime(std::vector<float>& out, int sr, float len, std::uint32_t seed) {
  float n = static_cast<float>(seed % 7) * 2.0f - 2.0f;
  addBell(out, sr, 0, noteHz(n), len, 0.25f, 5.0f / std::max(0.2f, len));
}

// Plucked melodies over a drone, in a scale with a raised third (a warm,
// dry sound); phrases repeat A A B A so the tune is easy to follow.
void music(std::vector<float>& out, int sr, float len, std::uint32_t seed, bool calm) {
  Rng rng(seed);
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
  for (std::size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / sr;
    float breathe = 0.75f + 0.25f * std::sin(kTau * 0.11f * t);
    out[i] += 0.07f * breathe * (std::sin(kTau * noteHz(root - 24) * t) + 0.6f * std::sin(kTau * noteHz(root - 17) * t));
  }
  int beats = static_cast<int>(len / beat);
  for (int b = 0; b < beats; ++b) {
    float at = static_cast<float>(b) * beat;
    int phrase = (b / phraseLen) % 4;
    const auto& ph = phrase == 2 ? phraseB : phraseA;
    int d = ph[static_cast<std::size_t>(b % phraseLen)];
    if (d >= 0) addPluck(out, sr, at, noteHz(root + static_cast<float>(scale[d])), beat * 1.8f, calm ? 0.28f : 0.33f, rng);
    if (b % 4 == 0) addThump(out, sr, at, calm ? 0.25f : 0.4f, 0.04f, rng);
    if (!calm && b % 2 == 1) addThump(out, sr, at + beat * 0.5f, 0.12f, 0.6f, rng);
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
  for (std::string_view w : {"music", "menu", "level", "track", "loop", "theme", "song"})
    if (contains(name, w)) return ClipKind::Music;
  return lengthSeconds >= 6.0f ? ClipKind::Music : ClipKind::Chime;
}

int sampleRateFor(ClipKind kind) { return kind == ClipKind::Music ? 22050 : 44100; }

std::vector<std::int16_t> synthesizeClip(std::string_view name, float lengthSeconds, int sampleRate) {
  float len = std::isfinite(lengthSeconds) ? std::clamp(lengthSeconds, 0.01f, 900.0f) : 1.0f;
  std::size_t n = std::max<std::size_t>(1, static_cast<std::size_t>(len * static_cast<float>(sampleRate)));
  std::vector<float> buf(n, 0.0f);
  std::uint32_t seed = hashName(name);
  Rng rng(seed);
  switch (clipKindFor(name, len)) {
    case ClipKind::Footsteps: footsteps(buf, sampleRate, len, rng); break;
    case ClipKind::Shuffle: shuffle(buf, sampleRate, len, rng); break;
    case ClipKind::Fanfare: fanfare(buf, sampleRate, len); break;
    case ClipKind::Sting: sting(buf, sampleRate, len, rng); break;
    case ClipKind::Music: music(buf, sampleRate, len, seed, contains(name, "menu")); break;
    case ClipKind::Chime: chime(buf, sampleRate, len, seed); break;
    case ClipKind::Click: click(buf, sampleRate, len, rng); break;
    case ClipKind::Knock: knock(buf, sampleRate, len); break;
    case ClipKind::Plate: plate(buf, sampleRate, len, rng); break;
    case ClipKind::Gate: gateGrind(buf, sampleRate, len, rng); break;
    case ClipKind::Trap: trapSpring(buf, sampleRate, len, rng); break;
    case ClipKind::Undo: undoSwish(buf, sampleRate, len, rng); break;
  }
  // Short fades at both ends so nothing clicks, then a gentle limiter.
  std::size_t fade = std::min<std::size_t>(n / 4, static_cast<std::size_t>(sampleRate / 100));
  for (std::size_t i = 0; i < fade; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(fade);
    buf[i] *= g;
    buf[n - 1 - i] *= g;
  }
  std::vector<std::int16_t> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::int16_t>(std::tanh(buf[i]) * 30000.0f);
  return out;
}

}  // namespace sandtomb::desktop
