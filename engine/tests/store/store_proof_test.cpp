// The proof that saved progress survives what a player's machine does to it:
// writers killed at random moments, every call of a save failing in turn,
// cut and changed files, and several games saving to one folder at once.
// Short counts by default; SANDTOMB_PROOF_SCALE=full for the long run.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <thread>

#include "store_support.h"

using namespace engine;
using namespace store_test;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Empties the folder but keeps the folder itself. The paths are collected first because removing
// entries during the iteration leaves it open which of them the iterator still visits.
void clear(const fs::path& dir) {
  std::vector<fs::path> all;
  for (auto& e : fs::directory_iterator(dir)) all.push_back(e.path());
  for (auto& p : all) fs::remove_all(p);
}

std::string key(int pyramid) { return "LevelPassed" + std::to_string(pyramid); }

// A store as a player's would stand after some play.
SettingValues playedValues() {
  SettingValues v{{"LevelPassed", 0}, {"musicVol", 0.75f}, {"sfxVol", 0.5f}};
  // Pyramids 1 to 4 get 16, the others 17 - p: 12 for the fifth and 7 for the tenth.
  for (int p = 1; p <= 10; ++p) v[key(p)] = p <= 4 ? 16 : 17 - p;
  return v;
}

// Other keys, such as the tests' counter, may be there too. A failed ASSERT returns from this
// helper only, not from the test that called it.
void expectPlayedValuesIn(const SettingValues& disk) {
  for (const auto& [k, v] : playedValues()) {
    auto it = disk.find(k);
    ASSERT_NE(it, disk.end()) << k;
    ASSERT_EQ(it->second, v) << k;
  }
}

// What a writer tells its parent: the store is open, a save of `value` is about to begin, that
// save has returned. A value of which only Writing arrived may or may not be on disk; one with
// Written must be.
struct Message {
  enum Kind : int { Ready, Writing, Written } kind;
  int value;
};

void send(int fd, Message::Kind kind, int value) {
  const Message m{kind, value};
  // So few bytes go into a pipe in one piece, so a kill cannot leave half a message. This runs in
  // the child, where a failed assertion would not reach the parent, hence the exit code.
  if (::write(fd, &m, sizeof m) != sizeof m) _exit(4);
}

// Each trial forks a writer that counts upwards, kills it after a random delay and compares the
// file with the last messages in the pipe. The number found on disk is what the next trial starts
// from.
TEST(StoreProof, KilledWritersLeaveTheLastValueOrTheOneBefore) {
  const long kills = proofCount(1000, 10000);
  TempDir dir;
  const fs::path file = dir.path / "settings.txt";
  {
    // The block closes the store before any child starts, so the parent holds none while a child
    // writes.
    FileSettingsStore s(file.string(), options());
    for (const auto& [k, v] : playedValues()) {
      // The played values are ints and floats only; std::get<float> would throw on a text.
      if (const int* i = std::get_if<int>(&v))
        s.setInt(k, *i);
      else
        s.setFloat(k, std::get<float>(v));
    }
    s.setInt("counter", 0);
  }
  // The kills fall over the first few saves, so every step of a save is hit.
  auto t = Clock::now();
  {
    // Times 21 saves, twenty counting up and one that puts the counter back to 0, the value the
    // first trial expects.
    FileSettingsStore s(file.string(), options());
    for (int i = 1; i <= 20; ++i) s.setInt("counter", i);
    s.setInt("counter", 0);
  }
  // The time for opening the store is included, so this is slightly more than a save takes.
  const double saveMicros = secondsSince(t) / 21 * 1e6;

  // The fixed seed repeats the choices and delays, but not where in a save a kill lands, which
  // depends on the machine.
  std::mt19937 rng(14);
  int counter = 0;
  long midSave = 0, litterLeft = 0;
  t = Clock::now();
  for (long k = 0; k < kills; ++k) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // In about one trial in five the parent does not wait for Ready, so the kill can hit the
    // opening of the store.
    const bool duringStart = rng() % 5 == 0;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      FileSettingsStore s(file.string(), options());
      send(pipeFds[1], Message::Ready, 0);
      // Goes on from the value on disk and never returns: the child ends by the kill or by _exit,
      // so it cannot run on into the parent's test code.
      for (int i = s.getInt("counter") + 1;; ++i) {
        send(pipeFds[1], Message::Writing, i);
        s.setInt("counter", i);
        // Ending by itself shows in the parent as an exit and not as a signal, which fails the
        // trial there.
        if (s.saveFailed()) _exit(3);
        send(pipeFds[1], Message::Written, i);
      }
    }
    ::close(pipeFds[1]);
    Message m{};
    if (!duringStart) {
      ASSERT_EQ(::read(pipeFds[0], &m, sizeof m), static_cast<ssize_t>(sizeof m));
    }
    // The delay is drawn from up to two save times for a start and three for saves, long enough to
    // reach past the first save.
    const double upTo = saveMicros * (duringStart ? 2 : 3);
    std::this_thread::sleep_for(
        std::chrono::microseconds(static_cast<long>(std::uniform_real_distribution<>(0, upTo)(rng))));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
    // -1 stands for no such message; a writer killed during its start may have sent none.
    int writing = -1, written = -1;
    // The pipe keeps its messages after the writer's death. With the parent's own write end closed
    // and the child gone, read returns 0 after the last one and does not block.
    while (::read(pipeFds[0], &m, sizeof m) == static_cast<ssize_t>(sizeof m)) {
      if (m.kind == Message::Writing) writing = m.value;
      if (m.kind == Message::Written) written = m.value;
    }
    ::close(pipeFds[0]);
    // Writing 7 as the last message after Written 6 means that the kill came between the two,
    // during save 7 or just after it.
    midSave += writing > written;
    litterLeft += !namesStarting(dir.path, "settings.txt.tmp-").empty();

    // Read straight from the file, before another store opens it and could tidy anything up.
    const SettingsText disk = SettingsText::parse(slurp(file));
    ASSERT_EQ(disk.skipped, 0u) << "kill " << k;
    ASSERT_FALSE(disk.endsOpen) << "kill " << k;
    expectPlayedValuesIn(disk.values);
    const int now = intIn(disk.values, "counter");
    if (writing < 0) {
      ASSERT_EQ(now, counter) << "kill " << k << ": killed before writing";
    } else {
      // If the last messages are Writing 7 and Written 6, the file may hold 6 or 7. If Written 7
      // arrived as well, the next check allows only 7.
      ASSERT_TRUE(now == writing || now == writing - 1) << "kill " << k << ": " << now << " after " << writing;
      ASSERT_GE(now, written) << "kill " << k;
    }
    counter = now;
  }
  { FileSettingsStore s(file.string(), options()); }
  EXPECT_TRUE(namesStarting(dir.path, "settings.txt.tmp-").empty()) << "the next start removes the litter";
  std::printf(
      "[proof] kill trials: %ld kills (%ld in the middle of a save, %ld leaving a temporary file), "
      "%.1f s; one save takes %.0f us\n",
      kills, midSave, litterLeft, secondsSince(t), saveMicros);
}

// Every call of a start and of the first save fails in turn, once and from
// then on, on a clean file, a damaged one, one damaged after the start (by
// another program) and one reached through a symbolic link.
TEST(StoreProof, EveryFailingCallOfASaveIsReportedAndLosesNothing) {
  const std::string clean = SettingsText::serialize(playedValues());
  // The extra line has no valid number, so it is skipped and the counter stays missing while the
  // played values still load.
  const std::string damaged = clean + "int counter x\n";
  struct Baseline {
    const char* name;
    std::string text;
    bool damagedLater = false, linked = false;
  };
  long scenarios = 0, failingCalls = 0;
  const auto t = Clock::now();
  for (const Baseline& b : {Baseline{"a clean file", clean}, Baseline{"a damaged file", damaged},
                            Baseline{"a file damaged after the start", damaged, true},
                            Baseline{"a linked file", clean, false, true}}) {
    TempDir dir;
    const fs::path file = dir.path / "settings.txt";
    // With a link, the file itself lies in a subfolder, while the store is still given the path of
    // the link.
    const fs::path target = b.linked ? dir.path / "synced" / "settings.txt" : file;
    const std::string base = file.string();
    auto reset = [&] {
      clear(dir.path);
      if (b.linked) {
        fs::create_directory(target.parent_path());
        // The link is relative, so it is resolved from the folder it lies in.
        fs::create_symlink("synced/settings.txt", file);
      }
      // A file to be damaged later starts out clean; startAndSave swaps the text once the store is
      // open.
      spit(target, b.damagedLater ? clean : b.text);
    };
    // Starts a store on the reset folder, then makes its first save.
    auto startAndSave = [&](FaultyOps& ops, std::optional<FileSettingsStore>& s, std::size_t& startCalls) {
      s.emplace(base, options(&ops));
      // Calls before this index belong to the start, those from it on to the save.
      startCalls = ops.calls.size();
      if (b.damagedLater) spit(target, b.text);
      s->setInt("counter", 1);
    };
    reset();
    std::vector<FaultyOps::Call> trace;
    std::size_t startCalls = 0;
    {
      // Declared before the store so that it is destroyed after it; the store may still call it
      // while closing.
      FaultyOps rec;
      rec.record();
      std::optional<FileSettingsStore> s;
      startAndSave(rec, s, startCalls);
      ASSERT_FALSE(s->saveFailed()) << s->lastError();
      // Taken while the store is open, so calls made by closing it are not in the list. The loop
      // below fails these calls one by one; with the folder reset each time, a run makes the same
      // calls up to the failing one.
      trace = rec.calls;
    }
    // The save's steps, in the order that makes it safe: under the lock, the
    // new file flushed before it is renamed over the old, the folder after.
    {
      std::vector<std::string> steps;
      for (std::size_t i = startCalls; i < trace.size(); ++i)
        steps.push_back(std::string(FaultyOps::name(trace[i].op)) + " " + fs::path(trace[i].path).filename().string());
      const std::string tmp = "settings.txt.tmp-" + std::to_string(getpid());
      std::size_t at = 0;
      for (const std::string& want : std::vector<std::string>{
               "flock settings.txt.lock", "read settings.txt", "write " + tmp, "fsync " + tmp, "close " + tmp,
               "rename " + tmp, "fsync folder " + target.parent_path().filename().string(),
               "close settings.txt.lock"}) {
        while (at < steps.size() && steps[at] != want) ++at;
        ASSERT_LT(at, steps.size()) << "no '" << want << "' where it belongs";
      }
    }
    auto onDisk = [&](const char* when) {
      SCOPED_TRACE(when);
      // Renaming a new file over the link itself would replace it with a plain file and leave the
      // linked one out of date.
      ASSERT_EQ(fs::is_symlink(file), b.linked) << "a link stays a link";
      const std::string now = slurp(file);
      const SettingsText disk = SettingsText::parse(now);
      expectPlayedValuesIn(disk.values);
      // Once the damaged text is no longer in place, exactly one copy must hold it byte for byte;
      // while it is still there, no copy is needed yet.
      if (now != b.text && b.text != clean) {
        const auto aside = namesStarting(dir.path, "settings.txt.damaged-");
        EXPECT_EQ(aside.size(), 1u) << "replaced before it was kept aside";
        if (!aside.empty()) {
          EXPECT_EQ(slurp(dir.path / aside[0]), b.text);
        }
      }
    };
    // The played values have no counter, so 0 means that no save has reached the file.
    auto counter = [&] { return intIn(SettingsText::parse(slurp(file)).values, "counter", 0); };
    for (std::size_t i = 0; i < trace.size(); ++i) {
      const FaultyOps::Call& call = trace[i];
      const std::string name = fs::path(call.path).filename().string();
      const bool onStoreFiles = name.rfind("settings.txt", 0) == 0;
      // Files written by the save itself. Their close counts as well, since a write error may only
      // show up there.
      const bool written = name.find(".tmp-") != std::string::npos || name.find(".damaged-") != std::string::npos;
      const bool inSave = i >= startCalls;
      // Failing here must fail the save; elsewhere (making a folder that is
      // there, letting go of a lock or a file already read) it may not.
      const bool mustFail =
          inSave && (call.op == FaultyOps::Op::SyncFolder ||
                     (onStoreFiles && (call.op == FaultyOps::Op::Close ? written : call.op != FaultyOps::Op::Unlink)));
      // A fault that happens once leaves the retry below free to succeed; one that lasts must go
      // on being reported.
      for (bool always : {false, true}) {
        SCOPED_TRACE(std::string(b.name) + ": call " + std::to_string(i) + (inSave ? " of the save, " : " of the start, ") +
                     FaultyOps::name(call.op) + " " + name + (always ? ", from then on" : ", once"));
        reset();
        const std::string before = slurp(target);
        FaultyOps ops;
        ops.failAt(i, FaultyOps::typicalError(call.op), always);
        std::optional<FileSettingsStore> s;
        std::size_t calls = 0;
        startAndSave(ops, s, calls);
        // A lock refused once for writing is opened for reading instead.
        const bool openedAnyway = call.op == FaultyOps::Op::Open && name == "settings.txt.lock" && !always;
        if (mustFail && !openedAnyway) {
          EXPECT_TRUE(s->saveFailed()) << "a failure taken for success";
        }
        EXPECT_EQ(s->saveFailed(), !s->saveError().empty());
        onDisk("after the first save");
        if (s->readOnly()) {
          // A file the start could not read is left exactly as it was.
          EXPECT_FALSE(inSave);
          EXPECT_TRUE(s->saveFailed());
          // With later damage the test itself has rewritten the file since `before` was read, so
          // the expected text is the damaged one.
          EXPECT_EQ(slurp(target), b.damagedLater ? b.text : before);
          EXPECT_FALSE(s->loadProblems().empty()) << "and the player is told";
        } else if (s->saveFailed()) {
          // A failed save may still have changed the file: when flushing the folder fails, the
          // rename is already done and the counter reads 1.
          EXPECT_TRUE(counter() == 0 || counter() == 1) << counter();
        } else {
          EXPECT_EQ(counter(), 1);
        }

        // The second save is the retry. After a single fault it has to succeed and bring the
        // counter to 2; a read-only store is left out.
        s->setInt("counter", 2);
        if (!always && !s->readOnly()) {
          EXPECT_FALSE(s->saveFailed()) << "the retry: " << s->lastError();
          EXPECT_EQ(counter(), 2);
        } else if (mustFail && !openedAnyway) {
          EXPECT_TRUE(s->saveFailed());
        }
        onDisk("after the second save");
        ++scenarios;
        failingCalls += ops.injected;
      }
    }
  }
  std::printf(
      "[proof] fault injection: %ld faults injected (each call of a start and a save failing once and from then "
      "on), %ld failing calls in all, %.1f s\n",
      scenarios, failingCalls, secondsSince(t));
}

// A played store's text in one shape: its line ends, its encoding, padding.
struct Shape {
  const char* name;
  const char* lineEnd;
  enum Encoding { Utf8, Utf16Little, Utf16Big } encoding = Utf8;
  std::string mark;      // a byte order mark
  std::size_t pad = 0;   // NULs after the text
};

// Builds the text in one shape and notes which bytes each line takes up, so that a trial knows
// which lines a cut or a change has left whole.
struct ShapedText {
  struct Line {
    // The range from `begin` up to `end` includes the line end; `end` is one past its last byte.
    std::size_t begin, endStart, end;  // endStart: where its line end begins
    std::string key;                   // empty for the header and padding
  };
  std::string bytes;
  std::vector<Line> lines;
  std::size_t unit = 1;   // bytes a character
  std::size_t low = 0;    // where a character's own byte is in its unit

  ShapedText(const Shape& shape, const std::string& lfText) {
    unit = shape.encoding == Shape::Utf8 ? 1 : 2;
    low = shape.encoding == Shape::Utf16Big ? 1 : 0;
    auto put = [&](std::string_view chars) {
      for (char c : chars) {
        if (unit == 1) {
          bytes += c;
        } else {
          bytes += low ? '\0' : c;
          bytes += low ? c : '\0';
        }
      }
    };
    bytes = shape.mark;
    for (std::size_t b = 0; b < lfText.size();) {
      // Relies on each line of the text ending in a line feed, the last one too.
      const std::size_t e = lfText.find('\n', b);
      const std::string text = lfText.substr(b, e - b);
      // In "int LevelPassed1 16" the first space puts k at 4 and the next space is at 16, so the
      // key is the 12 characters between.
      const std::size_t k = text.find(' ') + 1;
      // The first line begins at 0, not after the byte order mark, so a change in the mark counts
      // as a change to that line.
      Line line{lines.empty() ? 0 : bytes.size(), 0, 0, text[0] == '#' ? "" : text.substr(k, text.find(' ', k) - k)};
      put(text);
      line.endStart = bytes.size();
      put(shape.lineEnd);
      line.end = bytes.size();
      lines.push_back(line);
      b = e + 1;
    }
    if (shape.pad) {
      // The padding is entered as a line without key or line end, so a change inside it is
      // accounted for but no value is expected of it. Its range is taken before the NULs are
      // added.
      lines.push_back({bytes.size(), bytes.size() + shape.pad, bytes.size() + shape.pad, ""});
      bytes.append(shape.pad, '\0');
    }
  }

  // The characters of `text` in this shape, for finding tokens in it: the
  // own byte of each unit (a changed high byte of UTF-16 becomes no letter
  // of a key, so taking its low byte can only find more tokens, not fewer).
  std::string characters(const std::string& text) const {
    std::string out;
    // In big-endian text the own byte is the second of each pair, so the walk starts at 1 and
    // takes every other byte.
    for (std::size_t i = low; i < text.size(); i += unit) out += text[i];
    return out;
  }
};

TEST(StoreProof, CutAndChangedFilesLoadKeepEveryGoodLineAndAreKeptAsideFirst) {
  const long changes = proofCount(4000, 100000);
  const SettingValues played = playedValues();
  const std::string lfText = SettingsText::serialize(played);
  const std::vector<Shape> shapes{
      {"LF", "\n", Shape::Utf8, "", 0},
      {"CRLF", "\r\n", Shape::Utf8, "", 0},
      {"CR", "\r", Shape::Utf8, "", 0},
      {"UTF-8 with a mark", "\n", Shape::Utf8, "\xEF\xBB\xBF", 0},
      {"UTF-16 LE with a mark", "\r\n", Shape::Utf16Little, "\xFF\xFE", 0},
      {"UTF-16 BE with a mark", "\n", Shape::Utf16Big, "\xFE\xFF", 0},
      {"UTF-16 LE without a mark", "\n", Shape::Utf16Little, "", 0},
      {"NUL-padded", "\n", Shape::Utf8, "", 512},
  };

  TempDir dir;
  const fs::path file = dir.path / "settings.txt";
  FaultyOps ops;
  ops.noSync = true;
  // Loads `text`, checks the lines left whole, saves, checks the copy.
  auto trial = [&](const ShapedText& shaped, const std::string& text, const std::vector<bool>& whole) {
    clear(dir.path);
    spit(file, text);
    std::vector<std::string> reports;
    FileSettingsStore s(file.string(), options(&ops, &reports));
    // Damage in the text must not stop the store from saving; it loads what it can.
    ASSERT_FALSE(s.readOnly());
    std::vector<std::string> tokens;
    const std::string chars = shaped.characters(text);
    for (std::size_t i = 0; i < chars.size();) {
      // The length 5 is given because the set ends in a NUL, which a plain literal would drop.
      const std::size_t j = chars.find_first_of(std::string(" \t\r\n\0", 5), i);
      if (j != i) tokens.push_back(chars.substr(i, j - i));
      if (j == std::string::npos) break;
      i = j + 1;
    }
    for (std::size_t i = 0; i < shaped.lines.size(); ++i) {
      if (!whole[i] || shaped.lines[i].key.empty()) continue;
      const std::string& k = shaped.lines[i].key;
      // A changed line that now names the same key may come first.
      if (std::count(tokens.begin(), tokens.end(), k) > 1) continue;
      ASSERT_TRUE(s.hasKey(k)) << k;
      ASSERT_EQ(s.values().at(k), played.at(k)) << k;
    }
    // The start only reads; this save replaces the file, and by then a damaged original must have
    // been kept aside.
    s.setInt("probe", 1);
    ASSERT_FALSE(s.saveFailed()) << s.lastError();
    const auto aside = namesStarting(dir.path, "settings.txt.damaged-");
    // A cut exactly at a line end leaves a valid shorter file, which has no problems and needs no
    // copy.
    if (!s.loadProblems().empty()) {
      ASSERT_EQ(aside.size(), 1u);
      ASSERT_EQ(slurp(dir.path / aside[0]), text) << "the original, as it was";
      ASSERT_NE(s.notice(), "") << "and the player is told";
    }
    const SettingsText now = SettingsText::parse(slurp(file));
    ASSERT_EQ(now.skipped, 0u);
    // The saved file holds what the store holds and nothing of the damage.
    ASSERT_EQ(now.values, s.values());
  };

  const auto t = Clock::now();
  std::size_t cuts = 0;
  std::vector<ShapedText> shaped;
  for (const Shape& shape : shapes) {
    shaped.emplace_back(shape, lfText);
    const ShapedText& st = shaped.back();
    // Runs from the empty file up to and including the full length.
    for (std::size_t len = 0; len <= st.bytes.size(); ++len, ++cuts) {
      SCOPED_TRACE(std::string(shape.name) + ", cut to " + std::to_string(len) + " bytes");
      std::vector<bool> whole;
      // A line whose bytes run from 22 up to 40 is whole in a cut to 40 but not in one to 39. If
      // only its line end is missing it may still load, but nothing is asked of it.
      for (const auto& l : st.lines) whole.push_back(l.end <= len);
      trial(st, st.bytes.substr(0, len), whole);
      // A failed ASSERT in the trial leaves only the lambda, so the test has to stop itself here.
      if (HasFatalFailure()) return;
    }
  }
  const double cutSeconds = secondsSince(t);

  std::mt19937 rng(4);
  // Bytes that mean something in the format. Half of the changes draw from them, as purely random
  // bytes would seldom give a line that is almost valid. The NUL is added separately because the
  // literal would end at it.
  const std::string likely = std::string(" \t\r\n#-.0123456789intfloatLevelPassedmusicVol\xEF\xBB\xBF\xFF\xFE") + '\0';
  for (long n = 0; n < changes; ++n) {
    const ShapedText& st = shaped[static_cast<std::size_t>(n) % shaped.size()];
    std::string text = st.bytes;
    std::vector<bool> whole(st.lines.size(), true);
    const int count = 1 + static_cast<int>(rng() % 3);
    for (int c = 0; c < count; ++c) {
      const std::size_t at = rng() % text.size();
      char byte;
      // Draws again until the byte differs from the original text, not from the changed one, so a
      // second hit on the same place cannot undo the first.
      do byte = rng() % 2 ? likely[rng() % likely.size()] : static_cast<char>(rng() % 256);
      while (byte == st.bytes[at]);
      text[at] = byte;
      // A change in the byte order mark falls on the header line alone, so the lines with values
      // are still expected to load.
      for (std::size_t i = 0; i < st.lines.size(); ++i)
        if (at >= st.lines[i].begin && at < st.lines[i].end) {
          whole[i] = false;
          // Without its line end, the next line runs into this one.
          if (at >= st.lines[i].endStart && i + 1 < st.lines.size()) whole[i + 1] = false;
        }
    }
    SCOPED_TRACE(std::string(shapes[static_cast<std::size_t>(n) % shapes.size()].name) + ", change " +
                 std::to_string(n));
    trial(st, text, whole);
    if (HasFatalFailure()) return;
  }
  std::printf(
      "[proof] corruption: %zu cuts (every length of %zu shapes: LF, CRLF, CR, UTF-8 with a mark, UTF-16 with and "
      "without a mark, NUL padding) in %.1f s, %ld random changes of 1 to 3 bytes in %.1f s\n",
      cuts, shapes.size(), cutSeconds, changes, secondsSince(t) - cutSeconds);
}

// Rounds of `writers` games started together on one folder, each winning
// levels and moving a slider; the file then holds, for every pyramid, the
// highest place any of them won.
void writersOnOneFolder(int writers, long rounds) {
  TempDir dir;
  const fs::path file = dir.path / "settings.txt";
  std::mt19937 rng(static_cast<unsigned>(writers));
  long saves = 0;
  const auto t = Clock::now();
  for (long r = 0; r < rounds; ++r) {
    // Each round starts without saved progress, so only this round's wins can be in the file.
    fs::remove(file);
    // `go` is the starting gate and carries no data; `wins` brings each saved win back to the
    // parent.
    int go[2], wins[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(wins), 0);
    std::vector<pid_t> kids;
    for (int w = 0; w < writers; ++w) {
      // Drawn in the parent before the fork, so that each writer gets its own sequence; drawn in
      // the child, it would not move the parent's generator on.
      const unsigned seed = static_cast<unsigned>(rng());
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(go[1]);
        ::close(wins[0]);
        char c;
        // Blocks until the last write end of the gate is closed, then returns 0. Each child must
        // close its inherited copy first, or the gate would never open.
        if (::read(go[0], &c, 1) < 0) _exit(4);  // all start together
        std::mt19937 mine(seed);
        auto o = options();
        // Time enough to wait behind the other writers' saves, so that a busy lock does not count
        // as a failed save.
        o.lockWait = std::chrono::seconds(10);
        FileSettingsStore s(file.string(), o);
        for (int a = 0; a < 4; ++a) {
          const int pyramid = 1 + static_cast<int>(mine() % 3), place = 1 + static_cast<int>(mine() % 16);
          // Another writer may save a higher place between this check and the save, and the save
          // must not lower it.
          if (s.getInt(key(pyramid)) < place) {  // as a won level writes
            s.setInt(key(pyramid), place);
            if (s.saveFailed()) _exit(3);
            const int won[2] = {pyramid, place};
            // Reported only after the save has succeeded, so the parent counts no win that was
            // never stored. The two ints are small enough for the pipe to keep them together when
            // several writers report at once.
            if (::write(wins[1], won, sizeof won) != sizeof won) _exit(4);
          }
          s.setFloat("musicVol", static_cast<float>(mine() % 100) / 100);
          if (s.saveFailed()) _exit(3);
        }
        // Leaves at once, without running the test framework's code that the fork copied from the
        // parent.
        _exit(0);
      }
      kids.push_back(pid);
    }
    ::close(go[0]);
    ::close(wins[1]);
    ::close(go[1]);
    // Pyramids are numbered from 1, so the first place is not used. The zeros match the default
    // read below for a pyramid that nobody won.
    int best[4] = {0, 0, 0, 0}, won[2];
    // Ends when the last writer has exited. Reading before waiting keeps a full pipe from blocking
    // a writer that the parent is waiting for.
    while (::read(wins[0], won, sizeof won) == sizeof won) {
      best[won[0]] = std::max(best[won[0]], won[1]);
      ++saves;
    }
    ::close(wins[0]);
    for (pid_t pid : kids) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << r << ": a writer failed, " << status;
    }
    const SettingsText disk = SettingsText::parse(slurp(file));
    ASSERT_EQ(disk.skipped, 0u);
    // If the writers saved places 5, 12 and 9 on one pyramid, in whatever order, the file must
    // hold 12.
    for (int p = 1; p <= 3; ++p)
      ASSERT_EQ(intIn(disk.values, key(p), 0), best[p]) << "round " << r << ", pyramid " << p;
    // The volume has no highest value to keep and depends on who saved last, so only its presence
    // is checked.
    ASSERT_TRUE(disk.values.count("musicVol"));
  }
  std::printf("[proof] concurrency: %d writers, %ld rounds, %ld winning saves, %.1f s\n", writers, rounds, saves,
              secondsSince(t));
}

TEST(StoreProof, TwoWritersOnOneFolderKeepTheHighestProgress) { writersOnOneFolder(2, proofCount(100, 1000)); }
TEST(StoreProof, FourWritersOnOneFolderKeepTheHighestProgress) { writersOnOneFolder(4, proofCount(100, 1000)); }

}  // namespace
