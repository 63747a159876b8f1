#include "solver/solver.h"

#include <algorithm>

namespace sandtomb::solver {
namespace {

struct Node {
  State state;
  std::uint32_t parent;
  std::uint8_t move;
};

inline std::uint64_t hashState(const State& s) {
  std::uint64_t a, b;
  std::memcpy(&a, &s, 8);
  std::memcpy(&b, reinterpret_cast<const char*>(&s) + 8, 8);
  std::uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return h;
}

// Open-addressing set of states, keys stored inline so that a probe reads
// one cache line. An explorer cell of 255 marks an empty slot.
class VisitedSet {
 public:
  VisitedSet() { resize(1 << 12); }

  // Returns true when `s` was new.
  bool insert(const State& s) {
    if ((count_ + 1) * 2 > keys_.size()) grow();
    std::size_t i = hashState(s) & mask_;
    while (keys_[i].explorer != kEmpty) {
      if (keys_[i] == s) return false;
      i = (i + 1) & mask_;
    }
    keys_[i] = s;
    ++count_;
    return true;
  }

 private:
  static constexpr std::uint8_t kEmpty = 255;
  void resize(std::size_t n) {
    State empty;
    empty.explorer = kEmpty;
    keys_.assign(n, empty);
    mask_ = n - 1;
  }
  void grow() {
    std::vector<State> old;
    old.swap(keys_);
    resize(old.size() * 2);
    for (const State& s : old) {
      if (s.explorer == kEmpty) continue;
      std::size_t i = hashState(s) & mask_;
      while (keys_[i].explorer != kEmpty) i = (i + 1) & mask_;
      keys_[i] = s;
    }
  }
  std::vector<State> keys_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

}  // namespace

Solution solve(const Board& board, const SolveOptions& options) {
  Solution out;
  std::vector<Node> nodes;
  nodes.reserve(1 << 12);
  VisitedSet visited;
  visited.insert(board.start);
  nodes.push_back({board.start, 0, 0});
  for (std::size_t head = 0; head < nodes.size(); ++head) {
    ++out.expanded;
    const State s = nodes[head].state;
    for (int mv = 0; mv < 5; ++mv) {
      const TurnResult r = playTurn(board, s, static_cast<Move>(mv));
      if (r.outcome == Outcome::Won) {
        std::string moves(1, kMoveLetters[mv]);
        for (std::size_t at = head; at != 0; at = nodes[at].parent) moves += kMoveLetters[nodes[at].move];
        std::reverse(moves.begin(), moves.end());
        out.won = true;
        out.moves = std::move(moves);
        out.seen = nodes.size();
        return out;
      }
      if (r.outcome != Outcome::Going) continue;
      if (visited.insert(r.next)) {
        if (nodes.size() >= options.maxStates) {
          out.exhausted = false;
          out.seen = nodes.size();
          return out;
        }
        nodes.push_back({r.next, static_cast<std::uint32_t>(head), static_cast<std::uint8_t>(mv)});
      }
    }
  }
  out.seen = nodes.size();
  return out;
}

Replay replay(const Board& board, const std::string& moves) {
  Replay out;
  State s = board.start;
  out.states.push_back(s);
  for (char c : moves) {
    const char* at = std::find(kMoveLetters, kMoveLetters + 5, c);
    if (at == kMoveLetters + 5) continue;
    const TurnResult r = playTurn(board, s, static_cast<Move>(at - kMoveLetters));
    if (r.outcome == Outcome::Refused) continue;  // no turn passes
    ++out.turnsPlayed;
    out.removal |= r.removal;
    out.blockedTurns += r.blocked ? 1 : 0;
    out.outcome = r.outcome;
    if (r.outcome != Outcome::Going) return out;
    s = r.next;
    out.states.push_back(s);
  }
  return out;
}

}  // namespace sandtomb::solver
