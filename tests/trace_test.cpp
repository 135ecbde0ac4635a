// The trace a player sends with a report: whole lines, timed from the start, bounded, and nothing
// at all when it is off.
#include "capture/trace.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

#include <filesystem>
#include <string>

namespace {

const char kStamp[] = "2026-12-17 21:00:00";

TEST(Trace, OffWritesNoFileAndGathersNothing) {
  ScopedWorkDir dir;
  Trace trace;
  StartTrace(trace, false, kStamp, kTracePath);
  EXPECT_FALSE(Tracing(trace));
  TraceTick(trace, 5100);
  TraceLine(trace, "box 12 from capture 3");
  FlushTrace(trace, kTracePath);
  EXPECT_TRUE(trace.lines.empty());
  EXPECT_FALSE(std::filesystem::exists(kTracePath));
}

TEST(Trace, LinesAreTimedFromTheStartAndReachTheFileWholeAtEachFlush) {
  ScopedWorkDir dir;
  WriteFileBytes(kTracePath, "an earlier run's trace\r\n");
  Trace trace;
  StartTrace(trace, true, kStamp, kTracePath);
  ASSERT_TRUE(Tracing(trace));
  const std::string first = "0 trace of Glimmerdeck started 2026-12-17 21:00:00\r\n";
  EXPECT_EQ(first, ReadFileBytes(kTracePath));
  // The first tick is the zero; an event may carry a time of its own, earlier or later.
  TraceTick(trace, 5000);
  TraceLineAt(trace, 5040, "box ry from capture 2");
  TraceTick(trace, 5064);
  TraceLine(trace, "trigger fired, band 3.5 %");
  // Gathered, not yet written.
  EXPECT_EQ(first, ReadFileBytes(kTracePath));
  FlushTrace(trace, kTracePath);
  EXPECT_EQ(first + "40 box ry from capture 2\r\n64 trigger fired, band 3.5 %\r\n",
            ReadFileBytes(kTracePath));
  TraceTick(trace, 6000);
  TraceLine(trace, "pair ry recorded");
  FlushTrace(trace, kTracePath);
  EXPECT_EQ(first + "40 box ry from capture 2\r\n64 trigger fired, band 3.5 %\r\n" +
                "1000 pair ry recorded\r\n",
            ReadFileBytes(kTracePath));
}

TEST(Trace, StopsAtItsLimitWithALastLineThatSaysSo) {
  ScopedWorkDir dir;
  Trace trace;
  StartTrace(trace, true, kStamp, kTracePath);
  TraceTick(trace, 0);
  const uint64_t startSize = trace.written;
  const std::string closing = std::string("300 ") + kTraceFullLine + "\r\n";
  // Room for two lines of 13 bytes and the closing line, not for a third.
  trace.sizeLimit = startSize + 2 * 13 + closing.size() + 5;
  for (int ms = 100; ms <= 300; ms += 100) {
    TraceTick(trace, ms);
    TraceLine(trace, "event 1");
  }
  FlushTrace(trace, kTracePath);
  EXPECT_FALSE(Tracing(trace));
  const std::string text = ReadFileBytes(kTracePath);
  EXPECT_EQ(text.substr(startSize), "100 event 1\r\n200 event 1\r\n" + closing);
  EXPECT_LE(text.size(), trace.sizeLimit);
  // Nothing more after the end.
  TraceTick(trace, 400);
  TraceLine(trace, "event 1");
  FlushTrace(trace, kTracePath);
  EXPECT_EQ(text, ReadFileBytes(kTracePath));
}

TEST(Trace, AFileThatCannotBeWrittenStopsTheTraceQuietly) {
  ScopedWorkDir dir;
  Trace trace;
  StartTrace(trace, true, kStamp, "./missing/trace.txt");
  EXPECT_FALSE(Tracing(trace));
  TraceLine(trace, "event");
  EXPECT_TRUE(trace.lines.empty());
}

}  // namespace
