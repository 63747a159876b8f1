// The file-backed settings store: first runs, unreadable files, two games on
// one folder, failed saves, damaged lines and litter.
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdint>
#include <functional>

#include "store_support.h"

using namespace engine;
using namespace store_test;

namespace {

class StoreTest : public ::testing::Test {
 public:
  TempDir dir;
  fs::path file = dir.path / "settings.txt";
  std::vector<std::string> reports;

  FileSettingsStore open(FileOps* ops = nullptr) { return FileSettingsStore(file.string(), options(ops, &reports)); }
};

TEST_F(StoreTest, ValuesRoundTripThroughAFileInANewFolder) {
  file = dir.path / "nested" / "deeper" / "settings.txt";
  {
    FileSettingsStore s = open();
    EXPECT_FALSE(s.readOnly());
    EXPECT_EQ(s.saveError(), "");
    EXPECT_EQ(s.getInt("LevelPassed1"), 0);
    s.setInt("LevelPassed1", 7);
    s.setInt("LevelPassed10", -3);
    s.setFloat("musicVol", 0.1f);
    s.setFloat("sfxVol", 0.0001f);
    s.setText("levelInPlay", "1:9:0+Up");
    EXPECT_FALSE(s.saveFailed()) << s.lastError();
  }
  FileSettingsStore s = open();
  EXPECT_EQ(s.getInt("LevelPassed1"), 7);
  EXPECT_EQ(s.getInt("LevelPassed10"), -3);
  EXPECT_EQ(s.getFloat("musicVol"), 0.1f);
  EXPECT_EQ(s.getFloat("sfxVol"), 0.0001f);
  EXPECT_EQ(s.getText("levelInPlay"), "1:9:0+Up");
  EXPECT_EQ(s.getInt("musicVol", 5), 5) << "a float is not read as an integer";
  EXPECT_EQ(s.getInt("levelpassed1"), 0) << "keys are case-sensitive";
  EXPECT_TRUE(reports.empty());
}

// Only a missing file is a first run. Whatever else stands at the path, or
// cannot be read, is left exactly as it is for the whole run, and the player
// is told.
TEST_F(StoreTest, AnUnreadableStoreIsNeverTakenForAnEmptyOne) {
  struct Case {
    const char* name;
    std::function<void(StoreTest&)> make;
    const char* says;
    FaultyOps::Op failing = FaultyOps::Op::ListFolder;  // none when ListFolder
    int err = 0;
  };
  const std::vector<Case> cases{
      {"a symbolic link to nothing", [](StoreTest& t) { fs::create_symlink(t.dir.path / "gone.txt", t.file); },
       "symbolic link to nothing"},
      {"a loop of links", [](StoreTest& t) { fs::create_symlink(t.file, t.file); }, "loop of symbolic links"},
      {"a folder", [](StoreTest& t) { fs::create_directory(t.file); }, "a folder, not a regular file"},
      {"a FIFO (never waited on)", [](StoreTest& t) { ASSERT_EQ(::mkfifo(t.file.c_str(), 0644), 0); },
       "a FIFO, not a regular file"},
      {"/dev/zero", [](StoreTest& t) { fs::create_symlink("/dev/zero", t.file); }, "a character device"},
      {"over 1 MiB", [](StoreTest& t) { spit(t.file, "int LevelPassed1 16\n" + std::string(1 << 20, '#')); },
       "larger than 1 MiB"},
      {"under a plain file",
       [](StoreTest& t) {
         spit(t.dir.path / "plain", "x");
         t.file = t.dir.path / "plain" / "settings.txt";
       },
       "not a directory"},
      {"permission denied", [](StoreTest& t) { spit(t.file, "int LevelPassed1 16\n"); }, "permission denied",
       FaultyOps::Op::Open, EACCES},
      {"an I/O error", [](StoreTest& t) { spit(t.file, "int LevelPassed1 16\n"); }, "input/output error",
       FaultyOps::Op::Read, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir.path);
    fs::create_directory(dir.path);
    file = dir.path / "settings.txt";
    reports.clear();
    c.make(*this);
    struct stat before;
    const bool exists = ::lstat(file.c_str(), &before) == 0;
    const std::string bytes = exists && S_ISREG(before.st_mode) ? slurp(file) : "";

    FaultyOps ops;
    // The failing call is the first of its kind on the file itself.
    if (c.err) {
      ops.record();
      FileSettingsStore probe = open(&ops);
      std::size_t at = 0;
      while (at < ops.calls.size() && !(ops.calls[at].op == c.failing && ops.calls[at].path == file.string())) ++at;
      ASSERT_LT(at, ops.calls.size());
      ops.failAt(at, c.err, true);
    }
    FileSettingsStore s = open(&ops);
    EXPECT_TRUE(s.readOnly());
    EXPECT_TRUE(s.values().empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind(file.string() + ": ", 0), 0u) << reports[0];
    EXPECT_NE(reports[0].find(c.says), std::string::npos) << reports[0];
    EXPECT_EQ(s.saveError().rfind("settings file unreadable (", 0), 0u) << s.saveError();

    s.setInt("LevelPassed1", 1);
    s.setFloat("musicVol", 0.5f);
    EXPECT_TRUE(s.saveFailed());
    EXPECT_EQ(s.getInt("LevelPassed1"), 1) << "play goes on";
    struct stat after;
    ASSERT_EQ(::lstat(file.c_str(), &after) == 0, exists);
    if (exists) {
      EXPECT_EQ(after.st_ino, before.st_ino) << "nothing replaced it";
      EXPECT_EQ(after.st_mode, before.st_mode);
      if (S_ISREG(before.st_mode)) {
        EXPECT_EQ(slurp(file), bytes);
      }
    }
    EXPECT_TRUE(namesStarting(dir.path, "settings.txt.tmp").empty());
  }
}

// Two games on one data folder, each saving what it changed.
TEST_F(StoreTest, TwoGamesOnOneFolderKeepEachOthersProgress) {
  {
    FileSettingsStore seed = open();
    seed.setInt("LevelPassed2", 5);
    seed.setInt("LevelPassed", 50);
  }
  FileSettingsStore a = open(), b = open();

  // Each wins in its own pyramid: both wins stay.
  a.setInt("LevelPassed1", 16);
  b.setInt("LevelPassed3", 4);
  auto disk = valuesIn(file);
  EXPECT_EQ(intIn(disk, "LevelPassed1"), 16);
  EXPECT_EQ(intIn(disk, "LevelPassed3"), 4);
  EXPECT_EQ(b.getInt("LevelPassed1"), 16) << "a save brings in what the other saved";

  // The other reaches 16 in pyramid 2; an idle game that only moves a slider
  // does not put it back to 5, nor does a later, smaller win.
  b.setInt("LevelPassed2", 16);
  a.setFloat("musicVol", 0.3f);
  EXPECT_EQ(intIn(valuesIn(file), "LevelPassed2"), 16);
  EXPECT_EQ(a.getInt("LevelPassed2"), 16);
  FileSettingsStore c = open();
  c.setInt("LevelPassed2", 6);
  EXPECT_EQ(intIn(valuesIn(file), "LevelPassed2"), 16);
  EXPECT_EQ(c.getInt("LevelPassed2"), 16);

  // Other keys take the last write.
  a.setFloat("sfxVol", 0.1f);
  b.setFloat("sfxVol", 0.9f);
  EXPECT_EQ(std::get<float>(valuesIn(file).at("sfxVol")), 0.9f);

  // A deliberate reset writes through, even when this game already holds the
  // value it resets to.
  a.resetInt("LevelPassed", 0);
  EXPECT_EQ(intIn(valuesIn(file), "LevelPassed"), 0);
  c.setInt("LevelPassed", 70);
  b.resetInt("LevelPassed", 0);
  EXPECT_EQ(intIn(valuesIn(file), "LevelPassed"), 0);
  EXPECT_FALSE(a.saveFailed() || b.saveFailed() || c.saveFailed());
}

// A failed save says why, keeps the change, and the next change saves both.
TEST_F(StoreTest, FailedSavesAreReportedAndRetriedAtTheNextChange) {
  struct Case {
    const char* name;
    FaultyOps::Op op;
    const char* onFile;  // the file the failing call is on: "tmp" or "lock"
    int err;
    const char* reason;
  };
  for (const Case& c : {Case{"disk full", FaultyOps::Op::Write, "tmp", ENOSPC, "disk full"},
                        Case{"folder not writable", FaultyOps::Op::Open, "tmp", EACCES, "read-only folder"},
                        Case{"read-only disk", FaultyOps::Op::Rename, "tmp", EROFS, "read-only folder"},
                        Case{"disk error on flush", FaultyOps::Op::Fsync, "tmp", EIO, "disk error"},
                        Case{"over quota", FaultyOps::Op::Write, "tmp", EDQUOT, "disk quota full"}}) {
    SCOPED_TRACE(c.name);
    fs::remove(file);
    {
      FileSettingsStore seed = open();
      seed.setInt("LevelPassed1", 3);
    }
    FaultyOps ops;
    FileSettingsStore s = open(&ops);
    ops.record();
    s.setFloat("musicVol", 0.25f);
    const std::string target = file.string() + "." + c.onFile;
    std::size_t at = 0;
    while (at < ops.calls.size() && !(ops.calls[at].op == c.op && ops.calls[at].path.rfind(target, 0) == 0)) ++at;
    ASSERT_LT(at, ops.calls.size());

    ops.failAt(at, c.err, false);
    s.setInt("LevelPassed1", 7);
    EXPECT_TRUE(s.saveFailed());
    EXPECT_EQ(s.saveError(), c.reason);
    EXPECT_NE(s.lastError().find(target), std::string::npos) << s.lastError();
    EXPECT_EQ(intIn(valuesIn(file), "LevelPassed1"), 3);
    EXPECT_TRUE(s.unsaved().count("LevelPassed1"));

    s.setFloat("musicVol", 0.5f);
    EXPECT_FALSE(s.saveFailed()) << s.lastError();
    EXPECT_EQ(s.saveError(), "");
    EXPECT_EQ(intIn(valuesIn(file), "LevelPassed1"), 7) << "the failed change went with the next one";
    EXPECT_TRUE(s.unsaved().empty());
    EXPECT_TRUE(namesStarting(dir.path, "settings.txt.tmp").empty());
  }

  // Another process holding the lock for longer than this store may wait.
  FileSettingsStore s = open();
  const int fd = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  s.setInt("LevelPassed2", 9);
  EXPECT_EQ(s.saveError(), "saved data locked by another game");
  ::close(fd);
  s.setInt("LevelPassed3", 1);
  EXPECT_EQ(s.saveError(), "");
  EXPECT_EQ(intIn(valuesIn(file), "LevelPassed2"), 9);

  // A folder where the file should be, made after the game started.
  fs::remove(file);
  fs::create_directory(file);
  s.setInt("LevelPassed4", 2);
  EXPECT_EQ(s.saveError(), "settings file unreadable (a folder, not a regular file)");
  EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(StoreTest, ADamagedLineCostsThatLineAndTheOriginalIsKeptAside) {
  const std::string original =
      "# sandtomb settings 1\r\nint LevelPassed1 16\r\nint LevelPassed2 1x6\r\nint LevelPassed3 9  \r\n";
  spit(file, original);
  FileSettingsStore s = open();
  EXPECT_FALSE(s.readOnly());
  EXPECT_EQ(s.getInt("LevelPassed1"), 16);
  EXPECT_EQ(s.getInt("LevelPassed3"), 9);
  EXPECT_FALSE(s.hasKey("LevelPassed2"));
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], file.string() + ":3: not a whole number of the integer range; line skipped");
  EXPECT_EQ(reports[1], file.string() + ": kept the damaged original as " + file.string() + ".damaged-1");
  EXPECT_EQ(s.loadProblems(), std::vector<std::string>{reports[0]});
  // Kept at once, so that the player is told where.
  ASSERT_EQ(s.keptAsidePath(), file.string() + ".damaged-1");
  EXPECT_EQ(slurp(s.keptAsidePath()), original);
  EXPECT_EQ(s.notice(), "1 line of your saved data could not be read; a copy is kept as settings.txt.damaged-1");
  EXPECT_EQ(slurp(file), original) << "loading replaces nothing";

  s.setInt("LevelPassed4", 2);
  EXPECT_FALSE(s.saveFailed()) << s.lastError();
  auto disk = valuesIn(file);
  EXPECT_EQ(intIn(disk, "LevelPassed1"), 16);
  EXPECT_EQ(intIn(disk, "LevelPassed3"), 9);
  EXPECT_EQ(intIn(disk, "LevelPassed4"), 2);
  s.setInt("LevelPassed4", 3);
  EXPECT_EQ(namesStarting(dir.path, "settings.txt.damaged").size(), 1u) << "kept aside once";
  EXPECT_EQ(reports.size(), 2u);

  // A file whose last line has no line end may have been cut short: it loads,
  // and the original is kept before it is replaced.
  spit(file, "int LevelPassed1 1");
  FileSettingsStore cut = open();
  EXPECT_EQ(cut.getInt("LevelPassed1"), 1);
  EXPECT_EQ(slurp(cut.keptAsidePath()), "int LevelPassed1 1");
  EXPECT_EQ(cut.notice(), "Your saved data may have been cut short; a copy is kept as settings.txt.damaged-2");

  // Damage found by a save (another program wrote it since) is kept aside
  // and told the same way.
  FileSettingsStore later = open();
  spit(file, "int LevelPassed1 16\nint LevelPassed2 x\nint LevelPassed3 y\n");
  later.setInt("LevelPassed5", 1);
  EXPECT_EQ(later.notice(), "2 lines of your saved data could not be read; a copy is kept as settings.txt.damaged-3");
  EXPECT_EQ(intIn(valuesIn(file), "LevelPassed1"), 16);

  // A copy that cannot be made is a failed save, told as such.
  spit(file, "int LevelPassed1 16\nint LevelPassed2 x\n");
  FaultyOps ops;
  ops.failOn(FaultyOps::Op::Write, file.string() + ".damaged-", ENOSPC, true);
  FileSettingsStore full = open(&ops);
  EXPECT_EQ(full.notice(), "1 line of your saved data could not be read");
  EXPECT_EQ(full.saveError(), "damaged file could not be kept aside (disk full)");
  full.setInt("LevelPassed1", 17);
  EXPECT_TRUE(full.saveFailed());
  EXPECT_EQ(intIn(valuesIn(file), "LevelPassed1"), 16) << "not replaced before it is kept";
}

// A file as other programs write it (an editor, a sync tool) or as a crash
// leaves it loads whole: nothing is lost at the first save.
TEST_F(StoreTest, AnyLineEndOrEncodingKeepsTheProgress) {
  auto utf16 = [](std::string_view text) {
    std::string out = "\xFF\xFE";
    for (char c : text) out += std::string{c, '\0'};
    return out;
  };
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"CR alone", "# sandtomb settings 1\rint LevelPassed1 16\rint LevelPassed2 9\r"},
           {"UTF-16 with a mark", utf16("# sandtomb settings 1\r\nint LevelPassed1 16\r\nint LevelPassed2 9\r\n")},
           {"NUL padding", "int LevelPassed1 16\nint LevelPassed2 9\n" + std::string(4000, '\0')}}) {
    SCOPED_TRACE(name);
    fs::remove_all(dir.path);
    fs::create_directory(dir.path);
    reports.clear();
    spit(file, bytes);
    FileSettingsStore s = open();
    EXPECT_EQ(s.getInt("LevelPassed1"), 16);
    EXPECT_EQ(s.getInt("LevelPassed2"), 9);
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_EQ(s.notice(), "");
    s.setInt("LevelPassed1", 1);  // a first win, as a fresh store would take it
    EXPECT_EQ(slurp(file), "# sandtomb settings 1\nint LevelPassed1 16\nint LevelPassed2 9\n");
    EXPECT_TRUE(namesStarting(dir.path, "settings.txt.damaged").empty());
  }
}

// Tips seen merge by their bits, progress by the larger value, the rest by
// the last write; another game's saves come in when asked for.
TEST_F(StoreTest, MergeRulesAndReloadingBringInTheOtherGames) {
  FileSettingsStore a = open(), b = open();
  a.setInt("tipsSeen", 0b0011);
  b.setInt("tipsSeen", 0b0100);
  a.setInt("tipsSeen", 0b0111);
  EXPECT_EQ(intIn(valuesIn(file), "tipsSeen"), 0b0111);
  b.setInt("tipsSeen", 0b1100);
  EXPECT_EQ(intIn(valuesIn(file), "tipsSeen"), 0b1111) << "a dismissed tip stays dismissed";
  a.setInt("BestTurns", 12);
  b.setInt("BestTurns", 15);
  EXPECT_EQ(intIn(valuesIn(file), "BestTurns"), 12) << "the better record stays";
  b.setInt("BestTurns", 9);
  EXPECT_EQ(intIn(valuesIn(file), "BestTurns"), 9);

  a.setInt("LevelPassed1", 16);
  const std::uint64_t before = b.revision();
  b.reload();
  EXPECT_EQ(b.getInt("LevelPassed1"), 16);
  EXPECT_GT(b.revision(), before) << "a screen showing the values looks again";
  const std::uint64_t unchanged = b.revision();
  b.reload();
  EXPECT_EQ(b.revision(), unchanged);

  // An unsaved change survives a reload by its merge rule.
  auto o = options(nullptr, &reports);
  o.heldBack = [](std::string_view key) { return key == "musicVol"; };
  FileSettingsStore c(file.string(), o);
  c.setFloat("musicVol", 0.25f);
  a.setFloat("musicVol", 0.75f);
  c.reload();
  EXPECT_EQ(c.getFloat("musicVol"), 0.25f);
  EXPECT_TRUE(c.unsavedChanges());
  c.changesEnded();
  EXPECT_EQ(std::get<float>(valuesIn(file).at("musicVol")), 0.25f);

  // A word merges by the last write, whatever rule its key has.
  a.setText("tipsSeen", "mine");
  EXPECT_EQ(std::get<std::string>(valuesIn(file).at("tipsSeen")), "mine");
  b.setInt("tipsSeen", 1);
  EXPECT_EQ(intIn(valuesIn(file), "tipsSeen"), 1);
}

// A settings file that is a symbolic link (to a synced copy) stays a link:
// the file it leads to is replaced, atomically, beside itself.
TEST_F(StoreTest, ALinkedSettingsFileStaysALink) {
  fs::create_directories(dir.path / "synced" / "deep");
  const fs::path real = dir.path / "synced" / "deep" / "real.txt";
  spit(real, "int LevelPassed1 5\n");
  // Two hops, one relative and one absolute.
  fs::create_symlink(real, dir.path / "synced" / "hop.txt");
  fs::create_symlink("synced/hop.txt", file);
  FaultyOps ops;
  FileSettingsStore s = open(&ops);
  EXPECT_EQ(s.getInt("LevelPassed1"), 5);
  ops.record();
  s.setInt("LevelPassed1", 6);
  EXPECT_FALSE(s.saveFailed()) << s.lastError();
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(fs::read_symlink(file), "synced/hop.txt");
  EXPECT_TRUE(fs::is_symlink(dir.path / "synced" / "hop.txt"));
  EXPECT_EQ(intIn(valuesIn(real), "LevelPassed1"), 6);
  bool renamedBeside = false, flushedThere = false;
  for (const auto& c : ops.calls) {
    if (c.op == FaultyOps::Op::Rename) renamedBeside = fs::path(c.path).parent_path() == real.parent_path();
    if (c.op == FaultyOps::Op::SyncFolder) flushedThere = c.path == real.parent_path().string();
  }
  EXPECT_TRUE(renamedBeside && flushedThere) << "the temporary file is written beside the target";
  EXPECT_TRUE(namesStarting(real.parent_path(), "real.txt.tmp").empty());
  EXPECT_TRUE(namesStarting(dir.path, "settings.txt.tmp").empty());
  FileSettingsStore again = open();
  EXPECT_EQ(again.getInt("LevelPassed1"), 6);
}

// A lock file this game cannot use is named for what it is, opened without
// emptying it and without waiting on it; one it may only read still locks.
TEST_F(StoreTest, ALockFileThatCannotBeUsedIsNamed) {
  const std::string lockPath = file.string() + ".lock";
  struct Case {
    const char* name;
    std::function<void()> make;
    bool injectRefusal = false;  // opening the lock for writing is refused
    bool always = false;         // and for reading too
    const char* reason;          // empty: the save goes through
  };
  const std::vector<Case> cases{
      {"another user's, readable", [&] { spit(lockPath, "theirs\n"); }, true, false, ""},
      {"another user's, unreadable", [&] { spit(lockPath, "theirs\n"); }, true, true,
       "lock file cannot be opened (permission denied)"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lockPath.c_str(), 0644), 0); }, false, false,
       "lock file is a FIFO, not a regular file"},
      {"a symbolic link", [&] { fs::create_symlink(dir.path / "elsewhere", lockPath); }, false, false,
       "lock file is a symbolic link"},
      {"none, in a folder that takes no new file", [] {}, true, false, "read-only folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir.path);
    fs::create_directory(dir.path);
    spit(file, "int LevelPassed1 3\n");
    FaultyOps ops;
    FileSettingsStore s = open(&ops);
    fs::remove(lockPath);  // the one the start made
    c.make();
    if (c.injectRefusal) ops.failOn(FaultyOps::Op::Open, lockPath, EACCES, c.always);
    s.setInt("LevelPassed1", 4);
    EXPECT_EQ(s.saveError(), c.reason) << s.lastError();
    EXPECT_EQ(intIn(valuesIn(file), "LevelPassed1"), *c.reason ? 3 : 4);
    if (fs::is_regular_file(lockPath) && !fs::is_symlink(lockPath)) {
      EXPECT_EQ(slurp(lockPath), "theirs\n") << "never emptied";
    }
  }
}

// The game's saves never wait: a save that finds the lock taken is left for
// a later frame, settings moved by a drag are saved together once they stop.
TEST_F(StoreTest, SavesNeverWaitOnTheMainThread) {
  FaultyOps ops;
  auto o = options(&ops, &reports);
  o.lockWait = std::chrono::milliseconds(0);
  o.heldBack = [](std::string_view key) { return key == "musicVol"; };
  FileSettingsStore s(file.string(), o);
  s.setInt("LevelPassed1", 1);
  ASSERT_FALSE(s.saveFailed()) << s.lastError();

  const int holder = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  double now = 1;
  s.frame(now);
  s.setInt("LevelPassed1", 2);  // a win while another game saves
  EXPECT_EQ(s.lockMisses(), 1);
  EXPECT_EQ(ops.sleeps, 0) << "tried once, never waited for";
  EXPECT_FALSE(s.saveFailed()) << "not yet worth telling";
  EXPECT_TRUE(s.savePending());
  EXPECT_EQ(intIn(valuesIn(file), "LevelPassed1"), 1);
  for (int f = 0; f < 60; ++f) s.frame(now += 1.0 / 60);
  EXPECT_EQ(s.lockMisses(), 61) << "tried again each frame";
  EXPECT_FALSE(s.saveFailed());
  for (int f = 0; f < 90; ++f) s.frame(now += 1.0 / 60);
  EXPECT_EQ(s.saveError(), "saved data locked by another game") << "told once it lasts";
  EXPECT_EQ(ops.sleeps, 0);
  ::close(holder);
  s.frame(now += 1.0 / 60);
  EXPECT_FALSE(s.saveFailed()) << s.lastError();
  EXPECT_FALSE(s.savePending());
  EXPECT_EQ(intIn(valuesIn(file), "LevelPassed1"), 2);

  // A drag: nothing is written while it goes on; it is saved when it ends,
  // or half a second after the last change.
  const std::string before = slurp(file);
  for (int f = 0; f < 17; ++f) {
    s.setFloat("musicVol", 0.05f * static_cast<float>(f));
    s.frame(now += 1.0 / 60);
  }
  EXPECT_EQ(slurp(file), before);
  s.changesEnded();
  EXPECT_EQ(std::get<float>(valuesIn(file).at("musicVol")), 0.8f);
  s.setFloat("musicVol", 0.5f);
  s.frame(now += 0.4);
  EXPECT_EQ(std::get<float>(valuesIn(file).at("musicVol")), 0.8f);
  s.frame(now += 0.2);
  EXPECT_EQ(std::get<float>(valuesIn(file).at("musicVol")), 0.5f);
  // A change saved at once takes the held-back ones along.
  s.setFloat("musicVol", 0.1f);
  s.setInt("LevelPassed2", 1);
  EXPECT_EQ(std::get<float>(valuesIn(file).at("musicVol")), 0.1f);
  EXPECT_FALSE(s.savePending());
}

// Temporary files of writers that were killed are removed when a game
// starts; those of a process that still runs are not.
TEST_F(StoreTest, LitterOfWritersThatAreGoneIsRemovedAtStart) {
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string base = file.string();
  for (const std::string& name :
       {base + ".tmp-" + std::to_string(gone), base + ".tmp-" + std::to_string(getpid()),
        base + ".tmp-" + std::to_string(getppid()), base + ".tmp-x1", (dir.path / "other.txt.tmp-1").string()})
    spit(name, "int LevelPassed1 16\n");
  FileSettingsStore s = open();
  EXPECT_FALSE(fs::exists(base + ".tmp-" + std::to_string(gone)));
  EXPECT_FALSE(fs::exists(base + ".tmp-" + std::to_string(getpid()))) << "this process has not written yet";
  EXPECT_TRUE(fs::exists(base + ".tmp-" + std::to_string(getppid())));
  EXPECT_TRUE(fs::exists(base + ".tmp-x1"));
  EXPECT_TRUE(fs::exists(dir.path / "other.txt.tmp-1"));
}

}  // namespace
