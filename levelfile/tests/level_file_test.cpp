/*
 * Checks what parseLevel, loadLevelFile, titleProblem and writeLevel do with valid boards, damaged
 * text, awkward titles and odd paths. The text comes mainly from kFixture or from board(), which
 * draws a plain 8x8 board and then patches single characters. mustParse turns accepted text into a
 * LevelDesc and expectSame compares two of them field by field, while rejected text is checked by
 * its NAME:LINE:COLUMN message. Drawing and board columns run in opposite directions, so expected
 * positions have to be converted by hand. No test depends on another having run.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "levelfile/level_file.h"

namespace sandtomb {
namespace {

// The drawing is the board turned by 180 degrees: the top-left cell of the
// drawing is column 7, row 0.
const char* kFixture =
    "# a small board\n"
    "title: Test Tomb\n"
    "par: 7\n"
    "coffin: yes\n"
    "\n"
    "+-+-+-+-+-+-+-+-+\n"
    "|E . . . . . . 1|\n"
    "+-+ + + + + + + +\n"
    "|.|. . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . K . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + +G+ + + + +\n"
    "|. . T . . . 3 .|\n"
    "+ + + + + + + + +\n"
    "|. . . . . . . .|\n"
    "+ + + + + + + + +\n"
    "|. . . . $ . . .|\n"
    "+ + + + + + + + +\n"
    "|4 . . . . . . 2|\n"
    "+-+-+-+-+-+-+X+-+\n";

// Uses EXPECT because gtest's ASSERT macros cannot stand in a function that returns a value. After
// a failed parse the caller gets a default level and goes on, so callers must check sizes before
// they index.
LevelDesc mustParse(const std::string& text) {
  LevelLoad r = parseLevel(text, "t.level");
  EXPECT_TRUE(r) << r.error;
  return r ? *r.level : LevelDesc{};
}

TEST(LevelFile, DrawingMapsToTheBoardTurnedByHalfATurn) {
  const LevelDesc l = mustParse(kFixture);
  EXPECT_EQ(l.title, "Test Tomb");
  EXPECT_EQ(l.par, 7);
  EXPECT_TRUE(l.coffin);
  EXPECT_EQ(l.size, 8);
  EXPECT_EQ(l.explorer, (GridPos{7, 0}));
  // Fatal on purpose: the lines below index the list, which may be shorter than four if the parse
  // went wrong.
  ASSERT_EQ(l.mummies.size(), 4u);  // reading order of the drawing
  EXPECT_EQ(l.mummies[0].kind, 1);
  EXPECT_EQ(l.mummies[0].pos, (GridPos{0, 0}));
  EXPECT_EQ(l.mummies[1].kind, 3);
  EXPECT_EQ(l.mummies[1].pos, (GridPos{1, 4}));
  EXPECT_EQ(l.mummies[2].kind, 4);
  EXPECT_EQ(l.mummies[2].pos, (GridPos{7, 7}));
  EXPECT_EQ(l.mummies[3].kind, 2);
  EXPECT_EQ(l.mummies[3].pos, (GridPos{0, 7}));
  ASSERT_EQ(l.traps.size(), 1u);
  EXPECT_EQ(l.traps[0], (GridPos{5, 4}));
  ASSERT_EQ(l.keys.size(), 1u);
  EXPECT_EQ(l.keys[0], (GridPos{4, 2}));
  ASSERT_EQ(l.treasures.size(), 1u);
  EXPECT_EQ(l.treasures[0], (GridPos{3, 6}));

  // '-' under the explorer: WallUp of (7,0), WallDown of (7,1).
  EXPECT_TRUE(l.wallsAt({7, 0}) & kWallUp);
  EXPECT_TRUE(l.wallsAt({7, 1}) & kWallDown);
  // '|' right of (7,1) in the drawing: WallLeft of (7,1), WallRight of (6,1).
  EXPECT_TRUE(l.wallsAt({7, 1}) & kWallLeft);
  EXPECT_TRUE(l.wallsAt({6, 1}) & kWallRight);
  // Guards against one '|' closing both sides of a cell instead of only the side it touches.
  EXPECT_FALSE(l.wallsAt({6, 1}) & kWallLeft);
  // Outer walls on the board's sides.
  EXPECT_TRUE(l.wallsAt({7, 3}) & kWallRight);  // left edge of the drawing
  EXPECT_TRUE(l.wallsAt({0, 3}) & kWallLeft);   // right edge
  EXPECT_TRUE(l.wallsAt({3, 0}) & kWallDown);   // top edge
  // The exit: bottom edge, second cell from the right: column 1, row 7, Up.
  EXPECT_EQ(l.exit.cell, (GridPos{1, 7}));
  EXPECT_EQ(l.exit.side, Dir::Up);
  EXPECT_FALSE(l.wallsAt({1, 7}) & kWallUp);
  // The slot beside the exit keeps its wall, so only the exit's own cell loses the bit.
  EXPECT_TRUE(l.wallsAt({2, 7}) & kWallUp);
  // The closed gate between rows 3 and 4 of column 4, walls on both cells.
  ASSERT_TRUE(l.gate.has_value());
  EXPECT_EQ(l.gate->lower, (GridPos{4, 3}));
  EXPECT_EQ(l.gate->side, Dir::Up);
  EXPECT_TRUE(l.gate->closedAtStart);
  EXPECT_TRUE(l.wallsAt({4, 3}) & kWallUp);
  EXPECT_TRUE(l.wallsAt({4, 4}) & kWallDown);
}

// Builds an 8x8 board with open insides; `edits` replaces single characters
// of the drawing (line, char, ch), counted from 0 within the drawing.
struct Edit {
  // Counted from 0 while messages count from 1: an edit at {2, 4} is reported at 3:5.
  int line, ch;
  char c;
};
// The header goes in front of the drawing, so each header line moves the reported line of a
// drawing error down by one.
std::string board(std::initializer_list<Edit> edits, const std::string& header = "") {
  std::string rows[17];
  for (int i = 0; i < 17; ++i) {
    std::string s(17, ' ');
    for (int j = 0; j < 17; ++j) {
      // The parity of line and character decides the slot: both even is a corner, both odd is a
      // cell, and one of each is a wall slot, drawn only on the border and left as a space inside.
      if (i % 2 == 0 && j % 2 == 0) s[static_cast<std::size_t>(j)] = '+';
      else if (i % 2 == 0 && (i == 0 || i == 16)) s[static_cast<std::size_t>(j)] = '-';
      else if (i % 2 == 1 && (j == 0 || j == 16)) s[static_cast<std::size_t>(j)] = '|';
      else if (i % 2 == 1 && j % 2 == 1) s[static_cast<std::size_t>(j)] = '.';
    }
    rows[i] = s;
  }
  rows[1][1] = 'E';
  rows[16][15] = 'X';
  // Edits come after the default explorer and exit, so they can overwrite them: {1, 1, '.'}
  // removes the explorer and {16, 15, '-'} walls up the exit.
  for (const Edit& e : edits) rows[e.line][static_cast<std::size_t>(e.ch)] = e.c;
  std::string out = header;
  for (const std::string& r : rows) out += r + "\n";
  return out;
}

TEST(LevelFile, ExitAndGateSlotsOnEverySide) {
  struct Case {
    Edit exitAt;
    GridPos cell;
    Dir side;
  } cases[] = {
      {{0, 3, 'X'}, {6, 0}, Dir::Down},
      {{16, 3, 'X'}, {6, 7}, Dir::Up},
      {{5, 0, 'X'}, {7, 2}, Dir::Right},
      {{5, 16, 'X'}, {0, 2}, Dir::Left},
  };
  for (const Case& c : cases) {
    // The default exit is walled up first, or the one under test would make two and the board
    // would be rejected.
    const LevelDesc l = mustParse(board({{16, 15, '-'}, c.exitAt}));
    EXPECT_EQ(l.exit.cell, c.cell) << c.exitAt.line << "," << c.exitAt.ch;
    EXPECT_EQ(l.exit.side, c.side);
    EXPECT_FALSE(l.wallsAt(c.cell) & wallBitOf(c.side));
  }
  // An open gate between drawing columns: lower column on the right.
  const LevelDesc g = mustParse(board({{3, 6, 'g'}}));
  ASSERT_TRUE(g.gate);
  EXPECT_EQ(g.gate->lower, (GridPos{4, 1}));
  EXPECT_EQ(g.gate->side, Dir::Right);
  EXPECT_FALSE(g.gate->closedAtStart);
  // An open gate sets no wall bits on either cell, unlike the closed 'G' in kFixture.
  EXPECT_FALSE(g.wallsAt({4, 1}) & kWallRight);
  EXPECT_FALSE(g.wallsAt({5, 1}) & kWallLeft);
}

TEST(LevelFile, MalformedFilesNameLineAndColumn) {
  // One row with its newline is 18 characters, which is why cutting 18 off the end leaves a
  // drawing of 16 lines.
  const std::string ok = board({});
  struct Case {
    const char* what;
    std::string text;
    // Columns count characters, not bytes: each two-byte letter in the "utf8 column" case counts
    // once, putting the bad byte at 12. A leading byte order mark is not counted at all.
    const char* where;    // "LINE:COLUMN"
    const char* problem;  // part of the message
  } cases[] = {
      {"unknown key", "size: 8\n" + ok, "1:1", "unknown key 'size'"},
      {"repeated key", "par: 3\npar: 4\n" + ok, "2:1", "repeated key 'par'"},
      {"par not a number", "par: 3x\n" + ok, "1:7", "par must be"},
      {"par zero", "par: 0\n" + ok, "1:6", "par must be"},
      {"bad coffin", "coffin: maybe\n" + ok, "1:9", "coffin must be"},
      {"empty title", "title:\n" + ok, "1:7", "empty title"},
      {"header after blank but garbage", "hello\n" + ok, "1:1", "expected 'key: value'"},
      {"no drawing", "title: x\n", "2:1", "no board drawing"},
      {"a byte order mark in the middle", "title: x\n\xEF\xBB\xBF" + ok, "2:1", "expected 'key: value'"},
      {"narrow drawing", "+-+-+\n", "1:6", "5 characters wide"},
      {"top line one short", ok.substr(1), "1:17", "16 characters wide"},
      {"top line one long", "+" + ok, "1:18", "18 characters wide"},
      {"top line between sizes", "+-+-+-+-+-+-+-+-+-+\n", "1:20", "19 characters wide"},
      {"top line too wide", std::string(27, '-') + "\n", "1:26", "27 characters wide"},
      {"bad character in the top line", "+-+-+-+-+-+-+-+-+ #\n", "1:19", "found '#'"},
      {"wall where a corner goes", board({{0, 4, '-'}}), "1:5", "corner"},
      {"corner where a wall goes", board({{0, 7, '+'}}), "1:8", "wall slot"},
      {"after a byte order mark", "\xEF\xBB\xBF" + board({{0, 7, '+'}}), "1:8", "wall slot"},
      {"indented garbage", "  hello\n" + ok, "1:3", "expected 'key: value'"},
      {"short drawing", ok.substr(0, ok.size() - 18), "17:1", "ends after 16 lines"},
      {"text after drawing", ok + "\nextra\n", "19:1", "after the board drawing"},
      {"bad corner", board({{2, 4, '*'}}), "3:5", "corner"},
      {"bad wall slot", board({{2, 3, '|'}}), "3:4", "wall slot"},
      {"gap in the border", board({{0, 5, ' '}}), "1:6", "gap in the outer wall"},
      {"gate on the border", board({{3, 0, 'G'}}), "4:1", "gate must stand between"},
      {"exit inside", board({{2, 5, 'X'}}), "3:6", "must be on the outer wall"},
      {"two exits", board({{0, 1, 'X'}}), "17:16", "second exit"},
      {"no exit", board({{16, 15, '-'}}), "1:1", "no exit"},
      {"two explorers", board({{3, 3, 'E'}}), "4:4", "second explorer"},
      {"no explorer", board({{1, 1, '.'}}), "1:1", "no explorer"},
      {"two gates", board({{2, 3, 'G'}, {4, 3, 'g'}}), "5:4", "second gate"},
      {"key without gate", board({{5, 5, 'K'}}), "6:6", "needs a gate"},
      {"bad cell", board({{5, 5, '7'}}), "6:6", "in a cell"},
      {"tab in drawing", board({{3, 5, '\t'}}), "4:6", "not allowed"},
      {"control byte", "title: a\x01\n" + ok, "1:9", "control character"},
      {"bad utf8", "title: \xff\n" + ok, "1:8", "not valid UTF-8"},
      {"utf8 column", "title: \xc3\xa9t\xc3\xa9 \xff\n" + ok, "1:12", "not valid UTF-8"},
  };
  // regex_match must cover the whole message and '.' does not match a newline, so this also
  // requires messages to be a single line.
  const std::regex shape(R"(^t\.level:(\d+):(\d+): .+)");
  for (const Case& c : cases) {
    LevelLoad r = parseLevel(c.text, "t.level");
    ASSERT_FALSE(r) << c.what;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(r.error, m, shape)) << c.what << ": " << r.error;
    EXPECT_EQ(m[1].str() + ":" + m[2].str(), c.where) << c.what << ": " << r.error;
    EXPECT_NE(r.error.find(c.problem), std::string::npos) << c.what << ": " << r.error;
  }
  // A line longer than the drawing: spaces are fine, anything else is not.
  std::string wide = ok;
  // Both inserts go just before the newline that ends the second line. That line is 17 characters
  // wide, three spaces make it 20, and the '#' therefore lands in column 21.
  wide.insert(wide.find('\n', wide.find('\n') + 1), "   ");
  EXPECT_TRUE(parseLevel(wide, "t.level"));
  wide.insert(wide.find('\n', wide.find('\n') + 1), "#");
  LevelLoad r = parseLevel(wide, "t.level");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error, "t.level:2:21: text past the right edge of the drawing");
}

TEST(LevelFile, AcceptsAByteOrderMarkAndCrlf) {
  std::string crlf;
  for (char c : std::string(kFixture)) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const LevelDesc plain = mustParse(kFixture);
  // Both variants must give the same level as the plain text, so neither the mark nor the '\r' may
  // leak into the title or the walls.
  for (const std::string& text : {"\xEF\xBB\xBF" + std::string(kFixture), "\xEF\xBB\xBF" + crlf}) {
    const LevelDesc l = mustParse(text);
    EXPECT_EQ(l.title, plain.title);
    EXPECT_EQ(l.walls, plain.walls);
    EXPECT_EQ(l.mummies.size(), plain.mummies.size());
  }
}

// What gen may put into a title is exactly what the loader takes back.
TEST(LevelFile, TitlesTheWriterAcceptsLoadBack) {
  const LevelDesc base = mustParse(kFixture);
  struct Case {
    std::string title;
    // True means titleProblem returns an empty string. The colon in an accepted title shows that
    // only the first colon of the line separates key from value.
    bool writable;
  } cases[] = {
      {"Hall of Jars", true},
      {"Caf\xc3\xa9 du Nil: 2", true},
      {"\xf0\x9f\x90\xaa camel", true},
      {"tab\there", false},
      {"bell\x07", false},
      {"line\nbreak", false},
      {"del\x7f", false},
      {"lone \xc3", false},
      {"overlong \xc0\xaf", false},
      {"surrogate \xed\xa0\x80", false},
      {"hash # tag", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(titleProblem(c.title).empty(), c.writable) << titleProblem(c.title);
    // A refused title has no written form to test, so the round trip is only for accepted ones.
    if (!c.writable) continue;
    LevelDesc l = base;
    l.title = c.title;
    const LevelLoad back = parseLevel(writeLevel(l), "t.level");
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(back.level->title, c.title);
  }
}

// Whatever a path names, loading ends at once with a level or a message that
// says what the path is.
TEST(LevelFile, LoadingNamesWhatAPathIs) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path dir = fs::path(testing::TempDir()) / ("levelfile_" + std::to_string(getpid()));
  // A folder left by an earlier run with the same id would make mkfifo fail because the pipe
  // already exists.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string level = (dir / "ok.level").string(), fifo = (dir / "pipe.level").string(),
                    big = (dir / "big.level").string();
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before anything loads it.
  std::ofstream(level) << kFixture;
  // One byte over 1 MiB, the smallest size that must be refused.
  std::ofstream(big) << std::string((1 << 20) + 1, '#');
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  struct Case {
    std::string path, message;
  } cases[] = {
      {dir.string(), ":1:1: is a folder, not a file"},
      {fifo, ":1:1: is a pipe with no writer"},
      {"/dev/null", ":1:1: is a device, not a file"},
      {(dir / "missing.level").string(), ":1:1: cannot read the file: No such file or directory"},
      {big, ":1:1: the file is larger than 1 MiB"},
  };
  for (const Case& c : cases) {
    const auto t0 = std::chrono::steady_clock::now();
    const LevelLoad r = loadLevelFile(c.path);
    // Catches a load that waits, for instance for a writer on the empty pipe.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2)) << c.path;
    ASSERT_FALSE(r) << c.path;
    EXPECT_EQ(r.error, c.path + c.message);
  }
  EXPECT_TRUE(loadLevelFile(level));

  // A pipe with a writer is read to its end, however the text arrives.
  const int writer = ::open(fifo.c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  const std::string text = kFixture;
  std::thread feed([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(::write(writer, text.data(), 100), 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(::write(writer, text.data() + 100, text.size() - 100), static_cast<ssize_t>(text.size() - 100));
    ::close(writer);
  });
  const LevelLoad piped = loadLevelFile(fifo);
  // Joined before the assertion below, because a fatal failure returns from the test and
  // destroying a thread that is still joinable ends the process.
  feed.join();
  ASSERT_TRUE(piped) << piped.error;
  EXPECT_EQ(piped.level->title, "Test Tomb");
  fs::remove_all(dir);
}

// A fatal failure in here leaves only this helper; the calling test carries on.
void expectSame(const LevelDesc& a, const LevelDesc& b) {
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.par, b.par);
  EXPECT_EQ(a.coffin, b.coffin);
  EXPECT_EQ(a.size, b.size);
  EXPECT_EQ(a.walls, b.walls);
  EXPECT_EQ(a.explorer, b.explorer);
  ASSERT_EQ(a.mummies.size(), b.mummies.size());
  // Compared by index, so the order of the mummies counts as well as their kinds and places.
  for (std::size_t i = 0; i < a.mummies.size(); ++i) {
    EXPECT_EQ(a.mummies[i].kind, b.mummies[i].kind);
    EXPECT_EQ(a.mummies[i].pos, b.mummies[i].pos);
  }
  EXPECT_EQ(a.traps, b.traps);
  EXPECT_EQ(a.keys, b.keys);
  EXPECT_EQ(a.treasures, b.treasures);
  // Fatal so that b.gate is not dereferenced when only a has a gate.
  ASSERT_EQ(a.gate.has_value(), b.gate.has_value());
  if (a.gate) {
    EXPECT_EQ(a.gate->lower, b.gate->lower);
    EXPECT_EQ(a.gate->side, b.gate->side);
    EXPECT_EQ(a.gate->closedAtStart, b.gate->closedAtStart);
  }
  EXPECT_EQ(a.exit.cell, b.exit.cell);
  EXPECT_EQ(a.exit.side, b.exit.side);
}

TEST(LevelFile, WriterRoundTrips) {
  const LevelDesc a = mustParse(kFixture);
  const std::string text = writeLevel(a);
  const LevelDesc b = mustParse(text);
  expectSame(a, b);
  // Compared with the first written text, not with kFixture, whose comment and layout the writer
  // need not reproduce.
  EXPECT_EQ(writeLevel(b), text);  // the written form is stable
  // Larger boards and the other gate orientation.
  for (int n : {10, 12}) {
    LevelDesc l;
    l.size = n;
    // Walls are stored row by row: the cell at {column, row} has index row * n + column.
    l.walls.assign(static_cast<std::size_t>(n * n), 0);
    // Closes the border: row 0 gets Down, the last row Up, column 0 Left and the last column
    // Right.
    for (int k = 0; k < n; ++k) {
      l.walls[static_cast<std::size_t>(k)] |= kWallDown;
      l.walls[static_cast<std::size_t>((n - 1) * n + k)] |= kWallUp;
      l.walls[static_cast<std::size_t>(k * n)] |= kWallLeft;
      l.walls[static_cast<std::size_t>(k * n + n - 1)] |= kWallRight;
    }
    l.exit = {{n - 1, 3}, Dir::Right};
    // The exit must be a gap in the border wall set above. With n = 10, the cell {9, 3} is index
    // 39.
    l.walls[static_cast<std::size_t>(3 * n + n - 1)] &= static_cast<std::uint8_t>(~kWallRight);
    l.gate = GateDesc{{2, 2}, Dir::Right, true};
    // A closed gate also stands as a wall on both cells it separates: with n = 10, these are
    // indexes 22 and 23.
    l.walls[static_cast<std::size_t>(2 * n + 2)] |= kWallRight;
    l.walls[static_cast<std::size_t>(2 * n + 3)] |= kWallLeft;
    l.explorer = {1, 1};
    // Listed in the order the drawing is read, row 5 before row n-1, since the parser returns them
    // that way and expectSame compares by index.
    l.mummies = {{3, {5, 5}}, {2, {0, n - 1}}};
    l.keys = {{4, 4}};
    l.title = "Wide";
    expectSame(l, mustParse(writeLevel(l)));
  }
}

// Arbitrary bytes and mutations of a valid file: always a level or a
// FILE:LINE:COLUMN message, and every accepted level round-trips.
TEST(LevelFile, SurvivesMutatedAndRandomInput) {
  // A fixed start value makes every run try the same inputs, so a failure can be repeated. It must
  // not be zero, because the shifts and xors below would then yield zero forever.
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  auto next = [&] {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  };
  const std::string base = kFixture;
  // Mostly characters the format uses, so that many edits reach the deeper checks; the last two
  // bytes break the UTF-8.
  const std::string alphabet = "+-| .EX1234TKG$g#:\n\r\t\xff\xc3";
  const std::regex shape(R"(^m:\d+:\d+: .+)");
  int accepted = 0;
  for (int iter = 0; iter < 4000; ++iter) {
    std::string t;
    // Every tenth input is random bytes, up to 599 of them and possibly none; the others are
    // kFixture with one to four edits.
    if (iter % 10 == 0) {
      t.resize(next() % 600);
      for (char& c : t) c = static_cast<char>(next() & 0xFF);
    } else {
      t = base;
      const int edits = 1 + static_cast<int>(next() % 4);
      // An earlier edit can empty the text, and the modulo below would then divide by zero.
      for (int e = 0; e < edits && !t.empty(); ++e) {
        const std::size_t at = next() % t.size();
        const char c = alphabet[next() % alphabet.size()];
        switch (next() % 4) {
          case 0: t[at] = c; break;
          case 1: t.insert(t.begin() + static_cast<long>(at), c); break;
          // erase stops at the end of the string, so a count running past it is harmless.
          case 2: t.erase(at, 1 + next() % 3); break;
          case 3: t.resize(at); break;
        }
      }
    }
    LevelLoad r = parseLevel(t, "m");
    if (r) {
      ++accepted;
      // Whatever the parser accepts, the writer must be able to express in a form the parser
      // accepts again.
      LevelLoad again = parseLevel(writeLevel(*r.level), "m");
      ASSERT_TRUE(again) << again.error;
      EXPECT_EQ(again.level->walls, r.level->walls);
      EXPECT_EQ(again.level->mummies.size(), r.level->mummies.size());
    } else {
      ASSERT_TRUE(std::regex_match(r.error, shape)) << r.error;
    }
  }
  // Without this the test would still pass if the parser rejected everything and the round trip
  // never ran.
  EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace sandtomb
