#include "solver/solver.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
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
  static WideKey of(const std::uint64_t (&words)[2]) { return {words[0], words[1]}; }
  void storeInto(State& s) const {
    std::memcpy(static_cast<void*>(&s), &lo, 8);
    std::memcpy(reinterpret_cast<char*>(static_cast<void*>(&s)) + 8, &hi, 8);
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
  static NarrowKey of(const std::uint64_t (&words)[2]) { return {words[0]}; }
  // The second word of a narrow state is zero and stays so.
  void storeInto(State& s) const { std::memcpy(static_cast<void*>(&s), &lo, 8); }
  bool empty() const { return lo == ~0ull; }
  std::uint64_t hash() const { return lo * 0x9E3779B97F4A7C15ull; }
  bool operator==(const NarrowKey&) const = default;
};
static_assert(sizeof(State) == 16 && offsetof(State, mummy) == 4);

// Open-addressing set of states, keys stored inline so that a probe reads
// one cache line. All ones marks an empty slot: no state has an explorer
// cell of 255. Whether a key was new is data, not a branch: the search
// cannot guess it.
template <class Key>
class VisitedSet {
 public:
  VisitedSet() { resize(1 << 10); }

  // Starts fetching the slot where a key of hash `h` would go.
  void prefetch(std::uint64_t h) const { __builtin_prefetch(&keys_[h >> shift_]); }

  // Returns true when `k`, of hash `h`, was new. The caller keeps the set
  // at most half full (roomFor()), so the first slot mostly settles it.
  bool insert(const Key& k, std::uint64_t h) {
    std::size_t i = h >> shift_;
    Key at = keys_[i];
    if (!settles(at, k)) [[unlikely]] {
      do {
        i = (i + 1) & mask_;
        at = keys_[i];
      } while (!settles(at, k));
    }
    keys_[i] = k;
    return at.empty();
  }

  // Makes room for `more` keys beyond the `count` in `keys`, which are all
  // the keys the set holds: growing re-inserts them from there.
  template <class Node>
  void roomFor(const Node* nodes, std::size_t count, std::size_t more) {
    if ((count + more) * 4 <= size_) [[likely]]
      return;
    resize(size_ * 2);
    for (std::size_t j = 0; j < count; ++j) insert(nodes[j].key, nodes[j].key.hash());
  }

 private:
  // Whether a probe stops at `at`: `k` itself or an empty slot. Worked out
  // as a value and hidden from the optimiser, which would otherwise branch
  // on each half, and whether a state is new cannot be guessed.
  static bool settles(const Key& at, const Key& k) {
    unsigned stop = static_cast<unsigned>(at == k) | static_cast<unsigned>(at.empty());
    asm("" : "+r"(stop));
    return stop != 0;
  }
  void resize(std::size_t n) {
    keys_.reset(new Key[n]);  // left unset: filled just below
    std::memset(static_cast<void*>(keys_.get()), 0xFF, n * sizeof(Key));
    size_ = n;
    mask_ = n - 1;
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(n));
  }
  std::unique_ptr<Key[]> keys_;
  std::size_t size_ = 0;
  std::size_t mask_ = 0;
  unsigned shift_ = 64;  // slot of a hash: its top log2(size) bits
};

template <class Key>
struct Node {
  Key key;
  std::uint32_t parent;
  std::uint8_t move;
};

// The states found, in the order found: a node is written at the end
// whether or not it is new, and kept by moving the end past it.
template <class Key>
class NodeList {
 public:
  void reserveMore(std::size_t more) {
    if (size_ + more <= capacity_) [[likely]]
      return;
    // Nodes are plain bytes: realloc() can often grow them in place, or by
    // remapping pages, rather than copying.
    const std::size_t grown = std::max<std::size_t>(capacity_ * 2, 1 << 10);
    void* bigger = std::realloc(nodes_.get(), grown * sizeof(Node<Key>));
    if (bigger == nullptr) throw std::bad_alloc();
    (void)nodes_.release();
    nodes_.reset(static_cast<Node<Key>*>(bigger));
    capacity_ = grown;
  }
  // Needs room reserved.
  void pushIf(const Node<Key>& n, bool keep) {
    nodes_.get()[size_] = n;
    size_ += keep;
  }
  void truncate(std::size_t n) { size_ = std::min(size_, n); }
  const Node<Key>& operator[](std::size_t i) const { return nodes_.get()[i]; }
  const Node<Key>* data() const { return nodes_.get(); }
  std::size_t size() const { return size_; }

 private:
  struct Free {
    void operator()(Node<Key>* p) const { std::free(p); }
  };
  std::unique_ptr<Node<Key>, Free> nodes_;
  std::size_t size_ = 0, capacity_ = 0;
};

// A state's five moves, as the search reads them: all at once from the
// whole-turn tables (playTurns()), the search's own form.
class FiveAtOnce {
 public:
  explicit FiveAtOnce(const Board& b) : turns_(b) {}
  void operator()(const State& s, const std::uint64_t (&fallback)[2], Successors& out) {
    playTurns(turns_, s, fallback, out);
  }

 private:
  MummyTurns turns_;
};

// The same one move at a time (playTurn()): a few times slower, and a
// fraction of the code.
class OneByOne {
 public:
  explicit OneByOne(const Board& b) : b_(b) {}
  void operator()(const State& s, const std::uint64_t (&fallback)[2], Successors& out) const {
    out.won = 0;
    for (int mv = 0; mv < 5; ++mv) {
      const TurnResult r = playTurn(b_, s, static_cast<Move>(mv));
      if (r.outcome == Outcome::Going) {
        const State next = normalized(b_, r.next);
        std::memcpy(out.words[mv], &next, sizeof(State));
      } else {
        std::memcpy(out.words[mv], fallback, sizeof(State));
        if (r.outcome == Outcome::Won) out.won |= static_cast<std::uint8_t>(1u << mv);
      }
    }
  }

 private:
  const Board& b_;
};

template <class Key, class Expand>
Solution search(const Board& board, const State& from, const SolveOptions& options) {
  Solution out;
  NodeList<Key> nodes;
  VisitedSet<Key> visited;
  const Key start = Key::of(from);
  nodes.reserveMore(1);
  visited.insert(start, start.hash());
  nodes.pushIf({start, 0, 0}, true);
  Successors results;  // built once: the expansion writes what the search reads
  std::uint64_t startWords[2];  // in place of the moves that do not go on: always seen
  std::memcpy(startWords, &from, sizeof(State));
  Expand expand(board);
  State s;  // written a word at a time: a whole-state copy would wait on those stores
  // A state's successors go into the set while the next state's moves are
  // worked out: their slots were fetched during a whole expansion. A move
  // that does not go on comes back as the start, which is always there, so
  // that no branch depends on the outcome.
  struct Pending {
    Key next[5];
    std::uint64_t hashes[5];
    std::uint32_t parent;
  } found[2];  // the pending state's and the one being expanded, in turn
  int pending = -1;
  // Adds the pending successors; false when that passes the state limit.
  auto addPending = [&]() {
    if (pending < 0) return true;
    const Pending& p = found[pending];
    pending = -1;
    nodes.reserveMore(5);
    visited.roomFor(nodes.data(), nodes.size(), 5);
#pragma GCC unroll 5
    for (int mv = 0; mv < 5; ++mv)
      nodes.pushIf({p.next[mv], p.parent, static_cast<std::uint8_t>(mv)}, visited.insert(p.next[mv], p.hashes[mv]));
    if (nodes.size() <= options.maxStates) [[likely]]
      return true;
    nodes.truncate(options.maxStates);
    out.exhausted = false;
    out.seen = nodes.size();
    return false;
  };
  for (std::size_t head = 0;; ++head) {
    if (head == nodes.size()) {
      if (!addPending()) return out;
      if (head == nodes.size()) break;
    }
    ++out.expanded;
    nodes[head].key.storeInto(s);
    expand(s, startWords, results);
    Pending& f = found[head & 1];
    f.parent = static_cast<std::uint32_t>(head);
#pragma GCC unroll 5
    for (int mv = 0; mv < 5; ++mv) {
      f.next[mv] = Key::of(results.words[mv]);
      f.hashes[mv] = f.next[mv].hash();
      visited.prefetch(f.hashes[mv]);
    }
    if (results.won) [[unlikely]] {
      if (!addPending()) {
        --out.expanded;  // the limit came first: this state was never tried
        return out;
      }
      const int mv = std::countr_zero(results.won);  // the first winning move
      std::string letters(1, kMoveLetters[mv]);
      for (std::size_t at = head; at != 0; at = nodes[at].parent) letters += kMoveLetters[nodes[at].move];
      std::reverse(letters.begin(), letters.end());
      out.won = true;
      out.moves = std::move(letters);
      out.seen = nodes.size();
      return out;
    }
    if (!addPending()) {
      --out.expanded;
      return out;
    }
    pending = static_cast<int>(head & 1);
  }
  out.seen = nodes.size();
  return out;
}

}  // namespace

Solution solve(const Board& board, const SolveOptions& options) { return solveFrom(board, board.start, options); }

Solution solveFrom(const Board& board, const State& from, const SolveOptions& options) {
  const State s = normalized(board, from);
  return board.mummies <= 4 ? search<NarrowKey, FiveAtOnce>(board, s, options)
                            : search<WideKey, FiveAtOnce>(board, s, options);
}

Solution solveCompactly(const Board& board, const State& from, const SolveOptions& options) {
  const State s = normalized(board, from);
  return board.mummies <= 4 ? search<NarrowKey, OneByOne>(board, s, options)
                            : search<WideKey, OneByOne>(board, s, options);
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
