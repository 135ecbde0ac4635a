#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "capture/pair_recognition.h"
#include "capture/rhythm_decision.h"
#include "capture/trace.h"
#include "capture/trigger_rhythm.h"
#include "common/program_ids.h"
#include "common/settings.h"

// What the session tells the trace (TRACE=1): the player's actions, the region and the trigger
// rectangle as they move, each firing with the band's share of cells, the rhythm's decisions and
// every pair that goes into the list. Each call does nothing while the trace is off.
struct SessionTrace {
  Trace trace;
  std::vector<RhythmDecision> decisions;  // the rhythm appends here while the trace is on
};

// At start, after hands-free recording's: the rhythm keeps its decisions only for a trace.
void StartSessionTrace(SessionTrace& t, bool enabled, TriggerRhythm& rhythm);
void TraceCommand(SessionTrace& t, CaptureCommand command);
void TraceRegion(SessionTrace& t, const char* what, const Region& region);
void TraceFiring(SessionTrace& t, int32_t cellPermille);
// A pair into the list: from the capture that shows it, or held (a firing's, a neighbour's).
void TraceListed(SessionTrace& t, const ColorPair& pair, bool captured, size_t listSize);
// At the end of a tick and at close: the rhythm's decisions, then the file.
void FlushSessionTrace(SessionTrace& t);
