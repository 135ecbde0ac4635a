#include "capture/history.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <new>

#include "capture/simulator_link.h"
#include "platform/file_store.h"

const char* const kHistoryPath = "./history.txt";
const uint64_t kHistorySizeLimit = 64ull << 20;

namespace {

// How much of a line as we wrote it must still be in place before it may change in place:
// enough to tell our own last write from another program's edit, without reading a long line.
const size_t kCheckedTail = 64;
// Blank lines after our line that a write may take back: what a program killed between
// shortening its line and cutting the file leaves.
const size_t kBlankSlack = 256;

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

bool AllBreaks(const std::string& s, size_t from) {
  return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(std::min(from, s.size())), s.end(),
                     IsBreak);
}

// Blank lines of exactly size bytes.
std::string BlankLines(size_t size) {
  std::string blank = size % 2 ? "\n" : "";
  while (blank.size() < size) blank += "\r\n";
  return blank;
}

bool Pending(const HistoryState& state) {
  return !state.ended.empty() || state.current.line != state.current.written;
}

// Puts line over [at, end): one write, padded with blank lines when the line is shorter, then
// the padding is cut off. A program killed in between leaves the line whole and a blank line
// after it, which the next write takes back.
bool WriteOver(const char* path, uint64_t at, uint64_t end, const std::string& bytes) {
  const uint64_t lineEnd = at + bytes.size();
  const std::string padded =
      lineEnd < end ? bytes + BlankLines(static_cast<size_t>(end - lineEnd)) : bytes;
  if (!FileWriteAt(path, at, padded)) return false;
  if (lineEnd < end) FileShorten(path, lineEnd);  // left as blank lines when it fails
  return true;
}

// The line, changed where it stands when it is the file's last (blank lines aside): one write
// from where the old and the new line first differ. Reads only the end of the old line, and the
// end of the file when the line moved because another program changed a line before it.
bool ChangeInPlace(HistoryEntry& entry, const char* path) {
  const std::string& old = entry.written;
  const std::string& line = entry.line;
  size_t same = 0;
  while (same < old.size() && same < line.size() && line[same] == old[same]) ++same;
  const size_t from = std::min(same, old.size() - std::min(old.size(), kCheckedTail));
  std::string tail;
  uint64_t size = 0;
  if (!FileReadAt(path, entry.lineOffset + from, old.size() - from + kBlankSlack + 1, tail, size))
    return false;
  const bool inPlace = entry.lineOffset + from + tail.size() == size &&
                       tail.compare(0, old.size() - from, old, from) == 0 &&
                       AllBreaks(tail, old.size() - from);
  if (!inPlace) {
    // Still last, further on or back: look for it at the end of the file.
    const uint64_t span = old.size() + kBlankSlack;
    const uint64_t start = size > span ? size - span : 0;
    if (!FileReadAt(path, start, static_cast<size_t>(size - start), tail, size)) return false;
    const size_t at = tail.rfind(old);
    if (at == std::string::npos || !AllBreaks(tail, at + old.size())) return false;
    entry.lineOffset = start + at;
  }
  if (line.empty()) {
    if (!FileShorten(path, entry.lineOffset)) return false;
  } else if (!WriteOver(path, entry.lineOffset + same, size, line.substr(same))) {
    return false;
  }
  entry.written = line;
  if (line.empty()) entry.lineOffset = 0;
  return true;
}

// A list's first line, after whatever the file holds; blank lines at its end go.
bool AppendLine(HistoryEntry& entry, const char* path) {
  std::string tail;
  uint64_t size = 0;
  if (!FileReadAt(path, 0, 0, tail, size)) return false;
  const uint64_t start = size > kBlankSlack ? size - kBlankSlack : 0;
  if (!FileReadAt(path, start, static_cast<size_t>(size - start), tail, size)) return false;
  uint64_t at = size;
  std::string glue;
  const size_t last = tail.find_last_not_of("\r\n");
  if (last != std::string::npos) {
    const size_t run = tail.size() - last - 1;
    if (run == 0)
      glue = "\r\n";  // a hand-written last line without its break keeps it, and gets one
    else
      at = size - run + (tail.compare(last + 1, 2, "\r\n") == 0 ? 2 : 1);
  } else if (start > 0) {
    // Only line breaks as far as we look: not ours to take back.
  } else {
    at = 0;  // a file of blank lines only
  }
  if (!WriteOver(path, at, size, glue + entry.line)) return false;
  entry.written = entry.line;
  entry.lineOffset = at + glue.size();
  return true;
}

bool EndsWithLineBreak(const std::string& bytes) { return bytes.empty() || bytes.back() == '\n'; }

// Where the entry's line is: at its offset, or, when the file was changed meanwhile, its last
// copy; npos when it is gone.
size_t FindLine(const HistoryEntry& entry, const std::string& bytes) {
  if (entry.written.empty()) return std::string::npos;
  const size_t at = static_cast<size_t>(entry.lineOffset);
  if (at <= bytes.size() && bytes.compare(at, entry.written.size(), entry.written) == 0) return at;
  return bytes.rfind(entry.written);
}

// The whole file anew, with the entry's line where it was, or at the end when the file holds
// none: when another program's line follows ours, or the file changed in ways we cannot follow.
bool RewriteWhole(HistoryEntry& entry, uint64_t sizeLimit, bool& tooBig, const char* path) {
  std::string bytes;
  bool exists = false;
  if (!FileLoad(path, bytes, exists)) return false;
  if (bytes.size() > sizeLimit) {
    tooBig = true;
    return false;
  }
  const size_t at = FindLine(entry, bytes);
  std::string updated;
  uint64_t offset = 0;
  if (at != std::string::npos) {
    updated = bytes.substr(0, at) + entry.line + bytes.substr(at + entry.written.size());
    offset = at;
  } else if (entry.line.empty()) {
    updated = bytes;
  } else {
    const std::string glue = EndsWithLineBreak(bytes) ? "" : "\r\n";
    updated = bytes + glue + entry.line;
    offset = bytes.size() + glue.size();
  }
  if (updated != bytes && !FileReplace(path, updated, exists)) return false;
  entry.written = entry.line;
  entry.lineOffset = entry.line.empty() ? 0 : offset;
  return true;
}

// Whether a write may fall back on rewriting the whole file: once per try, and only when no
// failed try's wait is running.
enum class WholeRewrite { Allowed, Tried, Barred };

bool WriteEntry(HistoryEntry& entry, HistoryState& state, WholeRewrite& whole, const char* path) {
  if (entry.line == entry.written) return true;
  if (!entry.written.empty() ? ChangeInPlace(entry, path) : AppendLine(entry, path)) return true;
  if (whole != WholeRewrite::Allowed) return false;
  whole = WholeRewrite::Tried;
  return RewriteWhole(entry, state.sizeLimit, state.tooBig, path);
}

// Every list that is not on disk, oldest first, while holding the file's lock.
bool WriteUnderLock(HistoryState& state, WholeRewrite& whole, const char* path) {
  std::string none;
  uint64_t size = 0;
  // A missing file has no size, and the rewrite makes it.
  state.tooBig = FileReadAt(path, 0, 0, none, size) && size > state.sizeLimit;
  if (state.tooBig) return false;
  size_t done = 0;
  while (done < state.ended.size() && WriteEntry(state.ended[done], state, whole, path)) ++done;
  state.ended.erase(state.ended.begin(), state.ended.begin() + static_cast<std::ptrdiff_t>(done));
  return state.ended.empty() && WriteEntry(state.current, state, whole, path);
}

// Waits a little for another program's write; false when it could not be done.
bool TryUnderLock(HistoryState& state, WholeRewrite& whole, const char* path) {
  FileLock lock;
  if (!FileLockTake(path, state.waitMilliseconds, lock)) return false;
  bool ok = false;
  try {
    ok = WriteUnderLock(state, whole, path);
  } catch (const std::bad_alloc&) {
    ok = false;  // the file is as it was; the lists stay in memory
  }
  FileLockRelease(lock);
  return ok;
}

bool RetryDue(const HistoryState& state, int64_t now) {
  return !state.retryAt || now >= *state.retryAt;
}

// A try barred from the whole rewrite leaves the running wait as it is; one that rewrote the
// whole file in vain waits longer each time.
void NoteFailure(HistoryState& state, WholeRewrite whole, int64_t now) {
  ++state.failedTries;
  if (whole == WholeRewrite::Barred) return;
  if (whole == WholeRewrite::Allowed) {
    state.retryAt = now + kHistoryRetryMilliseconds;
    return;
  }
  state.retryAt = now + state.retryDelay;
  state.retryDelay = std::min(2 * state.retryDelay, kHistoryLongestRetry);
}

// One try at bringing the file in line; what fails is tried again at a tick once its wait is
// over. A failed retry shows in the title.
bool Flush(HistoryState& state, const char* path) {
  if (!Pending(state)) {
    state.failedTries = 0;
    return true;
  }
  const int64_t now = state.clock();
  WholeRewrite whole = RetryDue(state, now) ? WholeRewrite::Allowed : WholeRewrite::Barred;
  if (!TryUnderLock(state, whole, path)) {
    NoteFailure(state, whole, now);
    return false;
  }
  state.failedTries = 0;
  state.retryAt.reset();
  state.retryDelay = kHistoryRetryMilliseconds;
  return true;
}

}  // namespace

int64_t HistorySteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool HistorySaved(const HistoryState& state) { return state.failedTries <= 1; }

std::string HistoryStamp(const std::tm& local) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string HistoryStampNow() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  return local ? HistoryStamp(*local) : HistoryStamp(std::tm{});
}

std::string HistoryLine(const std::string& stamp, const std::string& address) {
  return stamp + "\t" + address + "\r\n";
}

void StartHistory(HistoryState& state, bool enabled, int32_t interval) {
  state.enabled = enabled;
  state.waitMilliseconds = std::max(0, std::min<int32_t>(interval, 50));
}

bool RecordHistory(HistoryState& state, const PairList& list, const std::string& host,
                   const std::string& now, const char* path) {
  if (!state.enabled) return true;
  try {
    if (list.pairs.empty()) {
      state.stamp.clear();
      state.current.line.clear();
    } else {
      if (state.stamp.empty()) state.stamp = now;
      state.current.line = HistoryLine(state.stamp, SimulatorAddress(list, host));
    }
  } catch (const std::bad_alloc&) {
    // The line stays as it was; the next change makes it anew.
  }
  return Flush(state, path);
}

bool EndHistoryList(HistoryState& state, const PairList& list, const std::string& host,
                    const char* path) {
  if (!state.enabled) return true;
  bool kept = true;
  try {
    if (!list.pairs.empty() && !state.stamp.empty())
      state.current.line = HistoryLine(state.stamp, SimulatorAddress(list, host));
    if (state.current.line != state.current.written) state.ended.push_back(state.current);
  } catch (const std::bad_alloc&) {
    kept = false;
  }
  state.current = HistoryEntry();
  state.stamp.clear();
  return Flush(state, path) && kept;
}

bool HistoryTick(HistoryState& state, const char* path) {
  if (!state.enabled || !Pending(state) || !RetryDue(state, state.clock())) return false;
  Flush(state, path);
  return true;
}

bool CloseHistory(HistoryState& state, const char* path) {
  if (!state.enabled || !Pending(state)) return true;
  state.retryAt.reset();
  return Flush(state, path);
}
