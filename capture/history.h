#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include "capture/pair_list.h"

// Every list the player records is kept in ./history.txt as it grows, so an accidental RESET,
// closing the window or a crash loses nothing. One line per list, oldest first: the local time
// the list got its first pair, a tab, the simulator address of the whole list, CRLF. Lines the
// file already holds, from earlier runs or written by hand, are kept byte for byte.
extern const char* const kHistoryPath;  // "./history.txt"

// What the capture window knows of the current list's line in the file.
struct HistoryState {
  bool enabled = true;
  bool hasLine = false;     // the current list has a line in the file
  std::string stamp;        // when the current list got its first pair
  uint64_t lineOffset = 0;  // where that line starts
  std::string written;      // the line as last written, line break included
  bool saved = true;        // whether the last change reached the file
};

// "YYYY-MM-DD HH:MM:SS".
std::string HistoryStamp(const std::tm& local);
std::string HistoryStampNow();
// The line of a list: stamp, tab, address, CRLF.
std::string HistoryLine(const std::string& stamp, const std::string& address);

// Brings the file in line with list after a capture or an undo; now is the stamp a list gets
// when this change gave it its first pair. A capture only grows the file by one write, so it
// costs the same however many lines the file holds; anything else replaces the whole file.
// False when the file could not be written: state.saved says so, and the next change tries
// again.
bool RecordHistory(HistoryState& state, const PairList& list, const std::string& host,
                   const std::string& now, const char* path);

// RESET: the current list keeps its line, and the next capture starts a new one. A line whose
// last change did not reach the file is tried once more first (list is the list before the
// reset). False when that try failed too.
bool EndHistoryList(HistoryState& state, const PairList& list, const std::string& host,
                    const char* path);
