#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "capture/pair_recognition.h"
#include "capture/rhythm_decision.h"

// Pairs the trigger rectangle's firings with the box's own records by the game's rhythm. In every
// game pairs are issued and enter one to one, so box changes and entries alternate with an offset
// of the game's own: the box may swap well before the pair shows in the field (a game that deals
// when the last pair lands and shows the next one later), in the same frame, or a little after
// (a box that slides). That offset drifts slowly and jitters by a tick or two; no fixed window
// can hold all of those games, since at the longest offsets an entry comes after the next change.
//
// The offset is learned from two pairs in a row that showed both a box record and a firing,
// choosing the association that leaves the fewest records and firings without a partner, then
// the steadiest and the one within the offsets of games; from then on each firing is matched
// with the box record at that offset (which follows the drift), and a firing with no record at
// its offset is an equal neighbour: the pair the box showed at that moment, dealt again. Until the
// offset is known the box alone decides, so no pair is recorded twice; an equal neighbour dealt
// then is missed. Once known, the box's records wait for their firing (up to the offset), so
// that an equal neighbour found later still takes its place before them.
//
// Times are milliseconds of a steady clock. An event happened between the capture that first
// showed it and the one before, and takes the time midway: the box's record counts from the
// captures that first showed its picture, not from the one that judged it. So neither SETTLE nor
// late and uneven ticks stretch the offset, and what waits for a time waits that long however few
// ticks come meanwhile. A capture may still show an event up to two ticks late (or early, as the
// game's own timing jitters), and beside other busy programs two ticks may be long: how far an
// event's time may be off, its slack, is measured from the ticks around it, and what waits for
// every event up to a time waits until the capture two ticks after it. A match moves the offset
// only as far as its events are precise. Nothing here reads a picture.

// What the box's own evidence did at a tick.
enum class BoxRecord : uint8_t {
  None,
  First,    // recorded the first pair of the session: no change of the box, meets no firing
  Changed,  // recorded a change from the seen pair (other colours, a gap or a slide)
};

// What the box shows at a tick, as hands-free recording sees it.
enum class BoxView : uint8_t {
  Showing,      // a clear picture of a pair
  Away,         // a short gap: a slide, an empty box, a pair settling
  Interrupted,  // a gap longer than the longest transition, or the quiet time after one
};

struct RhythmTick {
  int64_t at = 0;  // when the tick's captures were made, in milliseconds of a steady clock
  BoxRecord boxRecord = BoxRecord::None;
  ColorPair boxPair = {0, 0};  // the pair of that record
  int64_t boxSince = 0;        // when the box came to show the recorded picture
  bool fired = false;          // the trigger rectangle fired at this tick
  ColorPair seen = {0, 0};     // the pair the box holds as seen after this tick
  BoxView view = BoxView::Showing;
};

enum class RhythmState : uint8_t { Learning, Known };

// Whether a box record may still meet a firing.
enum class BoxFiring : uint8_t {
  Awaited,  // its firing may still come, or (while learning) it may teach the offset
  Met,      // it met its firing
  Passed,   // no longer matched against: learned through, or the rhythm is learned again
};

// A box record kept for matching, and until it is recorded.
struct RhythmBoxEntry {
  int64_t at;      // when the box came to show its picture
  int64_t madeAt;  // when the box recorded it: SETTLE later, in ticks however long they take
  ColorPair pair;
  ColorPair before;  // the seen pair just before it
  BoxFiring firing;
};

// All times and lengths in milliseconds.
struct TriggerRhythm {
  int32_t jitter = 0;          // the least slack of an event: two ticks of INTERVAL
  int32_t window = 0;          // how far a firing may lie from the offset and still match, on
                               // ticks every INTERVAL
  int32_t mostOffset = 0;      // the largest offset a game may have: the box well before the entry
  int32_t leastOffset = 0;     // the smallest (negative: the box after the entry)
  std::optional<int64_t> now;  // the time of the last tick; none before the first
  std::deque<int64_t> tickTimes;  // the times of the ticks the rhythm still remembers, in order
  RhythmState state = RhythmState::Learning;
  int64_t offset = 0;                 // firing time minus box record time, when Known
  std::vector<RhythmBoxEntry> boxes;  // oldest first
  // The oldest this many boxes are recorded: records go out in the order the box showed them.
  size_t recordedBoxes = 0;
  std::vector<int64_t> firings;          // firings no box record has met yet, oldest first
  std::optional<int64_t> lastRecordAt;   // where the last record took its place; none yet
  std::optional<int64_t> learningSince;  // records and firings before this teach nothing
  std::optional<int64_t> awaySince;      // when the box's current gap began; none while showing
  int32_t unmatchedRun = 0;              // equal neighbours recorded since the last match
  ColorPair lastSeen = {0, 0};
  // When set (after StartTriggerRhythm), every decision is appended there; none: nothing kept.
  std::vector<RhythmDecision>* decisions = nullptr;
};

// How far the offset may move from one pair to the next, and a firing's or record's jitter.
const int32_t kRhythmDriftMs = 200;
const int32_t kRhythmJitterTicks = 2;
// Equal neighbours in a row widen the reach for the next match by the drift of each, up to this
// many: beyond, the reach would take in the next pair's record.
const int32_t kRhythmMostUnmatchedRun = 2;
// The box may change this long before the pair shows in the rectangle, or this long after it.
const int32_t kRhythmBoxBeforeEntryMs = 1500;
const int32_t kRhythmBoxAfterEntryMs = 500;
// Box records and firings older than this are no use for learning or matching.
const int32_t kRhythmMemoryMs = 12000;
// How many of the latest box records the learning looks at.
const size_t kRhythmLearningRecords = 4;

// When an event seen first by the capture at `capture` happened: midway from the capture before.
inline int64_t EventTime(int64_t captureBefore, int64_t capture) {
  return captureBefore + (capture - captureBefore) / 2;
}

// At start: nothing learned. interval: INTERVAL, the capture period.
void StartTriggerRhythm(TriggerRhythm& rhythm, int32_t interval);

// One tick, after the box's step and the trigger's; appends what to record now, in order
// (usually nothing or one record; a record may come up to the offset after its event). Ticks come
// in the order of their times.
void StepTriggerRhythm(TriggerRhythm& rhythm, const RhythmTick& tick,
                       std::vector<ColorPair>& records);

// What the player does, besides the box and the trigger. Undo needs no call: what waits is still
// to come.
enum class RhythmEvent : uint8_t {
  ManualCapture,  // before the manual record: the box records waiting come first
  Reset,          // what waits belongs to the list just cleared and is dropped
  SwitchOff,      // what the box found while on is recorded; waiting firings are forgotten
  SwitchOn,       // the game may be another: learning starts again
  RegionChange,   // waiting box records are recorded, and the rhythm learned again
  TriggerChange,  // the same for a trigger rectangle set, moved or cleared
};
// Appends the records to make before the event takes effect. The rhythm is kept through a
// manual capture and RESET (the game is the same); switching on and a region or trigger change
// learn it again.
void NoteTriggerRhythmEvent(TriggerRhythm& rhythm, RhythmEvent event,
                            std::vector<ColorPair>& records);
