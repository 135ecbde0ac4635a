// The history file keeps every list as it grows, and every byte it did not write.
#include "capture/history.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "capture/simulator_link.h"
#include "platform/file_store.h"
#include "platform/shared/test_hooks.h"

namespace fs = std::filesystem;

namespace {

const char kHost[] = "sim.example";

std::string Line(const std::string& stamp, const PairList& list) {
  return stamp + "\t" + SimulatorAddress(list, kHost) + "\r\n";
}

PairList ListOf(std::initializer_list<ColorPair> pairs) {
  PairList list;
  for (const ColorPair& pair : pairs) AppendPair(list, pair);
  return list;
}

// The history's clock in these tests: it stands still unless a test moves it.
std::atomic<int64_t> testNow{0};
int64_t TestNow() { return testNow.load(); }

HistoryState OnTestClock() {
  HistoryState state;
  state.clock = TestNow;
  return state;
}

// A recording session as the window drives it: edits of the list, each followed by the history
// call the window makes.
struct Session {
  HistoryState state = OnTestClock();
  PairList list;

  bool Capture(ColorPair pair, const std::string& now) {
    AppendPair(list, pair);
    return RecordHistory(state, list, kHost, now, kHistoryPath);
  }
  bool Undo(const std::string& now) {
    UndoPair(list);
    return RecordHistory(state, list, kHost, now, kHistoryPath);
  }
  bool Reset() {
    const bool ended = EndHistoryList(state, list, kHost, kHistoryPath);
    ResetPairs(list);
    return ended;
  }
  // The first tick once the wait of any failed write is over.
  bool Tick() {
    testNow += kHistoryLongestRetry;
    return HistoryTick(state, kHistoryPath);
  }
  // A tick at milliseconds after the test's clock stood when it began.
  bool TickAt(int64_t start, int64_t milliseconds) {
    testNow = start + milliseconds;
    return HistoryTick(state, kHistoryPath);
  }
};

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Lines of earlier games, about 150 pairs each.
std::string EarlierLines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i)
    lines +=
        "2025-01-01 00:00:00\thttp://sim.example/simu/ps.html?_" + std::string(300, 'g') + "\r\n";
  return lines;
}

TEST(History, StampIsLocalDateAndTime) {
  std::tm t = {};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 3;
  t.tm_sec = 9;
  EXPECT_EQ("2026-01-05 07:03:09", HistoryStamp(t));
  EXPECT_EQ(19u, HistoryStampNow().size());
}

TEST(History, EachListHasOneLineThatShowsItAsItIsNow) {
  ScopedWorkDir dir;
  const std::string t1 = "2026-12-16 10:00:01", t2 = "2026-12-16 10:00:02",
                    t3 = "2026-12-16 10:00:03", t4 = "2026-12-16 10:00:04";
  const ColorPair gb = {2, 3}, ry = {1, 4}, pp = {5, 5};
  Session run;
  ASSERT_TRUE(run.Capture(gb, t1));
  EXPECT_EQ(Line(t1, ListOf({gb})), ReadFileBytes(kHistoryPath));
  // Later changes keep the time of the first pair.
  ASSERT_TRUE(run.Capture(ry, t2));
  ASSERT_TRUE(run.Capture(pp, t2));
  EXPECT_EQ(Line(t1, ListOf({gb, ry, pp})), ReadFileBytes(kHistoryPath));
  ASSERT_TRUE(run.Undo(t3));
  EXPECT_EQ(Line(t1, ListOf({gb, ry})), ReadFileBytes(kHistoryPath));
  // A list undo empties leaves no line; the next first pair has a time of its own.
  ASSERT_TRUE(run.Undo(t3));
  ASSERT_TRUE(run.Undo(t3));
  EXPECT_EQ("", ReadFileBytes(kHistoryPath));
  ASSERT_TRUE(run.Undo(t3));  // undo of an empty list
  ASSERT_TRUE(run.Capture(ry, t3));
  const std::string first = Line(t3, ListOf({ry}));
  EXPECT_EQ(first, ReadFileBytes(kHistoryPath));
  // RESET ends the list: its line stays, the next capture starts another.
  ASSERT_TRUE(run.Reset());
  EXPECT_EQ(first, ReadFileBytes(kHistoryPath));
  ASSERT_TRUE(run.Capture(gb, t4));
  ASSERT_TRUE(run.Capture(gb, t4));
  const std::string second = Line(t4, ListOf({gb, gb}));
  EXPECT_EQ(first + second, ReadFileBytes(kHistoryPath));

  // A new run starts a new list after what earlier runs left.
  Session next;
  ASSERT_TRUE(next.Capture(pp, t4));
  EXPECT_EQ(first + second + Line(t4, ListOf({pp})), ReadFileBytes(kHistoryPath));
}

TEST(History, LinesItDidNotWriteAreKeptByteForByte) {
  const std::string sjis = "\x93\xfa\x96\x7b\x8c\xea memo";  // Shift-JIS, no valid UTF-8
  const std::string utf8 = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e note";
  const struct {
    const char* name;
    std::string before;  // the file as the run finds it
    std::string glue;    // what ends its last line before ours
  } cases[] = {
      {"earlier runs", "2026-01-01 00:00:00\thttp://a/simu/ps.html?_g1\r\n", ""},
      {"hand-written, LF, other code pages", sjis + "\n" + utf8 + "\n\n  spaced \t\n", ""},
      {"binary, no final line break", std::string("\x00\xff\x01 junk", 8), "\r\n"},
      {"byte-order mark only", "\xef\xbb\xbf", "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorkDir dir;
    WriteFileBytes(kHistoryPath, c.before);
    Session run;
    ASSERT_TRUE(run.Capture({1, 2}, "2026-12-16 11:00:00"));
    ASSERT_TRUE(run.Capture({3, 4}, "2026-12-16 11:00:05"));
    EXPECT_EQ(c.before + c.glue + Line("2026-12-16 11:00:00", ListOf({{1, 2}, {3, 4}})),
              ReadFileBytes(kHistoryPath));
    // The undo that empties the list takes back only its own line.
    ASSERT_TRUE(run.Undo("2026-12-16 11:00:06"));
    ASSERT_TRUE(run.Undo("2026-12-16 11:00:06"));
    EXPECT_EQ(c.before + c.glue, ReadFileBytes(kHistoryPath));
  }
}

TEST(History, CaptureAndUndoChangeTheFileInPlaceWhateverItHolds) {
  // A capture and an undo must cost the same with years of history as with none: they change
  // the end of the file they have, never a new copy of the file. A second name for the same
  // file shows which: a change in place reaches it, a replaced file leaves it behind.
  ScopedWorkDir dir;
  const std::string earlier = EarlierLines(10000);
  WriteFileBytes(kHistoryPath, earlier);
  std::error_code linked;
  fs::create_hard_link(kHistoryPath, "second-name.txt", linked);
  if (linked) GTEST_SKIP() << "no hard links here: " << linked.message();
  const std::string t = "2026-12-16 16:00:00";
  Session run;
  const struct {
    bool undo;
    PairList after;
  } steps[] = {
      {false, ListOf({{1, 2}})},
      {false, ListOf({{1, 2}, {3, 4}})},
      {false, ListOf({{1, 2}, {3, 4}, {5, 5}})},
      {true, ListOf({{1, 2}, {3, 4}})},
      {true, ListOf({{1, 2}})},
      {false, ListOf({{1, 2}, {2, 2}})},
  };
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    SCOPED_TRACE(i);
    const ColorPair next = i < 3 ? steps[i].after.pairs.back() : ColorPair{2, 2};
    ASSERT_TRUE(steps[i].undo ? run.Undo(t) : run.Capture(next, t));
    const std::string expected = earlier + Line(t, steps[i].after);
    EXPECT_EQ(expected, ReadFileBytes(kHistoryPath));
    EXPECT_EQ(expected, ReadFileBytes("second-name.txt")) << "the file was replaced";
  }
  // Undone to nothing, the line goes, still in place.
  ASSERT_TRUE(run.Undo(t));
  ASSERT_TRUE(run.Undo(t));
  EXPECT_EQ(earlier, ReadFileBytes("second-name.txt"));
}

// What a program killed in the middle of a change leaves, and what the next write makes of it.
TEST(History, KilledHalfwayLeavesWholeLinesAndTheNextWriteTidiesUp) {
  const std::string ours = Line("2026-12-16 17:00:00", ListOf({{1, 2}}));
  const std::string next = Line("2026-12-16 17:05:00", ListOf({{3, 3}}));
  const struct {
    const char* name;
    std::string left;   // the file as the killed program left it
    std::string after;  // after the next run's first capture
  } cases[] = {
      {"killed between an undo's write and its cut: a blank line", ours + "\r\n", ours + next},
      {"several blank lines", ours + "\r\n\r\n\r\n", ours + next},
      {"blank LF line", ours + "\n", ours + next},
      {"a file of blank lines only", "\r\n\r\n", next},
      {"blank lines between are not ours to take", ours + "\r\n" + ours,
       ours + "\r\n" + ours + next},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorkDir dir;
    WriteFileBytes(kHistoryPath, c.left);
    Session run;
    ASSERT_TRUE(run.Capture({3, 3}, "2026-12-16 17:05:00"));
    EXPECT_EQ(c.after, ReadFileBytes(kHistoryPath));
  }

  // The same run, its line followed by the blank line its own cut did not make.
  ScopedWorkDir dir;
  Session run;
  ASSERT_TRUE(run.Capture({1, 2}, "2026-12-16 17:00:00"));
  WriteFileBytes(kHistoryPath, ours + "\r\n\r\n");
  ASSERT_TRUE(run.Capture({4, 4}, "2026-12-16 17:00:01"));
  EXPECT_EQ(Line("2026-12-16 17:00:00", ListOf({{1, 2}, {4, 4}})), ReadFileBytes(kHistoryPath));
}

TEST(History, LinesAddedMeanwhileByAnotherProgramStay) {
  ScopedWorkDir dir;
  Session run;
  ASSERT_TRUE(run.Capture({1, 1}, "2026-12-16 12:00:00"));
  const std::string ours = ReadFileBytes(kHistoryPath);
  // An editor saves the file with a line of its own before and after ours.
  WriteFileBytes(kHistoryPath, "note above\r\n" + ours + "note below\r\n");
  ASSERT_TRUE(run.Capture({2, 2}, "2026-12-16 12:00:01"));
  EXPECT_EQ(
      "note above\r\n" + Line("2026-12-16 12:00:00", ListOf({{1, 1}, {2, 2}})) + "note below\r\n",
      ReadFileBytes(kHistoryPath));
  // Our line deleted by hand: the list's line comes back at the end.
  WriteFileBytes(kHistoryPath, "note above\r\n");
  ASSERT_TRUE(run.Capture({3, 3}, "2026-12-16 12:00:02"));
  EXPECT_EQ("note above\r\n" + Line("2026-12-16 12:00:00", ListOf({{1, 1}, {2, 2}, {3, 3}})),
            ReadFileBytes(kHistoryPath));
}

TEST(History, ListNotWrittenStaysInMemoryAndTheTitleSaysSoFromTheFirstFailedRetry) {
  ScopedWorkDir dir;
  fs::create_directory(kHistoryPath);  // a folder where the file should be
  Session run;
  EXPECT_FALSE(run.Capture({1, 2}, "2026-12-16 13:00:00"));
  EXPECT_TRUE(HistorySaved(run.state)) << "one failed write is not yet worth a word";
  EXPECT_EQ(1u, run.list.pairs.size()) << "recording must go on";
  EXPECT_TRUE(run.Tick());
  EXPECT_FALSE(HistorySaved(run.state)) << "the retry failed too";
  EXPECT_FALSE(run.Capture({2, 3}, "2026-12-16 13:00:01"));
  EXPECT_FALSE(HistorySaved(run.state));
  fs::remove(kHistoryPath);
  // The next tick writes the whole list, with the time its first pair was taken.
  EXPECT_TRUE(run.Tick());
  EXPECT_TRUE(HistorySaved(run.state));
  EXPECT_EQ(Line("2026-12-16 13:00:00", ListOf({{1, 2}, {2, 3}})), ReadFileBytes(kHistoryPath));
  EXPECT_FALSE(run.Tick()) << "nothing left to write";
  EXPECT_EQ(std::vector<std::string>{"history.txt"}, FilesIn(dir.path()))
      << "no temporary or lock file may stay";
}

TEST(History, ListEndedByResetBeforeItReachedTheFileIsKeptUntilItDoes) {
  ScopedWorkDir dir;
  Session run;
  ASSERT_TRUE(run.Capture({1, 2}, "2026-12-16 14:00:00"));
  fs::remove(kHistoryPath);
  fs::create_directory(kHistoryPath);
  EXPECT_FALSE(run.Capture({5, 5}, "2026-12-16 14:00:01"));
  EXPECT_FALSE(run.Reset()) << "the retry at RESET fails as well";
  EXPECT_FALSE(HistorySaved(run.state));
  EXPECT_FALSE(run.Capture({3, 3}, "2026-12-16 14:00:02"));
  EXPECT_TRUE(run.Tick());
  EXPECT_FALSE(HistorySaved(run.state)) << "a list is still not on disk";
  fs::remove(kHistoryPath);
  // Once the failed tick's wait is over: the file has to be made whole anew.
  testNow += kHistoryLongestRetry;
  ASSERT_TRUE(run.Capture({4, 4}, "2026-12-16 14:00:03"));
  EXPECT_TRUE(HistorySaved(run.state));
  EXPECT_EQ(Line("2026-12-16 14:00:00", ListOf({{1, 2}, {5, 5}})) +
                Line("2026-12-16 14:00:02", ListOf({{3, 3}, {4, 4}})),
            ReadFileBytes(kHistoryPath));

  // Tried once more at close.
  FileLock other;
  ASSERT_TRUE(FileLockTake(kHistoryPath, 0, other));
  EXPECT_FALSE(run.Capture({6, 6}, "2026-12-16 14:00:04"));
  EXPECT_FALSE(run.Reset());
  EXPECT_FALSE(run.Capture({1, 1}, "2026-12-16 14:00:04"));
  FileLockRelease(other);
  EXPECT_TRUE(CloseHistory(run.state, kHistoryPath));
  EXPECT_EQ(Line("2026-12-16 14:00:00", ListOf({{1, 2}, {5, 5}})) +
                Line("2026-12-16 14:00:02", ListOf({{3, 3}, {4, 4}, {6, 6}})) +
                Line("2026-12-16 14:00:04", ListOf({{1, 1}})),
            ReadFileBytes(kHistoryPath));
}

TEST(History, WriteWaitsForAnotherProgramsAndIsPutOffToTheNextTick) {
  ScopedWorkDir dir;
  Session run;
  StartHistory(run.state, true, 24);
  EXPECT_EQ(24, run.state.waitMilliseconds);
  StartHistory(run.state, true, 1000);
  EXPECT_EQ(50, run.state.waitMilliseconds) << "a wait never holds the window long";
  ASSERT_TRUE(run.Capture({1, 2}, "2026-12-16 15:00:00"));
  const std::string before = ReadFileBytes(kHistoryPath);
  FileLock other;
  ASSERT_TRUE(FileLockTake(kHistoryPath, 0, other));
  EXPECT_FALSE(run.Capture({2, 2}, "2026-12-16 15:00:01"));
  EXPECT_TRUE(run.Tick());
  EXPECT_EQ(before, ReadFileBytes(kHistoryPath)) << "written while another program held it";
  EXPECT_FALSE(HistorySaved(run.state));
  FileLockRelease(other);
  EXPECT_TRUE(run.Tick());
  EXPECT_TRUE(HistorySaved(run.state));
  EXPECT_EQ(Line("2026-12-16 15:00:00", ListOf({{1, 2}, {2, 2}})), ReadFileBytes(kHistoryPath));
}

// Under the lock's name sits what no program of ours made and no wait turns into a lock. The wait
// given is endless: a lock that waited for these instead of failing at once hangs the test.
TEST(History, LockRefusedAtOnceByAReadOnlyFileOrAFolderOfItsName) {
  const std::string lockPath = std::string(kHistoryPath) + ".lock";
  const struct {
    const char* name;
    void (*make)(const std::string& path);
  } cases[] = {
      {"read-only file",
       [](const std::string& path) {
         WriteFileBytes(path, "");
         fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
       }},
      {"folder", [](const std::string& path) { fs::create_directory(path); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorkDir dir;
    c.make(lockPath);
    FileLock lock;
    EXPECT_FALSE(FileLockTake(kHistoryPath, INT32_MAX, lock));
    FileLockRelease(lock);
    EXPECT_TRUE(fs::exists(lockPath)) << "what stood there is left alone";
    Session run;
    EXPECT_FALSE(run.Capture({1, 2}, "2026-12-16 15:30:00"));
    EXPECT_FALSE(fs::exists(kHistoryPath)) << "written without the lock";
    fs::permissions(lockPath, fs::perms::owner_all);
  }
}

// Two Glimmerdecks in one folder, their changes taking turns in every order: each keeps its
// line whole where it was first written, and neither loses the other's.
TEST(History, TwoProgramsInOneFolderKeepEachOthersLines) {
  ScopedWorkDir dir;
  WriteFileBytes(kHistoryPath, "earlier\r\n");
  Session a, b;
  const std::string ta = "2026-12-16 18:00:00", tb = "2026-12-16 18:00:01";
  ASSERT_TRUE(a.Capture({1, 1}, ta));
  ASSERT_TRUE(b.Capture({2, 2}, tb));
  ASSERT_TRUE(a.Capture({1, 2}, ta));  // a's line is no longer last
  ASSERT_TRUE(b.Capture({2, 3}, tb));  // b's has moved
  ASSERT_TRUE(a.Undo(ta));
  ASSERT_TRUE(b.Undo(tb));
  ASSERT_TRUE(b.Capture({4, 4}, tb));
  ASSERT_TRUE(a.Capture({5, 5}, ta));
  EXPECT_EQ("earlier\r\n" + Line(ta, ListOf({{1, 1}, {5, 5}})) + Line(tb, ListOf({{2, 2}, {4, 4}})),
            ReadFileBytes(kHistoryPath));
  ASSERT_TRUE(a.Reset());
  ASSERT_TRUE(a.Capture({3, 3}, tb));
  ASSERT_TRUE(b.Undo(tb));
  ASSERT_TRUE(b.Undo(tb));
  EXPECT_EQ("earlier\r\n" + Line(ta, ListOf({{1, 1}, {5, 5}})) + Line(tb, ListOf({{3, 3}})),
            ReadFileBytes(kHistoryPath));
}

// The same from two threads at once, as fast as they go.
TEST(History, TwoWritersAtOnceKeepEveryLineWhole) {
  ScopedWorkDir dir;
  const int kPairs = 60;
  std::string expected[2];
  std::thread writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = std::thread([w, &expected] {
      Session run;
      const std::string stamp = "2026-12-16 19:00:0" + std::to_string(w);
      for (int i = 0; i < kPairs; ++i) {
        run.Capture({static_cast<uint8_t>(1 + w), static_cast<uint8_t>(1 + i % 5)}, stamp);
        if (i % 7 == 6) run.Undo(stamp);
        run.Tick();
      }
      // However long the other held the file, every change reaches it in the end.
      for (int tries = 0; tries < 1000 && !CloseHistory(run.state, kHistoryPath); ++tries) {
      }
      expected[w] = Line(stamp, run.list);
    });
  }
  for (std::thread& t : writers) t.join();
  const std::string file = ReadFileBytes(kHistoryPath);
  EXPECT_TRUE(file == expected[0] + expected[1] || file == expected[1] + expected[0]) << file;
  EXPECT_EQ(std::vector<std::string>{"history.txt"}, FilesIn(dir.path()));
}

TEST(History, FileAboveTheSizeLimitIsNamedAndNeverTouched) {
  ScopedWorkDir dir;
  const std::string big = EarlierLines(4);
  WriteFileBytes(kHistoryPath, big);
  Session run;
  run.state.sizeLimit = big.size() - 1;
  EXPECT_FALSE(run.Capture({1, 2}, "2026-12-16 20:00:00"));
  EXPECT_TRUE(run.state.tooBig);
  ASSERT_TRUE(run.Undo("2026-12-16 20:00:00"))
      << "a list that never reached the file has nothing to take back";
  EXPECT_FALSE(run.Capture({3, 3}, "2026-12-16 20:00:01"));
  EXPECT_FALSE(run.Reset());
  EXPECT_TRUE(run.Tick());
  EXPECT_EQ(big, ReadFileBytes(kHistoryPath));
  // Cut by hand below the limit: the lists kept in memory reach it.
  WriteFileBytes(kHistoryPath, "kept\r\n");
  EXPECT_TRUE(run.Tick());
  EXPECT_FALSE(run.state.tooBig);
  EXPECT_EQ("kept\r\n" + Line("2026-12-16 20:00:01", ListOf({{3, 3}})),
            ReadFileBytes(kHistoryPath));

  // Grown past the limit by a rewrite's own reading: still untouched.
  ScopedWorkDir second;
  Session other;
  other.state.sizeLimit = 100;
  ASSERT_TRUE(other.Capture({1, 1}, "2026-12-16 20:00:02"));
  const std::string grown = ReadFileBytes(kHistoryPath) + EarlierLines(1);
  WriteFileBytes(kHistoryPath, grown);
  EXPECT_FALSE(other.Capture({2, 2}, "2026-12-16 20:00:03"));
  EXPECT_TRUE(other.state.tooBig);
  EXPECT_EQ(grown, ReadFileBytes(kHistoryPath));
}

TEST(History, TurnedOffWritesNothing) {
  ScopedWorkDir dir;
  Session run;
  run.state.enabled = false;
  ASSERT_TRUE(run.Capture({1, 2}, "2026-12-16 15:00:00"));
  ASSERT_TRUE(run.Undo("2026-12-16 15:00:00"));
  ASSERT_TRUE(run.Reset());
  EXPECT_FALSE(fs::exists(kHistoryPath));
}

// A failed write is tried again by a tick no sooner than a second later; one that fell back on
// rewriting the whole file in vain waits twice as long each time, up to several seconds, and a
// capture meanwhile tries its change in place only. A write that reaches the file ends the wait.
TEST(History, AFailedWriteIsRetriedAtMostOnceASecondAndRewrittenWholeOncePerFailure) {
  enum class Step { Capture, Tick, Heal };
  const struct {
    const char* name;
    // The fault: the lock held elsewhere, or else another program's line after ours, so that
    // only a whole rewrite can make the change, and a replacement that fails.
    bool lockHeld;
    struct {
      Step step;
      int64_t at;    // milliseconds after the first failure
      bool tried;    // for a tick: whether it tried
      int rewrites;  // whole rewrites tried so far
      bool saved;    // every list on disk afterwards
    } steps[12];
  } cases[] = {
      {"the whole rewrite fails",
       false,
       {{Step::Capture, 0, true, 1, false},
        {Step::Tick, 500, false, 1, false},
        {Step::Capture, 600, true, 1, false},
        {Step::Tick, 1000, true, 2, false},
        {Step::Tick, 2999, false, 2, false},
        {Step::Tick, 3000, true, 3, false},
        {Step::Tick, 6999, false, 3, false},
        {Step::Tick, 7000, true, 4, false},
        {Step::Tick, 15000, true, 5, false},
        {Step::Tick, 22999, false, 5, false},
        {Step::Heal, 22999, false, 5, false},
        {Step::Tick, 23000, true, 6, true}}},
      {"the lock is held elsewhere",
       true,
       {{Step::Capture, 0, true, 0, false},
        {Step::Tick, 999, false, 0, false},
        {Step::Tick, 1000, true, 0, false},
        {Step::Tick, 1999, false, 0, false},
        {Step::Tick, 2000, true, 0, false},
        {Step::Tick, 3000, true, 0, false},
        {Step::Heal, 3000, false, 0, false},
        {Step::Tick, 3999, false, 0, false},
        {Step::Capture, 3999, true, 0, true},
        {Step::Tick, 4000, false, 0, true},
        {Step::Capture, 4001, true, 0, true},
        {Step::Tick, 4002, false, 0, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorkDir dir;
    Session run;
    ASSERT_TRUE(run.Capture({1, 2}, "2026-12-17 10:00:00"));
    if (!c.lockHeld) WriteFileBytes(kHistoryPath, ReadFileBytes(kHistoryPath) + EarlierLines(1));
    int rewrites = 0;
    bool failing = true;
    SetFileReplaceHook([&](FileReplaceStep step, const std::string&) {
      if (step == FileReplaceStep::Create) ++rewrites;
      return !failing;
    });
    FileLock other;
    if (c.lockHeld) {
      ASSERT_TRUE(FileLockTake(kHistoryPath, 0, other));
    }
    const int64_t start = testNow;
    uint8_t next = 1;
    for (const auto& s : c.steps) {
      SCOPED_TRACE(s.at);
      if (s.step == Step::Heal) {
        failing = false;
        FileLockRelease(other);
      } else if (s.step == Step::Capture) {
        testNow = start + s.at;
        EXPECT_EQ(s.saved, run.Capture({next, next}, "2026-12-17 10:00:00"));
        next = next % 5 + 1;
      } else {
        EXPECT_EQ(s.tried, run.TickAt(start, s.at));
      }
      EXPECT_EQ(s.rewrites, rewrites);
      EXPECT_EQ(s.saved, !run.state.retryAt.has_value());
    }
    SetFileReplaceHook(nullptr);
    FileLockRelease(other);
    EXPECT_NE(std::string::npos,
              ReadFileBytes(kHistoryPath).find(Line("2026-12-17 10:00:00", run.list)));
  }
}

}  // namespace
