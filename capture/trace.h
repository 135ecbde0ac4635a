#pragma once
#include <cstdint>
#include <optional>
#include <string>

// What Glimmerdeck decided and when, for a player to send with a report: ./trace.txt, begun anew
// at each start, one line an event, "<ms since the first tick> <what>" and CRLF. Lines gather in
// memory and reach the file once a tick, each whole, by growing it in place. A trace that cannot
// be written stops without a word in the title: it is a report's aid, not the player's data.
extern const char* const kTracePath;      // "./trace.txt"
extern const uint64_t kTraceSizeLimit;    // 8 MiB
extern const char* const kTraceFullLine;  // the last line of a trace that reached the limit

enum class TraceState : uint8_t {
  kOff,  // TRACE=0: nothing is gathered or written
  kOn,
  kStopped,  // the file reached its limit or could not be written: nothing more is gathered
};

struct Trace {
  TraceState state = TraceState::kOff;
  std::optional<int64_t> startMs;  // the first tick's time: the trace's zero
  int64_t lastMs = 0;              // the last tick's time: when a player's action is taken to be
  uint64_t sizeLimit = kTraceSizeLimit;
  uint64_t written = 0;  // bytes the file holds
  std::string lines;     // gathered since the last flush
};

// At start: when enabled, the file is begun anew with a first line saying when.
void StartTrace(Trace& trace, bool enabled, const std::string& stamp, const char* path);

// Whether lines are gathered: callers ask before they format one, so that an unused trace costs a
// test and nothing more.
inline bool Tracing(const Trace& trace) { return trace.state == TraceState::kOn; }

// Each tick, first: its time.
void TraceTick(Trace& trace, int64_t nowMs);

// One event at the last tick's time, or at its own (a time of the same steady clock); nothing
// unless Tracing.
void TraceLine(Trace& trace, const std::string& text);
void TraceLineAt(Trace& trace, int64_t ms, const std::string& text);

// Once a tick and at close: the gathered lines reach the file. A trace that would pass its limit
// ends with kTraceFullLine after the lines that still fit whole.
void FlushTrace(Trace& trace, const char* path);
