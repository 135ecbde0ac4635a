#pragma once
#include <cstdint>
#include <string>

#include "capture/pair_recognition.h"

// One decision of the trigger rhythm, kept when asked for a trace of how a game was recorded.

enum class RhythmDecisionKind : uint8_t {
  LearningStarted,  // reason: why
  CandidateJudged,  // offset, alone, unsteadyMs, outsideMs: an association the learning weighed
  OffsetLearned,    // the same of the association taken
  Matched,          // pair and eventAt of a box record, offset: it met a firing
  Recorded,         // pair, eventAt: the record's time or the equal neighbour's place; reason
  Dropped,          // pair (none for a firing), eventAt; reason
  BoxRecorded,      // pair, eventAt: the box's own record, made by the capture at `at`
};

enum class RhythmReason : uint8_t {
  None,
  // Learning started.
  FirstTick,
  SwitchedOn,
  RegionChanged,
  TriggerChanged,
  RecordMetNoFiring,  // a box record found no firing at the offset, but one nearby met nothing
  FiringMetNoRecord,  // a firing's records in range all went without a firing of their own
  // Recorded.
  FirstPair,       // the session's first pair, a change from nothing
  WhileLearning,   // the box decides alone until the offset is known
  MetFiring,       // the record met its firing
  NoFiringCame,    // no firing came at the record's offset (the trigger missed it)
  BeforeEvent,     // waiting, recorded before a manual capture, switching off or a change
  Relearning,      // waiting, recorded as the rhythm is learned again
  EqualNeighbour,  // a firing with no record at its offset: the pair the box showed, again
  // Dropped.
  BehindLastRecord,  // a firing whose place is behind a record made: not told apart from it
  PauseScreen,       // a firing as the box went from view, then interrupted
  Interrupted,       // a firing while the box is interrupted or just back
  ListReset,         // a waiting record dealt before RESET cleared the list
  Forgotten,         // a waiting firing, when the rhythm is learned again or after an event
  TooOld,            // a firing that met nothing for longer than the rhythm remembers
};

struct RhythmDecision {
  int64_t at = 0;  // when decided: the tick's time, in milliseconds of a steady clock
  RhythmDecisionKind kind = RhythmDecisionKind::LearningStarted;
  RhythmReason reason = RhythmReason::None;
  int64_t eventAt = 0;     // when the record's or firing's event happened
  int64_t offset = 0;      // firing time minus box record time
  int64_t alone = 0;       // records and firings an offset leaves without a partner
  int64_t unsteadyMs = 0;  // how far two offsets of a candidate differ beyond their jitter
  int64_t outsideMs = 0;   // how far a candidate's offset lies beyond the offsets of any game
  ColorPair pair = {0, 0};
};

// One short English line, for example "12.345 s: recorded red over green at 11.020 s, an equal
// neighbour".
std::string DescribeRhythmDecision(const RhythmDecision& decision);
// The same without the time it was decided at, for a trace that gives that time itself.
std::string RhythmDecisionText(const RhythmDecision& decision);
