#include "solver/solver.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>

namespace sandtomb::solver {
namespace {

// A state as the words it is stored in: hashing, comparing and copying them
// as words keeps every load the size of the stores before it. With at most
// four mummies the whole state lies in the first word (the second is zero),
// and the search keeps only that.
struct WideKey {
  std::uint64_t lo, hi;
  static WideKey of(const State& s) {
    WideKey k;
    std::memcpy(&k.lo, &s, 8);
    std::memcpy(&k.hi, reinterpret_cast<const char*>(&s) + 8, 8);
    return k;
  }
  State state() const {
    State s;
    std::memcpy(static_cast<void*>(&s), &lo, 8);
    std::memcpy(reinterpret_cast<char*>(static_cast<void*>(&s)) + 8, &hi, 8);
    return s;
  }
  bool empty() const { return lo == ~0ull; }
  // The set takes the high bits, which a multiply mixes from every bit.
  std::uint64_t hash() const { return (lo ^ hi * 0xC2B2AE3D27D4EB4Full) * 0x9E3779B97F4A7C15ull; }
  bool operator==(const WideKey&) const = default;
};

struct NarrowKey {
  std::uint64_t lo;
  static NarrowKey of(const State& s) {
    NarrowKey k;
    std::memcpy(&k.lo, &s, 8);
    return k;
  }
  State state() const {
    State s;
    std::memcpy(static_cast<void*>(&s), &lo, 8);
    return s;
  }
  bool empty() const { return lo == ~0ull; }
  std::uint64_t hash() const { return lo * 0x9E3779B97F4A7C15ull; }
  bool operator==(const NarrowKey&) const = default;
};
static_assert(sizeof(State) == 16 && offsetof(State, mummy) == 4);

// Open-addressing set of states, keys stored inline so that a probe reads
// one cache line. All ones marks an empty slot: no state has an explorer
// cell of 255.
template <class Key>
class VisitedSet {
 public:
  VisitedSet() { resize(1 << 10); }

  // Starts fetching the slot where a key of hash `h` would go.
  void prefetch(std::uint64_t h) const { __builtin_prefetch(&keys_[h >> shift_]); }

  // Returns true when `k`, of hash `h`, was new.
  bool insert(const Key& k, std::uint64_t h) {
    if ((count_ + 1) * 2 > size_) grow();
    std::size_t i = h >> shift_;
    while (!keys_[i].empty()) {
      if (keys_[i] == k) return false;
      i = (i + 1) & mask_;
    }
    keys_[i] = k;
    ++count_;
    return true;
  }

 private:
  void resize(std::size_t n) {
    keys_ = std::make_unique_for_overwrite<Key[]>(n);
    std::memset(static_cast<void*>(keys_.get()), 0xFF, n * sizeof(Key));
    size_ = n;
    mask_ = n - 1;
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(n));
  }
  void grow() {
    std::unique_ptr<Key[]> old = std::move(keys_);
    const std::size_t oldSize = size_;
    resize(oldSize * 2);
    for (std::size_t j = 0; j < oldSize; ++j) {
      const Key& k = old[j];
      if (k.empty()) continue;
      std::size_t i = k.hash() >> shift_;
      while (!keys_[i].empty()) i = (i + 1) & mask_;
      keys_[i] = k;
    }
  }
  std::unique_ptr<Key[]> keys_;
  std::size_t size_ = 0;
  std::size_t mask_ = 0;
  unsigned shift_ = 64;  // slot of a hash: its top log2(size) bits
  std::size_t count_ = 0;
};

template <class Key>
struct Node {
  Key key;
  std::uint32_t parent;
  std::uint8_t move;
};

template <class Key>
Solution search(const Board& board, const SolveOptions& options) {
  Solution out;
  std::vector<Node<Key>> nodes;
  nodes.reserve(1 << 10);
  VisitedSet<Key> visited;
  visited.insert(Key::of(board.start), Key::of(board.start).hash());
  nodes.push_back({Key::of(board.start), 0, 0});
  TurnResult results[5];  // built once: playTurns() writes what the search reads
  for (std::size_t head = 0; head < nodes.size(); ++head) {
    ++out.expanded;
    const State s = nodes[head].key.state();
    // All five moves first, then the visited set: the slots of the new
    // states are fetched while the others are still being computed.
    // Successors are gathered without branching on the outcome, which the
    // processor cannot guess.
    Key next[5];
    std::uint64_t hashes[5];
    int moves[5], going = 0;
    playTurns(board, s, results);
    for (int mv = 0; mv < 5; ++mv) {
      const TurnResult& r = results[mv];
      if (r.outcome == Outcome::Won) [[unlikely]] {
        std::string letters(1, kMoveLetters[mv]);
        for (std::size_t at = head; at != 0; at = nodes[at].parent) letters += kMoveLetters[nodes[at].move];
        std::reverse(letters.begin(), letters.end());
        out.won = true;
        out.moves = std::move(letters);
        out.seen = nodes.size();
        return out;
      }
      next[going] = Key::of(r.next);
      hashes[going] = next[going].hash();
      visited.prefetch(hashes[going]);
      moves[going] = mv;
      going += r.outcome == Outcome::Going;
    }
    for (int k = 0; k < going; ++k) {
      if (!visited.insert(next[k], hashes[k])) continue;
      if (nodes.size() >= options.maxStates) {
        out.exhausted = false;
        out.seen = nodes.size();
        return out;
      }
      nodes.push_back({next[k], static_cast<std::uint32_t>(head), static_cast<std::uint8_t>(moves[k])});
    }
  }
  out.seen = nodes.size();
  return out;
}

}  // namespace

Solution solve(const Board& board, const SolveOptions& options) {
  return board.mummies <= 4 ? search<NarrowKey>(board, options) : search<WideKey>(board, options);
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
