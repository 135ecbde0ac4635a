/*
 * Turns the session's events into trace lines: each public call checks Tracing first, builds its
 * text and passes it to TraceLine, which stamps it with the current tick's time. The rhythm's
 * decisions arrive another way. StartSessionTrace points the rhythm at the decisions vector. The
 * stored decisions are written out, shifted to the trace's zero, just before a listed pair or at a
 * flush, so they appear ahead of the pair they led to.
 */
#include "capture/session_trace.h"

#include <string>

#include "capture/history.h"

namespace {

const char* CommandName(CaptureCommand command) {
  switch (command) {
    case kCommandCapture:
      return "capture";
    case kCommandUndo:
      return "undo";
    case kCommandReset:
      return "RESET";
    case kCommandCopyAddress:
      return "copy the address";
    case kCommandSelectRegion:
      return "select the region";
    case kCommandSwitchAuto:
      return "switch hands-free recording";
    case kCommandSetTrigger:
      return "set the trigger rectangle";
    case kCommandClearTrigger:
      return "clear the trigger rectangle";
    case kCommandSwitchLearning:
      return "switch colour learning";
  }
  // A value that matches none of the cases falls through the switch to here.
  return "unknown";
}

std::string RectText(const Region& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + " x " +
         std::to_string(r.h);
}

// A pair in the list's own letters: upper, then lower.
std::string PairCode(const ColorPair& pair) {
  const char letters[] = "?rgbyp";
  // Any id outside 1 to kColorCount is shown as '?' instead of a letter.
  const auto letter = [&](ColorId id) { return id >= 1 && id <= kColorCount ? letters[id] : '?'; };
  return std::string(1, letter(pair.upper)) + letter(pair.lower);
}

// The rhythm's decisions so far, in their order, before what the session does with them. Their
// times as the trace gives them: from its zero.
void TraceDecisions(SessionTrace& t) {
  const int64_t zero = t.trace.startMs.value_or(0);
  // d is a copy, so shifting its times for the text leaves the stored decision unchanged. The line
  // is placed by the unshifted at, because TraceLineAt subtracts the zero itself.
  for (RhythmDecision d : t.decisions) {
    const int64_t at = d.at;
    d.eventAt -= zero;
    d.at -= zero;
    TraceLineAt(t.trace, at, "rhythm: " + RhythmDecisionText(d));
  }
  t.decisions.clear();
}

}  // namespace

void StartSessionTrace(SessionTrace& t, bool enabled, TriggerRhythm& rhythm) {
  StartTrace(t.trace, enabled, HistoryStampNow(), kTracePath);
  t.decisions.clear();
  // The pointer is set only while the trace is on, so a rhythm without a trace keeps no decisions.
  // While the rhythm holds the pointer, t must stay at its address.
  rhythm.decisions = Tracing(t.trace) ? &t.decisions : nullptr;
}

void TraceCommand(SessionTrace& t, CaptureCommand command) {
  if (Tracing(t.trace)) TraceLine(t.trace, std::string("player: ") + CommandName(command));
}

void TraceRegion(SessionTrace& t, const char* what, const Region& region) {
  if (Tracing(t.trace)) TraceLine(t.trace, std::string(what) + " " + RectText(region));
}

void TraceFiring(SessionTrace& t, int32_t cellPermille) {
  if (!Tracing(t.trace)) return;
  // The value is in tenths of a percent: 473 gives "47.3 %".
  TraceLine(t.trace, "trigger fired: cells on " + std::to_string(cellPermille / 10) + "." +
                         std::to_string(cellPermille % 10) + " % of its band");
}

void TraceListed(SessionTrace& t, const ColorPair& pair, bool captured, size_t listSize) {
  if (!Tracing(t.trace)) return;
  TraceDecisions(t);
  TraceLine(t.trace, "list: " + PairCode(pair) +
                         (captured ? " from the capture that shows it" : " held") + ", " +
                         std::to_string(listSize) + " pairs");
}

void FlushSessionTrace(SessionTrace& t) {
  if (!Tracing(t.trace)) return;
  TraceDecisions(t);
  FlushTrace(t.trace, kTracePath);
}
