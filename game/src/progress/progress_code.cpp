// The code's bit stream, version 1, most significant bit first:
//   4 bits    the version
//   5 bits    each pyramid's progress, "LevelPassed1" to "LevelPassed10"
//   varint    the tips seen, "howToPlaySeen"
//   1 bit     for each of the 160 levels: it has records
//   for each level that has:
//     varint  its best turn count, 0 for none
//     1 bit   won in par, 1 bit won without hints
//     gamma   the hints asked there
//   zero bits to a whole byte, then the CRC-32 of the bytes before it.
// A varint is 7 bits a group, low groups first, each after a bit that says
// another follows; a gamma code is Elias' of the number plus one.
#include "game/progress/progress_code.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <vector>

#include "game/common/build_index.h"
#include "game/menu/how_to_play.h"
#include "game/progress/progress_keys.h"
#include "game/progress/records.h"

namespace sandtomb::progress {

namespace {

constexpr unsigned kVersion = 1;
// A letter's position is its 5-bit value. I, L, O and U are left out; fromLetters reads the first
// three as the digits they resemble.
constexpr std::string_view kLetters = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// Larger numbers than these are no record of this game.
constexpr std::uint32_t kMostTurns = 1'000'000, kMostHints = 1'000'000;

// The common reflected CRC-32, worked bit by bit without a table.
std::uint32_t crc32(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) {
    c ^= b;
    // 0 - (c & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is mixed
    // in without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

class BitWriter {
 public:
  void bits(std::uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) bit((v >> i) & 1u);
  }
  void bit(unsigned b) {
    // A new zero byte opens at every eighth bit, so the last byte is already padded with zeros
    // when take() is called.
    if (used_ % 8 == 0) bytes_.push_back(0);
    if (b) bytes_.back() |= static_cast<std::uint8_t>(0x80u >> (used_ % 8));
    ++used_;
  }
  // 300 goes out as 0101100 (44) and a 1, then 0000010 (2) and a 0. Zero still takes one group, 8
  // bits.
  void varint(std::uint32_t v) {
    do {
      bits(v & 0x7Fu, 7);
      v >>= 7;
      bit(v != 0);
    } while (v != 0);
  }
  void gamma(std::uint32_t v) {
    // Widened to 64 bits so that adding one to the largest 32-bit value does not wrap to 0, which
    // has no gamma code. For v = 4, n is 101 in binary: two zeros go first, then 101. For v = 0 a
    // single 1 is written.
    const std::uint64_t n = std::uint64_t{v} + 1;
    int width = 0;
    while (n >> (width + 1)) ++width;
    bits(0, width);
    for (int i = width; i >= 0; --i) bit(static_cast<unsigned>(n >> i) & 1u);
  }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t used_ = 0;
};

// Reads back what BitWriter wrote. Reading past the end yields zeros and clears ok_, which stays
// cleared, so a caller may read a whole run of fields and ask ok() once afterwards. The byte
// vector is held by reference and must outlive the reader.
class BitReader {
 public:
  explicit BitReader(const std::vector<std::uint8_t>& bytes, std::size_t size) : bytes_(bytes), size_(size) {}
  bool ok() const { return ok_; }
  unsigned bit() {
    if (at_ >= size_ * 8) {
      ok_ = false;
      return 0;
    }
    const unsigned b = (bytes_[at_ / 8] >> (7 - at_ % 8)) & 1u;
    ++at_;
    return b;
  }
  std::uint32_t bits(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 1 | bit();
    return v;
  }
  std::uint32_t varint() {
    std::uint64_t v = 0;
    for (int shift = 0; ok_; shift += 7) {
      v |= std::uint64_t{bits(7)} << shift;
      if (!bit()) break;
      // The group at shift 28 is the fifth and last that a 32-bit value can need; a bit announcing
      // a sixth is an error.
      if (shift >= 28) ok_ = false;
    }
    // Five groups carry 35 bits, so the top three must be zero.
    if (v > 0xFFFFFFFFu) ok_ = false;
    return static_cast<std::uint32_t>(v);
  }
  std::uint32_t gamma() {
    int width = 0;
    while (ok_ && !bit()) ++width;
    // Beyond 31 leading zeros the number would not fit in 32 bits. Clearing ok_ also skips the
    // loop below, and the result is then 0.
    if (width > 31) ok_ = false;
    std::uint64_t n = 1;
    for (int i = 0; i < width && ok_; ++i) n = n << 1 | bit();
    return static_cast<std::uint32_t>(n - 1);
  }
  // What is left is padding to a whole byte, all zeros.
  bool atPadding() {
    // A whole byte or more left over means the stream holds more than its fields.
    if (size_ * 8 - at_ >= 8) return false;
    while (at_ < size_ * 8)
      if (bit()) return false;
    return true;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// The code's own picture of the saved data.
struct Picture {
  std::array<int, kPyramidCount> progress{};
  std::uint32_t tips = 0;
  std::array<LevelRecord, kPyramidCount * kLevelsPerPyramid> levels{};
};

LevelRecord& recordOf(Picture& p, int pyramid, int place) {
  // Pyramids and places both count from 1. With 16 levels to a pyramid, pyramid 2, place 3 is
  // index 16 + 2 = 18.
  return p.levels[static_cast<std::size_t>((pyramid - 1) * kLevelsPerPyramid + place - 1)];
}

bool hasRecords(const LevelRecord& r) { return r.bestTurns || r.wonInPar || r.wonWithoutHints || r.hintsUsed > 0; }

// Brings stored values into the ranges decode accepts, so that an odd value in the settings cannot
// produce a code the game would refuse.
Picture pictureOf(const engine::SettingsStore& s) {
  Picture p;
  for (int pyramid = 1; pyramid <= kPyramidCount; ++pyramid) {
    p.progress[static_cast<std::size_t>(pyramid - 1)] = std::clamp(s.getInt(levelPassedKey(pyramid), 0), 0, kLevelsPerPyramid);
    for (int place = 1; place <= kLevelsPerPyramid; ++place) {
      LevelRecord r = levelRecord(s, pyramid, place);
      // A negative count turns into a huge unsigned one here, so it is dropped as well.
      if (r.bestTurns && static_cast<std::uint32_t>(*r.bestTurns) > kMostTurns) r.bestTurns.reset();
      r.hintsUsed = std::min<int>(r.hintsUsed, kMostHints);
      recordOf(p, pyramid, place) = r;
    }
  }
  p.tips = static_cast<std::uint32_t>(std::max(0, s.getInt(kHowToPlaySeenKey, 0)));
  return p;
}

std::vector<std::uint8_t> encode(const Picture& p) {
  BitWriter w;
  w.bits(kVersion, 4);
  for (int v : p.progress) w.bits(static_cast<std::uint32_t>(v), 5);
  w.varint(p.tips);
  // All the presence bits come before the first record; decode relies on the same order.
  for (const LevelRecord& r : p.levels) w.bit(hasRecords(r));
  for (const LevelRecord& r : p.levels) {
    if (!hasRecords(r)) continue;
    w.varint(static_cast<std::uint32_t>(r.bestTurns.value_or(0)));
    w.bit(r.wonInPar);
    w.bit(r.wonWithoutHints);
    w.gamma(static_cast<std::uint32_t>(r.hintsUsed));
  }
  std::vector<std::uint8_t> bytes = w.take();
  const std::uint32_t crc = crc32(bytes);
  // The checksum goes highest byte first, the order in which decode puts it together again.
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(crc >> shift));
  return bytes;
}

// The problem with the stream, or "" with `p` filled in.
std::string decode(const std::vector<std::uint8_t>& bytes, Picture& p) {
  constexpr const char* kDamaged = "This code fails its check: a letter may be wrong or missing.";
  // Four bytes of checksum and at least one of content.
  if (bytes.size() < 5) return "This code is too short to be a progress code.";
  const std::size_t size = bytes.size() - 4;
  const std::vector<std::uint8_t> body(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
  std::uint32_t crc = 0;
  for (std::size_t i = size; i < bytes.size(); ++i) crc = crc << 8 | bytes[i];
  // The checksum is compared before any field is read, so a mistyped letter is reported as damage
  // and not as another version. On a later failure p may be partly filled, and the caller must
  // discard it.
  if (crc32(body) != crc) return kDamaged;
  BitReader r(body, size);
  const std::uint32_t version = r.bits(4);
  if (version != kVersion) return "This code comes from another version of the game, which this one cannot read.";
  for (int& v : p.progress) v = static_cast<int>(r.bits(5));
  p.tips = r.varint();
  std::vector<std::size_t> recorded;
  for (std::size_t i = 0; i < p.levels.size(); ++i)
    if (r.bit()) recorded.push_back(i);
  for (std::size_t i : recorded) {
    LevelRecord& rec = p.levels[i];
    const std::uint32_t best = r.varint();
    if (best > kMostTurns) return kDamaged;
    if (best > 0) rec.bestTurns = static_cast<int>(best);
    rec.wonInPar = r.bit();
    rec.wonWithoutHints = r.bit();
    const std::uint32_t hints = r.gamma();
    if (hints > kMostHints) return kDamaged;
    rec.hintsUsed = static_cast<int>(hints);
  }
  // Five bits can hold up to 31, but a pyramid's progress ends at 16. ok() is asked only here,
  // since reads past the end merely gave zeros until now.
  if (!r.ok() || !r.atPadding() || std::any_of(p.progress.begin(), p.progress.end(), [](int v) { return v > kLevelsPerPyramid; }))
    return kDamaged;
  return {};
}

// Regroups bytes into 5-bit letters, high bits first. The byte 0xFF gives 11111, Z, and leaves
// 111, which is filled up with zeros to 11100, W. Bits already used drift off the top of the
// buffer; at most 12 are waiting at once.
std::string toLetters(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  std::uint32_t buffer = 0;
  int held = 0;
  for (std::uint8_t b : bytes) {
    buffer = buffer << 8 | b;
    held += 8;
    while (held >= 5) {
      held -= 5;
      out += kLetters[(buffer >> held) & 31u];
    }
  }
  if (held > 0) out += kLetters[(buffer << (5 - held)) & 31u];
  return out;
}

// The bytes of the letters, or "" in `problem` naming a letter that is none
// of the code's.
std::vector<std::uint8_t> fromLetters(std::string_view code, std::string& problem) {
  std::vector<std::uint8_t> out;
  std::uint32_t buffer = 0;
  int held = 0;
  for (char raw : code) {
    // Spaces, line breaks and hyphens may stand anywhere, so a code can be pasted in groups.
    if (std::isspace(static_cast<unsigned char>(raw)) || raw == '-') continue;
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    const std::size_t v = kLetters.find(c);
    if (v == std::string_view::npos) {
      problem = std::string("This is not a progress code: '") + raw + "' is none of its letters.";
      return {};
    }
    buffer = buffer << 5 | static_cast<std::uint32_t>(v);
    held += 5;
    // One letter brings 5 bits to at most 7 waiting, so no more than one byte is ever complete.
    // For ZW the ten bits give 0xFF and two zeros over.
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<std::uint8_t>(buffer >> held));
    }
  }
  // Left over: fewer than a byte's bits, all zeros in a code this game wrote.
  if (held >= 5 || (buffer & ((1u << held) - 1)) != 0) {
    // Five or more bits over would mean a whole letter that adds no byte, which toLetters does not
    // write.
    problem = "This code fails its check: a letter may be wrong or missing.";
    return {};
  }
  if (out.empty()) problem = "There is no code to take in.";
  return out;
}


// Sets bits and clears none. With 0101 stored, adding 0100 writes nothing and counts nothing;
// adding 0010 stores 0111 and counts one changed key, however many bits are new.
void addBits(engine::SettingsStore& s, const std::string& key, unsigned bits, int& changed) {
  const unsigned had = static_cast<unsigned>(s.getInt(key, 0));
  if ((had | bits) == had) return;
  s.setInt(key, static_cast<int>(had | bits));
  ++changed;
}

}  // namespace

std::string progressCode(const engine::SettingsStore& s) { return toLetters(encode(pictureOf(s))); }

// Merges a code into the saved progress, keeping the better value for each key, so an older code
// takes nothing away. Nothing is written until the whole code has been read and checked; on a
// problem the store stays as it was and ok is not set.
CodeImport importProgressCode(engine::SettingsStore& s, std::string_view code) {
  CodeImport out;
  const std::vector<std::uint8_t> bytes = fromLetters(code, out.problem);
  if (!out.problem.empty()) return out;
  Picture p;
  out.problem = decode(bytes, p);
  if (!out.problem.empty()) return out;
  out.ok = true;
  for (int pyramid = 1; pyramid <= kPyramidCount; ++pyramid) {
    if (const int v = p.progress[static_cast<std::size_t>(pyramid - 1)]; v > s.getInt(levelPassedKey(pyramid), 0)) {
      s.setInt(levelPassedKey(pyramid), v);
      ++out.keysChanged;
    }
    unsigned inPar = 0, withoutHints = 0;
    for (int place = 1; place <= kLevelsPerPyramid; ++place) {
      const LevelRecord& r = recordOf(p, pyramid, place);
      const LevelRecord had = levelRecord(s, pyramid, place);
      // Fewer turns are better, and a first record beats having none.
      if (r.bestTurns && (!had.bestTurns || *r.bestTurns < *had.bestTurns)) {
        s.setInt(bestTurnsKey(pyramid, place), *r.bestTurns);
        ++out.keysChanged;
      }
      if (r.hintsUsed > had.hintsUsed) {
        s.setInt(hintsUsedKey(pyramid, place), r.hintsUsed);
        ++out.keysChanged;
      }
      // Place 3 sets bit 2, value 4. The pyramid's bits are gathered first and stored in one write
      // after the loop.
      inPar |= r.wonInPar ? 1u << (place - 1) : 0;
      withoutHints |= r.wonWithoutHints ? 1u << (place - 1) : 0;
    }
    if (inPar) addBits(s, wonInParKey(pyramid), inPar, out.keysChanged);
    if (withoutHints) addBits(s, wonWithoutHintsKey(pyramid), withoutHints, out.keysChanged);
  }
  // The tips seen are bit flags too, so both sets are joined rather than the larger number kept.
  if (p.tips) addBits(s, kHowToPlaySeenKey, p.tips, out.keysChanged);
  return out;
}

}  // namespace sandtomb::progress
