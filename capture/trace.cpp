/*
 * Writes the trace file in batches. StartTrace replaces the file with a first line, and TraceTick
 * sets the time zero and the current tick's time. Lines gather in memory, and FlushTrace appends
 * them at the offset already written. A batch that would push the file past its size limit ends
 * the trace with a closing line instead.
 */
#include "capture/trace.h"

#include "platform/file_store.h"

const char* const kTracePath = "./trace.txt";
const uint64_t kTraceSizeLimit = 8u << 20;
const char* const kTraceFullLine = "trace stopped: it reached its size limit";

namespace {

std::string Line(int64_t ms, const std::string& text) {
  return std::to_string(ms) + " " + text + "\r\n";
}

// The end of a trace: the gathered lines that fit whole below the limit, then the closing line.
void WriteLast(Trace& trace, int64_t ms, const char* path) {
  const std::string closing = Line(ms, kTraceFullLine);
  const uint64_t room = trace.sizeLimit - trace.written;
  size_t kept = 0;
  while (kept < trace.lines.size()) {
    const size_t end = trace.lines.find("\r\n", kept) + 2;
    // Each whole line is kept only if the closing line still fits after it. With 100 bytes of
    // room, a 50-byte closing line and 30-byte lines, one line is kept (30 + 50), and the second
    // (60 + 50) is not.
    if (end + closing.size() > room) break;
    kept = end;
  }
  // If even the closing line alone does not fit, nothing is written, but the trace stops all the
  // same.
  if (kept + closing.size() <= room)
    FileWriteAt(path, trace.written, trace.lines.substr(0, kept) + closing);
  trace.state = TraceState::kStopped;
  trace.lines.clear();
}

}  // namespace

void StartTrace(Trace& trace, bool enabled, const std::string& stamp, const char* path) {
  trace = Trace{};
  if (!enabled) return;
  const std::string first = Line(0, "trace of Glimmerdeck started " + stamp);
  std::string none;
  uint64_t size = 0;
  const bool existed = FileReadAt(path, 0, 0, none, size);
  if (!FileReplace(path, first, existed)) {
    trace.state = TraceState::kStopped;
    return;
  }
  trace.written = first.size();
  trace.state = TraceState::kOn;
}

void TraceTick(Trace& trace, int64_t nowMs) {
  if (!trace.startMs) trace.startMs = nowMs;
  trace.lastMs = nowMs;
}

void TraceLineAt(Trace& trace, int64_t ms, const std::string& text) {
  if (!Tracing(trace)) return;
  trace.lines += Line(ms - trace.startMs.value_or(ms), text);
}

void TraceLine(Trace& trace, const std::string& text) { TraceLineAt(trace, trace.lastMs, text); }

void FlushTrace(Trace& trace, const char* path) {
  if (!Tracing(trace) || trace.lines.empty()) return;
  const int64_t ms = trace.lastMs - trace.startMs.value_or(trace.lastMs);
  if (trace.written + trace.lines.size() + Line(ms, kTraceFullLine).size() > trace.sizeLimit) {
    WriteLast(trace, ms, path);
    return;
  }
  // A failed write stops the trace. written advances only after a successful write, so the next
  // batch's offset stays right.
  if (!FileWriteAt(path, trace.written, trace.lines)) {
    trace.state = TraceState::kStopped;
    return;
  }
  trace.written += trace.lines.size();
  trace.lines.clear();
}
