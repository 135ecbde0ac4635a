#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "capture/pair_list.h"

// Every list the player records is kept in ./history.txt as it grows, so an accidental RESET,
// closing the window or a crash loses nothing. One line per list, oldest first: the local time
// the list got its first pair, a tab, the simulator address of the whole list, CRLF. Lines the
// file already holds, from earlier runs, other Glimmerdecks or written by hand, are kept byte for
// byte. Each list's line stays where it was first written; every program of ours changes the
// file only while it holds the file's lock, for one write at a time.
extern const char* const kHistoryPath;  // "./history.txt"

// Above this size the file is never written again: rewriting it would take too long, and it is
// not ours to cut. The README states it.
extern const uint64_t kHistorySizeLimit;  // 64 MiB

// A write that failed is tried again by a tick no sooner than this after it. Each failure that
// rewrote the whole file doubles the wait, up to kHistoryLongestRetry: a large file that cannot
// be replaced (read-only, held) is not read and copied again and again.
const int32_t kHistoryRetryMilliseconds = 1000;
const int32_t kHistoryLongestRetry = 8000;

// Milliseconds of a steady clock, the history's own unless a test gives it another.
int64_t HistorySteadyMilliseconds();

// One list's line: as the list is now, and as the file holds it.
struct HistoryEntry {
  std::string line;         // line break included; empty when the list has no pair
  std::string written;      // empty when the file holds no line of the list
  uint64_t lineOffset = 0;  // where the written line starts, as last seen
};

// What the capture window knows of its lists' lines in the file.
struct HistoryState {
  bool enabled = true;
  int32_t waitMilliseconds = 50;  // how long a write waits for another program's write
  uint64_t sizeLimit = kHistorySizeLimit;
  std::string stamp;  // when the current list got its first pair
  HistoryEntry current;
  std::vector<HistoryEntry> ended;  // lists RESET ended whose line the file does not hold yet
  int32_t failedTries = 0;          // writes in a row that did not reach the file
  bool tooBig = false;              // the file was above sizeLimit at the last try
  // When a tick may try again, and rewrite the whole file again; none while nothing failed. A
  // capture, undo or RESET meanwhile still tries the change in place.
  std::optional<int64_t> retryAt;
  int32_t retryDelay = kHistoryRetryMilliseconds;  // the wait after the next whole rewrite fails
  int64_t (*clock)() = HistorySteadyMilliseconds;
};

// False from the first failed retry until every list is on disk: one failed write is not yet
// worth a word in the title.
bool HistorySaved(const HistoryState& state);

// "YYYY-MM-DD HH:MM:SS".
std::string HistoryStamp(const std::tm& local);
std::string HistoryStampNow();
// The line of a list: stamp, tab, address, CRLF.
std::string HistoryLine(const std::string& stamp, const std::string& address);

// At start: whether the lists are kept, and the capture interval, which bounds how long a write
// may wait for another program's (at most 50 ms).
void StartHistory(HistoryState& state, bool enabled, int32_t interval);

// Brings the file in line with list after a capture or an undo; now is the stamp a list gets
// when this change gave it its first pair. While the current list's line is the file's last, a
// capture or an undo changes only the end of that line, so it costs the same however many lines
// the file holds. False when the file could not be written: the change stays in memory and the
// next tick, change or RESET tries again.
bool RecordHistory(HistoryState& state, const PairList& list, const std::string& host,
                   const std::string& now, const char* path);

// RESET: the current list keeps its line, and the next capture starts a new one. A list whose
// line the file does not hold yet stays in memory until it does (list is the list before the
// reset). False when some list is not on disk yet.
bool EndHistoryList(HistoryState& state, const PairList& list, const std::string& host,
                    const char* path);

// Every tick: writes what is not on disk yet, once a failed write's wait is over. True when it
// tried, so the title may have changed.
bool HistoryTick(HistoryState& state, const char* path);

// When the program closes: one last try for what is not on disk, whatever the wait. False when
// some list is lost.
bool CloseHistory(HistoryState& state, const char* path);
