// The game's sounds, made by our own code when the game starts: footsteps,
// a mummy's shuffle, the win fanfare, the death sting, the interface's click,
// knock and focus tick, a key plate, the gate, a trap, an undo, a mummy
// crumbling, two mummies meeting, a restart and the music. Every
// clip is a pure function of its name and length, so runs sound the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace sandtomb::frontend {

enum class ClipKind {
  Footsteps, Shuffle, Fanfare, Sting, Music, Chime, Click, Knock, Plate, Gate, Trap, Undo, Crumble, Meeting, Restart, Tick
};

// Which sound a clip name gets; names the game does not use get music when
// they are long and a soft chime otherwise.
ClipKind clipKindFor(std::string_view name, float lengthSeconds);

// Mono 16-bit samples, exactly lengthSeconds * sampleRate long (at least one).
std::vector<std::int16_t> synthesizeClip(std::string_view name, float lengthSeconds, int sampleRate);

// The same clip made a pass at a time, so that a frame can make a little of
// it and go on (the browser gives the game no second thread). No pass works
// on more than kPassSamples samples.
class ClipSynthesis {
 public:
  static constexpr std::size_t kPassSamples = 4096;

  ClipSynthesis(std::string_view name, float lengthSeconds, int sampleRate);
  ClipSynthesis(ClipSynthesis&&) noexcept;
  ClipSynthesis& operator=(ClipSynthesis&&) noexcept;
  ~ClipSynthesis();

  // Runs the next pass; returns the samples it worked on, 0 once the clip is
  // complete.
  std::size_t step();
  bool done() const;
  int sampleRate() const;
  // The clip, after running whatever passes are left.
  std::vector<std::int16_t> take();

  struct Plan;  // the passes and the samples they make

 private:
  std::unique_ptr<Plan> plan_;
  std::size_t next_ = 0;
};

// Made as the game starts: every sound but a track of music, which is made
// when it is about to play.
bool madeAhead(std::string_view name, float lengthSeconds);

// The rate a clip is made at: music is made at a lower rate to start faster.
int sampleRateFor(ClipKind kind);

}  // namespace sandtomb::frontend
