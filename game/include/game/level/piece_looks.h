// What the pieces show beyond the rules: a ring on the floor round the
// explorer while the game takes its moves, mummies that share a cell stood
// apart so that both are seen, and every event of the board played out (a
// catch, a trap, a mummy knocked out, two mummies meeting, a key plate
// pressed, the way out, and undo gliding the pieces back along their path).
// It changes no rule: only the pieces' models, the plates' models, the ring
// and a few grains of sand move, never the pieces themselves. Everything
// runs on the game clock; with reduced motion each event shows its last
// picture at once.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/engine.h"

namespace sandtomb {

class BoardEvents;
class Mummy;
class Player_Script;

class PieceLooks : public engine::Component {
 public:
  // After every piece has moved this frame, and the board's events are told.
  static constexpr int executionOrder = 150;

  // How long each event plays, in seconds (docs/art.md, Motion).
  static constexpr float kCatchSeconds = 0.35f;  // the lunge's first 0.15, then the fall
  static constexpr float kTrapSeconds = 0.35f;
  static constexpr float kRemovalSeconds = 0.3f;
  static constexpr float kMeetingSeconds = 0.25f;
  static constexpr float kPlateSeconds = 0.12f;
  static constexpr float kEscapeSeconds = 0.4f, kGoldSeconds = 0.6f;
  static constexpr float kUndoSeconds = 0.15f;

  void start() override;
  void update() override;

  // The explorer may be moved now: its turn, standing still at rest, the
  // level neither won nor lost, the game not paused.
  static bool takesMoves(const engine::Engine& e, const Player_Script& player);

  // The level's outcome has happened (caught, trapped or out through the
  // exit) and been played out: its panel may show.
  bool outcomePlayedOut() const;
  // Where the outcome happened, once it has: the explorer's place, or the exit's.
  std::optional<engine::Vec3> outcomeAt() const { return outcomeAt_; }
  // An event is still being played out.
  bool animating() const;

 private:
  struct Motion {
    enum class Kind { None, Glide, Lunge, Fall, Sink, Crumble, Hop, Climb } kind = Kind::None;
    double start = 0;
    float seconds = 0;
    std::vector<engine::Vec3> path{};  // a glide's points, from where it is shown to where it stands
    engine::Vec3 toward{};           // along the floor: a catch's from the explorer to the mummy, a blow's
    engine::Vec3 hold{};             // a catch: where the piece is held, as seen at the catch
    bool regrow = false;             // a glide that brings a knocked-out mummy back
    bool keeps = false;              // its last picture stays once it is over
    float progress(double now) const;
  };
  struct Look {
    engine::Object* piece = nullptr;
    std::vector<engine::Object*> models;  // the mummy's model; the explorer's standing and walking ones
    Mummy* mummy = nullptr;               // null for the explorer
    engine::Vec3 shareOffset{};           // its place on a shared cell, across the board
    float shareScale = 1;
    engine::Vec3 shownOffset{};           // those, eased towards
    float shownScale = 1;
    Motion motion;
    bool posed = false;  // its models stand away from their rest
    bool wasOut = false;  // knocked out of play, as of the last frame
  };
  struct Plate {
    engine::Object* model = nullptr;
    engine::Object* glow = nullptr;
    double start = -1;
  };
  struct Grain {
    engine::Object* object = nullptr;
    double start = -1;
    float seconds = 0;
    engine::Vec3 from{}, velocity{};
    float size = 0;
  };
  // The cells each piece passed through in a turn, from its start.
  struct Turn {
    int fromMove = 0;
    std::vector<std::vector<engine::Vec3>> paths;  // one a look
  };

  void showTurn();
  void follow(const BoardEvents& events);
  void recordPaths();
  void glideBack();
  void placeSharedCells();
  void burst(engine::Vec3 at, engine::Color colour, int count, float speed, float seconds);
  void pose(Look& look, double now);
  void animatePlates(double now);
  void animateGrains(double now);
  void play(Look& look, Motion m);
  Look* lookOf(const engine::Object* piece);
  bool instant() const;

  Player_Script* player_ = nullptr;
  const BoardEvents* events_ = nullptr;
  float ringGrowth_ = 0;
  std::vector<Look> looks_;  // the explorer first, then the mummies
  std::vector<std::pair<const engine::Object*, Plate>> plates_;
  std::vector<Grain> grains_;
  std::size_t nextGrain_ = 0;
  std::vector<Turn> turns_;  // completed turns, the last on top
  std::optional<Turn> open_;
  std::vector<std::pair<const void*, bool>> cellsSeen_;  // each mummy's cell and whether it rests there
  std::optional<engine::Vec3> outcomeAt_;
  double outcomeEnds_ = 0;
  bool reduced_ = false;
};

}  // namespace sandtomb
