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

// Open-addressing set of node indices (0 marks an empty slot).
class VisitedSet {
 public:
  explicit VisitedSet(std::vector<Node>& nodes) : nodes_(nodes) { slots_.assign(1 << 12, 0); }

  // Returns true when `s` was new; the caller then appends its node.
  bool insert(const State& s) {
    if ((nodes_.size() + 1) * 2 > slots_.size()) grow();
    std::size_t i = hashState(s) & (slots_.size() - 1);
    while (slots_[i] != 0) {
      if (nodes_[slots_[i] - 1].state == s) return false;
      i = (i + 1) & (slots_.size() - 1);
    }
    slots_[i] = static_cast<std::uint32_t>(nodes_.size() + 1);
    return true;
  }

 private:
  void grow() {
    std::vector<std::uint32_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    for (std::uint32_t v : old) {
      if (v == 0) continue;
      std::size_t i = hashState(nodes_[v - 1].state) & (slots_.size() - 1);
      while (slots_[i] != 0) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = v;
    }
  }
  std::vector<Node>& nodes_;
  std::vector<std::uint32_t> slots_;
};

}  // namespace

Solution solve(const Board& board, const SolveOptions& options) {
  Solution out;
  std::vector<Node> nodes;
  nodes.reserve(1 << 12);
  VisitedSet visited(nodes);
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
