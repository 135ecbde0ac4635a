#include "capture/history.h"

#include <algorithm>
#include <cstdio>

#include "capture/simulator_link.h"
#include "platform/file_store.h"

const char* const kHistoryPath = "./history.txt";

namespace {

bool EndsWithLineBreak(const std::string& bytes) { return bytes.empty() || bytes.back() == '\n'; }

// Where the current list's line is: at its offset, or, when the file was edited meanwhile, its
// last copy; npos when it is gone.
size_t FindLine(const HistoryState& state, const std::string& bytes) {
  if (!state.hasLine || state.written.empty()) return std::string::npos;
  const size_t at = static_cast<size_t>(state.lineOffset);
  if (at <= bytes.size() && bytes.compare(at, state.written.size(), state.written) == 0) return at;
  return bytes.rfind(state.written);
}

// The whole file anew, with line (empty for none) where the current list's line was, or at the
// end when it has none.
bool RewriteWhole(HistoryState& state, const std::string& line, const char* path) {
  std::string bytes;
  bool exists = false;
  if (!FileLoad(path, bytes, exists)) return false;
  const size_t at = FindLine(state, bytes);
  std::string updated;
  uint64_t offset;
  if (at != std::string::npos) {
    updated = bytes.substr(0, at) + line + bytes.substr(at + state.written.size());
    offset = at;
  } else if (line.empty()) {
    updated = bytes;
    offset = 0;
  } else {
    // A hand-written last line without its break keeps it, and gets one before ours.
    const std::string glue = EndsWithLineBreak(bytes) ? "" : "\r\n";
    updated = bytes + glue + line;
    offset = bytes.size() + glue.size();
  }
  if (updated != bytes && !FileReplace(path, updated, exists)) return false;
  state.hasLine = !line.empty();
  state.lineOffset = line.empty() ? 0 : offset;
  state.written = line;
  return true;
}

// How much of the line as we wrote it must still end the file before it may grow in place:
// enough to tell our own last write from another program's edit, without reading a long line.
const size_t kCheckedTail = 64;

// A line that grew at its end, as a capture makes it: one write from where it first differs,
// after checking that the file still ends with the line as we wrote it.
bool GrowInPlace(HistoryState& state, const std::string& line, const char* path) {
  const std::string& old = state.written;
  if (line.size() < old.size()) return false;
  size_t same = 0;
  while (same < old.size() && line[same] == old[same]) ++same;
  const size_t from = std::min(same, old.size() - std::min(old.size(), kCheckedTail));
  std::string tail;
  uint64_t size = 0;
  if (!FileReadAt(path, state.lineOffset + from, old.size() - from + 1, tail, size)) return false;
  if (size != state.lineOffset + old.size() ||
      tail.compare(0, std::string::npos, old, from, std::string::npos) != 0)
    return false;
  if (!FileWriteAt(path, state.lineOffset + same, line.substr(same))) return false;
  state.written = line;
  return true;
}

// A new list's first line, written after whatever the file holds.
bool AppendLine(HistoryState& state, const std::string& line, const char* path) {
  std::string last;
  uint64_t size = 0;
  if (!FileReadAt(path, 0, 0, last, size)) return false;
  if (size > 0 && !FileReadAt(path, size - 1, 1, last, size)) return false;
  const std::string glue = EndsWithLineBreak(last) ? "" : "\r\n";
  if (!FileWriteAt(path, size, glue + line)) return false;
  state.hasLine = true;
  state.lineOffset = size + glue.size();
  state.written = line;
  return true;
}

}  // namespace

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

bool RecordHistory(HistoryState& state, const PairList& list, const std::string& host,
                   const std::string& now, const char* path) {
  if (!state.enabled) return true;
  std::string line;
  if (list.pairs.empty()) {
    state.stamp.clear();
  } else {
    if (state.stamp.empty()) state.stamp = now;
    line = HistoryLine(state.stamp, SimulatorAddress(list, host));
  }
  bool ok;
  if (line.empty())
    ok = !state.hasLine || RewriteWhole(state, line, path);
  else if (state.hasLine && line == state.written)
    ok = true;
  else if (state.hasLine)
    ok = GrowInPlace(state, line, path) || RewriteWhole(state, line, path);
  else
    ok = AppendLine(state, line, path) || RewriteWhole(state, line, path);
  state.saved = ok;
  return ok;
}

bool EndHistoryList(HistoryState& state, const PairList& list, const std::string& host,
                    const char* path) {
  bool ok = true;
  if (state.enabled && !state.saved) ok = RecordHistory(state, list, host, HistoryStampNow(), path);
  state.hasLine = false;
  state.stamp.clear();
  state.written.clear();
  state.lineOffset = 0;
  return ok;
}
