// The history file keeps every list as it grows, and every byte it did not write.
#include "capture/history.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

#include <filesystem>
#include <string>
#include <vector>

#include "capture/simulator_link.h"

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

// A recording session as the window drives it: edits of the list, each followed by the history
// call the window makes.
struct Session {
  HistoryState state;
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
};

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

TEST(History, CaptureGrowsTheFileInPlaceWhateverItHolds) {
  // A capture must cost the same with years of history as with none: it writes at the end of
  // the file it has, never a new copy of the file. A second name for the same file shows which:
  // a write in place reaches it, a replaced file leaves it behind.
  ScopedWorkDir dir;
  std::string earlier;
  for (int i = 0; i < 10000; ++i)
    earlier += "2025-01-01 00:00:00\thttp://sim.example/simu/ps.html?_g1k1S1\r\n";
  WriteFileBytes(kHistoryPath, earlier);
  std::error_code linked;
  fs::create_hard_link(kHistoryPath, "second-name.txt", linked);
  if (linked) GTEST_SKIP() << "no hard links here: " << linked.message();
  Session run;
  ASSERT_TRUE(run.Capture({1, 2}, "2026-12-16 16:00:00"));
  ASSERT_TRUE(run.Capture({3, 4}, "2026-12-16 16:00:00"));
  const std::string expected = earlier + Line("2026-12-16 16:00:00", ListOf({{1, 2}, {3, 4}}));
  EXPECT_EQ(expected, ReadFileBytes(kHistoryPath));
  EXPECT_EQ(expected, ReadFileBytes("second-name.txt")) << "the file was replaced, not grown";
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

TEST(History, FileThatCannotBeWrittenIsTriedAgainAtTheNextChange) {
  ScopedWorkDir dir;
  fs::create_directory(kHistoryPath);  // a folder where the file should be
  Session run;
  EXPECT_FALSE(run.Capture({1, 2}, "2026-12-16 13:00:00"));
  EXPECT_FALSE(run.state.saved);
  EXPECT_EQ(1u, run.list.pairs.size()) << "recording must go on";
  EXPECT_FALSE(run.Capture({2, 3}, "2026-12-16 13:00:01"));
  fs::remove(kHistoryPath);
  ASSERT_TRUE(run.Capture({3, 4}, "2026-12-16 13:00:02"));
  EXPECT_TRUE(run.state.saved);
  // The whole list, with the time its first pair was taken.
  EXPECT_EQ(Line("2026-12-16 13:00:00", ListOf({{1, 2}, {2, 3}, {3, 4}})),
            ReadFileBytes(kHistoryPath));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(std::vector<std::string>{"history.txt"}, left) << "no temporary file may stay";
}

TEST(History, ResetAfterAFailedWriteTriesOnceMore) {
  ScopedWorkDir dir;
  Session run;
  ASSERT_TRUE(run.Capture({1, 2}, "2026-12-16 14:00:00"));
  fs::remove(kHistoryPath);
  fs::create_directory(kHistoryPath);
  EXPECT_FALSE(run.Capture({5, 5}, "2026-12-16 14:00:01"));
  fs::remove(kHistoryPath);
  ASSERT_TRUE(run.Reset());
  EXPECT_EQ(Line("2026-12-16 14:00:00", ListOf({{1, 2}, {5, 5}})), ReadFileBytes(kHistoryPath));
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

}  // namespace
