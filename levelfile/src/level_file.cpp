/*
 * Turns level file text into a LevelDesc and back. Reading runs in three steps over shared state:
 * the text is cut into checked lines, `key: value` headers are taken up to the first line without
 * a colon, and what follows is read as a square drawing of 2n + 1 characters a side. The first
 * problem ends the read and becomes the message. In the drawing, two odd indices mean a cell, one
 * odd index a wall slot, none a corner; row 0 is at the top and column 0 at the right. The writer
 * inverts this mapping, so both must change together.
 */
#include "levelfile/level_file.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "levelfile/text_file.h"

namespace sandtomb {
namespace {

// Also the limit handed to readTextFile, which stops one byte past it; that extra byte is how
// split() notices an oversized file.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// A view into the parsed text, not a copy: the text must outlive every Line.
struct Line {
  std::string_view text;  // without the line break (and a trailing '\r')
  int number = 0;         // 1-based
};

bool isBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t') return false;
  return true;
}

// The result still points into the buffer of `s`; headers() relies on that to turn a trimmed key
// or value back into a byte offset.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Column (1-based, in characters) of byte offset `off` in a line that is
// known to be valid UTF-8.
int columnOf(std::string_view line, std::size_t off) {
  int col = 1;
  // Continuation bytes (10xxxxxx) add nothing: in "é:" the colon is at byte 2 but column 2. An
  // offset past the end gives the column just after the last character, which is how a missing
  // character is pointed at.
  for (std::size_t i = 0; i < off && i < line.size(); ++i)
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++col;
  return col;
}

// Length of the UTF-8 sequence starting at s[i], or 0 when it is malformed.
std::size_t utf8Length(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t len;
  std::uint32_t cp;
  if (b < 0x80) return 1;
  // Lead bytes C0 and C1 could only start overlong forms, and F5 and up would lie beyond U+10FFFF,
  // so both fall through to 0.
  if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; }
  else if (b >= 0xE0 && b <= 0xEF) { len = 3; cp = b & 0x0F; }
  else if (b >= 0xF0 && b <= 0xF4) { len = 4; cp = b & 0x07; }
  else return 0;
  // A sequence cut off by the end of the line is malformed; this check also keeps the loop below
  // inside `s`.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (c & 0x3F);
  }
  // Rejects what has the right shape but a wrong value: overlong forms (E0 80 80 gives 0),
  // surrogates (ED A0 80 gives 0xD800) and values above U+10FFFF.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

// The board size whose drawing width (2n + 1) is nearest to `width`.
int nearestBoard(std::size_t width) {
  int best = 8;
  // `<=` sends a tie to the larger board: width 19 is 2 away from both 17 and 21 and gives 10.
  for (int n : {10, 12})
    if (std::abs(static_cast<int>(width) - (2 * n + 1)) <= std::abs(static_cast<int>(width) - (2 * best + 1))) best = n;
  return best;
}

// Serves a single run(): the steps use up text_, lines_ and next_, and each depends on what the
// one before left there.
class Parser {
 public:
  Parser(std::string_view text, const std::string& file) : text_(text), file_(file) {}

  LevelLoad run() {
    LevelLoad out;
    LevelDesc level;
    level.file = file_;
    // The && chain stops at the first failing step, so error_ holds that step's message. The level
    // is moved out only on full success; a half-filled one never reaches the caller.
    if (split() && headers(level) && drawing(level)) out.level = std::move(level);
    else out.error = error_;
    return out;
  }

 private:
  // The result is false in every case, so a caller can report and leave with one `return
  // fail(...)`.
  bool fail(int line, int col, const std::string& what) {
    error_ = file_ + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + what;
    return false;
  }
  // `off` is a byte offset; the bytes before it must already be known as valid UTF-8 for the
  // column to be right.
  bool failAt(const Line& l, std::size_t off, const std::string& what) {
    return fail(l.number, columnOf(l.text, off), what);
  }

  // Splits into lines and rejects bytes that are no text.
  bool split() {
    if (text_.size() > kMaxFileBytes) return fail(1, 1, "the file is larger than 1 MiB");
    // Editors that mark UTF-8 with a byte order mark: skipped, and columns
    // count from after it.
    if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
    std::size_t start = 0;
    int number = 1;
    while (start <= text_.size()) {
      std::size_t end = text_.find('\n', start);
      if (end == std::string_view::npos) end = text_.size();
      std::string_view t = text_.substr(start, end - start);
      // Accepts CRLF files. Only one '\r' before the break is dropped; any other is refused below
      // as a control character.
      if (!t.empty() && t.back() == '\r') t.remove_suffix(1);
      Line l{t, number};
      for (std::size_t i = 0; i < t.size();) {
        const auto b = static_cast<unsigned char>(t[i]);
        // Tabs pass here because headers may hold them; drawing() refuses them within the board.
        if (b == '\t') { ++i; continue; }
        if (b < 0x20 || b == 0x7F) return failAt(l, i, "control character in the file");
        const std::size_t len = utf8Length(t, i);
        if (len == 0) return failAt(l, i, "the file is not valid UTF-8 text");
        i += len;
      }
      // The remainder after the last line break counts as a line only if it holds something, so
      // "a\n" is one line, not two.
      if (end == text_.size()) {
        if (!t.empty()) lines_.push_back(l);
        break;
      }
      lines_.push_back(l);
      start = end + 1;
      ++number;
    }
    return true;
  }

  // Leaves next_ on the first line of the drawing, or at lines_.size() when there is none, which
  // drawing() then reports.
  bool headers(LevelDesc& level) {
    bool seenTitle = false, seenPar = false, seenCoffin = false;
    for (; next_ < lines_.size(); ++next_) {
      const Line& l = lines_[next_];
      const std::string_view t = trim(l.text);
      if (t.empty() || t.front() == '#') continue;
      const std::size_t colon = l.text.find(':');
      if (colon == std::string_view::npos) return true;  // the drawing starts here
      std::string_view body = l.text;
      if (const std::size_t hash = body.find('#'); hash != std::string_view::npos)
        body = body.substr(0, hash);
      // The only colon stands inside a comment, so this is no header; a drawing line cannot carry
      // a comment either.
      if (colon >= body.size())
        return failAt(l, 0, "expected 'key: value' or the board drawing");
      const std::string_view key = trim(body.substr(0, colon));
      // `key` is a view into l.text, so the pointer difference is its byte offset in the line.
      const std::size_t keyOff = static_cast<std::size_t>(key.data() - l.text.data());
      const std::string_view rawValue = body.substr(colon + 1);
      const std::string_view value = trim(rawValue);
      // With no value to point at, the message points just after the colon.
      const std::size_t valueOff =
          value.empty() ? colon + 1 : static_cast<std::size_t>(value.data() - l.text.data());
      if (key.empty()) return failAt(l, colon, "missing key before ':'");
      if (key == "title") {
        if (seenTitle) return failAt(l, keyOff, "repeated key 'title'");
        seenTitle = true;
        if (value.empty()) return failAt(l, valueOff, "empty title");
        level.title = std::string(value);
      } else if (key == "par") {
        if (seenPar) return failAt(l, keyOff, "repeated key 'par'");
        seenPar = true;
        // The six-character cap keeps `par` within 999999, so the sum below cannot overflow.
        // Leading zeros count: "0000001" is refused.
        if (value.empty() || value.size() > 6)
          return failAt(l, valueOff, "par must be a whole number from 1 to 999999");
        int par = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
          if (value[i] < '0' || value[i] > '9')
            return failAt(l, valueOff + i, "par must be a whole number from 1 to 999999");
          par = par * 10 + (value[i] - '0');
        }
        // Catches "0" and "000", which pass the digit check.
        if (par < 1) return failAt(l, valueOff, "par must be a whole number from 1 to 999999");
        level.par = par;
      } else if (key == "coffin") {
        if (seenCoffin) return failAt(l, keyOff, "repeated key 'coffin'");
        seenCoffin = true;
        if (value == "yes") level.coffin = true;
        else if (value == "no") level.coffin = false;
        else return failAt(l, valueOff, "coffin must be 'yes' or 'no'");
      } else {
        return failAt(l, keyOff, "unknown key '" + std::string(key) + "'");
      }
    }
    return true;
  }

  bool drawing(LevelDesc& level) {
    if (next_ >= lines_.size()) {
      const int after = lines_.empty() ? 1 : lines_.back().number + 1;
      return fail(after, 1, "the file has no board drawing");
    }
    const Line& top = lines_[next_];
    std::string_view topText = top.text;
    while (!topText.empty() && topText.back() == ' ') topText.remove_suffix(1);
    // Always found: headers() stops only on a line that holds something besides spaces and tabs.
    // Leading spaces stay and count towards the width, because the top left corner may be drawn as
    // a space.
    const std::size_t firstChar = topText.find_first_not_of(' ');
    // A line without ':' that does not start like a board's top border.
    if (topText[firstChar] != '+' && topText[firstChar] != '-')
      return failAt(top, firstChar, "expected 'key: value' or the board drawing");
    // The top line is the border alone: corners, walls and at most the exit.
    if (const std::size_t bad = topText.find_first_not_of("+-X "); bad != std::string_view::npos)
      return failAt(top, bad, std::string("expected '+', '-' or 'X' in the drawing's top line, found '") +
                                  topText[bad] + "'");
    const std::size_t w = topText.size();
    const int n = nearestBoard(w);
    if (w != static_cast<std::size_t>(2 * n + 1)) {
      // Point at the first character too many, or where one is missing.
      const std::size_t at = std::min(w, static_cast<std::size_t>(2 * n + 1));
      return failAt(top, at,
                    "the drawing's top line is " + std::to_string(w) +
                        " characters wide; boards of 8, 10 or 12 cells are drawn 17, 21 or 25 wide");
    }
    const int size = 2 * n + 1;
    if (next_ + static_cast<std::size_t>(size) > lines_.size()) {
      const int after = lines_.back().number + 1;
      return fail(after, 1,
                  "the drawing ends after " + std::to_string(lines_.size() - next_) +
                      " lines; a board of " + std::to_string(n) + " cells needs " + std::to_string(size));
    }
    // Only blank lines may follow the board; even a '#' comment is refused here.
    for (std::size_t k = next_ + static_cast<std::size_t>(size); k < lines_.size(); ++k)
      if (!isBlank(lines_[k].text)) return failAt(lines_[k], 0, "unexpected text after the board drawing");

    level.size = n;
    // One byte a cell, at row * n + col, with a bit for each walled side.
    level.walls.assign(static_cast<std::size_t>(n * n), 0);
    auto wallOn = [&](int col, int row, std::uint8_t bit) {
      level.walls[static_cast<std::size_t>(row * n + col)] |= bit;
    };
    bool haveExplorer = false, haveExit = false;
    // The gate may be drawn below the key plate, so the check for a missing gate waits until the
    // whole board is read, and this remembers where to point.
    const Line* firstKey = nullptr;
    std::size_t firstKeyOff = 0;

    for (int i = 0; i < size; ++i) {
      const Line& l = lines_[next_ + static_cast<std::size_t>(i)];
      // Checks the whole line first. Once it passes, every character is one byte, so the byte
      // offset equals the drawing position and the loop below can index directly.
      for (std::size_t j = 0; j < l.text.size(); ++j) {
        const char c = l.text[j];
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\t' ||
            (j >= static_cast<std::size_t>(size) && c != ' '))
          return failAt(l, j, j >= static_cast<std::size_t>(size)
                                  ? "text past the right edge of the drawing"
                                  : std::string("character not allowed in the drawing"));
      }
      for (int j = 0; j < size; ++j) {
        const std::size_t uj = static_cast<std::size_t>(j);
        // A line may end early, as when trailing spaces were stripped: the missing part reads as
        // spaces. On a cell line that still fails at the right border, as a gap in the outer wall.
        const char c = uj < l.text.size() ? l.text[uj] : ' ';
        auto bad = [&](const std::string& what) { return failAt(l, uj, what); };
        const bool evenLine = i % 2 == 0, evenChar = j % 2 == 0;
        if (evenLine && evenChar) {
          if (c != '+' && c != ' ') return bad(std::string("expected a corner '+' here, found '") + c + "'");
          continue;
        }
        if (evenLine || evenChar) {
          // A slot between two cells (or on the outer border).
          const bool border = evenLine ? (i == 0 || i == size - 1) : (j == 0 || j == size - 1);
          const char wallChar = evenLine ? '-' : '|';
          if (c != wallChar && c != ' ' && c != 'G' && c != 'g' && c != 'X')
            return bad(std::string("expected '") + wallChar + "', ' ', 'G', 'g' or 'X' in a wall slot, found '" + c + "'");
          if (border && c == ' ') return bad("gap in the outer wall (only the exit 'X' may open it)");
          if (border && (c == 'G' || c == 'g')) return bad("a gate must stand between two cells, not on the outer wall");
          if (!border && c == 'X') return bad("the exit 'X' must be on the outer wall");
          if (c == ' ') continue;
          GridPos a, b;  // the two cells of the slot (b may be off the board)
          Dir aSide;
          if (evenLine) {
            // Columns run right to left. With n = 8, slot i = 4, j = 3 gives col 6, a = (6, 1) and
            // b = (6, 2): the top side of row 2 is the Up side of row 1, since Up raises the row.
            const int col = n - 1 - (j - 1) / 2;
            a = {col, i / 2 - 1};  // above in the drawing: the lower row
            b = {col, i / 2};
            aSide = Dir::Up;
          } else {
            const int row = (i - 1) / 2;
            // With n = 8, slot i = 5, j = 4 gives row 2, a in column 5 and b in column 6; Right
            // raises the column in this view of the board.
            a = {n - 1 - j / 2, row};  // right in the drawing: the lower column
            b = {n - j / 2, row};
            aSide = Dir::Right;
          }
          // On the outer border one of the two cells is off the board: for n = 8, i = 0 puts a in
          // row -1 and i = 16 puts b in row 8.
          const bool aOn = a.row >= 0 && a.col >= 0 && a.row < n && a.col < n;
          const bool bOn = b.row >= 0 && b.col >= 0 && b.row < n && b.col < n;
          if (c == 'X') {
            if (haveExit) return bad("a second exit 'X'; a level has exactly one");
            haveExit = true;
            // The exit is stored from the cell inside the board: in the top line a is off, so it
            // becomes b with side Down. No wall bit is set, which leaves the slot open.
            level.exit = aOn ? ExitDesc{a, aSide} : ExitDesc{b, opposite(aSide)};
            continue;
          }
          if (c == 'G' || c == 'g') {
            if (level.gate) return bad("a second gate; a level has at most one");
            level.gate = GateDesc{a, aSide, c == 'G'};
            // An open gate leaves no wall. A closed one goes on to the lines below, so `walls`
            // shows the board as it stands at the start.
            if (c == 'g') continue;
          }
          // A wall is stored on both cells it parts, so either one alone answers whether the way
          // is blocked.
          if (aOn) wallOn(a.col, a.row, wallBitOf(aSide));
          if (bOn) wallOn(b.col, b.row, wallBitOf(opposite(aSide)));
          continue;
        }
        // A cell.
        const GridPos p{n - 1 - (j - 1) / 2, (i - 1) / 2};
        switch (c) {
          case '.': case ' ': break;
          case 'E':
            if (haveExplorer) return bad("a second explorer 'E'; a level has exactly one");
            haveExplorer = true;
            level.explorer = p;
            break;
          case '1': case '2': case '3': case '4':
            level.mummies.push_back({c - '0', p});
            break;
          case 'T': level.traps.push_back(p); break;
          case 'K':
            // The pointer stays valid because lines_ no longer changes after split().
            if (!firstKey) { firstKey = &l; firstKeyOff = uj; }
            level.keys.push_back(p);
            break;
          case '$': level.treasures.push_back(p); break;
          default:
            return bad(std::string("expected '.', 'E', '1'-'4', 'T', 'K' or '$' in a cell, found '") + c + "'");
        }
      }
    }
    // Something missing has no place of its own, so the message names the drawing's top line.
    if (!haveExplorer) return fail(top.number, 1, "no explorer 'E' in the drawing");
    if (!haveExit) return fail(top.number, 1, "no exit 'X' in the outer wall");
    if (firstKey && !level.gate) return failAt(*firstKey, firstKeyOff, "a key plate 'K' needs a gate ('G' or 'g')");
    return true;
  }

  std::string_view text_;
  const std::string& file_;
  std::string error_;
  std::vector<Line> lines_;
  std::size_t next_ = 0;
};

}  // namespace

// Positions are 1-based bytes, not the character columns of the parser's messages. A tab counts as
// a control character here.
std::string titleProblem(std::string_view title) {
  for (std::size_t i = 0; i < title.size();) {
    const auto b = static_cast<unsigned char>(title[i]);
    if (b < 0x20 || b == 0x7F) return "holds a control character (byte " + std::to_string(i + 1) + ")";
    if (b == '#') return "holds '#', which would start a comment";
    const std::size_t len = utf8Length(title, i);
    if (len == 0) return "is not valid UTF-8 text (byte " + std::to_string(i + 1) + ")";
    i += len;
  }
  return {};
}

LevelLoad parseLevel(std::string_view text, const std::string& fileName) {
  return Parser(text, fileName).run();
}

LevelLoad loadLevelFile(const std::string& path) {
  std::string text, problem;
  // An oversized file still returns true here, with one byte over the limit, and is then refused
  // by the parser.
  if (!readTextFile(path, kMaxFileBytes, text, problem)) {
    LevelLoad out;
    // No line was read, so 1:1 fills the place and keeps the common message form.
    out.error = path + ":1:1: " + problem;
    return out;
  }
  return parseLevel(text, path);
}

// Expects n * n entries in `walls` and every position on the board; the indexing below does not
// check them.
std::string writeLevel(const LevelDesc& level) {
  const int n = level.size;
  const int size = 2 * n + 1;
  std::vector<std::string> g(static_cast<std::size_t>(size), std::string(static_cast<std::size_t>(size), ' '));
  auto at = [&](int i, int j) -> char& { return g[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]; };
  auto walls = [&](int col, int row) -> std::uint8_t {
    // Off-board cells have no walls, so border slots can ask both neighbours without a special
    // case.
    if (col < 0 || row < 0 || col >= n || row >= n) return 0;
    return level.walls[static_cast<std::size_t>(row * n + col)];
  };
  for (int i = 0; i < size; i += 2)
    for (int j = 0; j < size; j += 2) at(i, j) = '+';
  for (int i = 0; i < size; i += 2)
    for (int j = 1; j < size; j += 2) {
      const int col = n - 1 - (j - 1) / 2, above = i / 2 - 1, below = i / 2;
      // A bit on either cell is enough to draw the wall, and reading it back sets both. The outer
      // border is drawn whatever the bits say.
      const bool wall = (walls(col, above) & kWallUp) || (walls(col, below) & kWallDown) || i == 0 || i == size - 1;
      at(i, j) = wall ? '-' : ' ';
    }
  for (int i = 1; i < size; i += 2)
    for (int j = 0; j < size; j += 2) {
      const int row = (i - 1) / 2, right = n - 1 - j / 2, left = n - j / 2;
      const bool wall = (walls(right, row) & kWallRight) || (walls(left, row) & kWallLeft) || j == 0 || j == size - 1;
      at(i, j) = wall ? '|' : ' ';
    }
  // The slot beside a cell, as a drawing position.
  auto slotOf = [&](GridPos p, Dir side, int& i, int& j) {
    // Inverse of the parser's mapping: with n = 8, cell (6, 1) is at i = 3, j = 3, and its Up slot
    // is at i = 4, j = 3.
    const int ci = 2 * p.row + 1, cj = 2 * (n - 1 - p.col) + 1;
    i = ci; j = cj;
    switch (side) {
      case Dir::Up: i = ci + 1; break;
      case Dir::Down: i = ci - 1; break;
      case Dir::Left: j = cj + 1; break;
      case Dir::Right: j = cj - 1; break;
    }
  };
  int i, j;
  // Gate and exit overwrite the wall characters, so they must come after the two wall loops.
  if (level.gate) {
    slotOf(level.gate->lower, level.gate->side, i, j);
    at(i, j) = level.gate->closedAtStart ? 'G' : 'g';
  }
  slotOf(level.exit.cell, level.exit.side, i, j);
  at(i, j) = 'X';
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col) at(2 * row + 1, 2 * (n - 1 - col) + 1) = '.';
  auto put = [&](GridPos p, char c) { at(2 * p.row + 1, 2 * (n - 1 - p.col) + 1) = c; };
  // A cell shows one character, so on a shared cell the later call wins: the explorer over
  // mummies, then traps, keys and treasures.
  for (GridPos p : level.treasures) put(p, '$');
  for (GridPos p : level.keys) put(p, 'K');
  for (GridPos p : level.traps) put(p, 'T');
  // One digit a mummy; the parser reads back kinds 1 to 4.
  for (const MummyDesc& m : level.mummies) put(m.pos, static_cast<char>('0' + m.kind));
  put(level.explorer, 'E');

  std::string out;
  if (!level.title.empty()) {
    std::string title;
    for (char c : level.title)
      if (c != '#' && c != '\n' && c != '\r') title += c;
    // Trimmed as the parser would do. If nothing is left, the line is omitted, because an empty
    // title is refused on reading.
    const std::string_view t = trim(title);
    if (!t.empty()) out.append("title: ").append(t).append("\n");
  }
  // A par of 0 has no line in the file, since the parser accepts only 1 and up.
  if (level.par > 0) out += "par: " + std::to_string(level.par) + "\n";
  out += level.coffin ? "coffin: yes\n\n" : "coffin: no\n\n";
  for (const std::string& line : g) out += line + "\n";
  return out;
}

}  // namespace sandtomb
