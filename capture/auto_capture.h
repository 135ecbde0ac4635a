#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "capture/color_model.h"
#include "capture/image_buffer.h"
#include "capture/pair_recognition.h"
#include "capture/trigger_rhythm.h"

// Hands-free recording: fed the capture buffer once per tick, it tells when the next-pair box
// has come to show a new pair, so that the window records it.
//
// Games animate their cells (dims, pulses, sparkles, shakes, fades), so a new pair is judged by
// colours and by how they move, not by pixels. Each capture that differs from the last is
// classified once: the vote of both voting areas (RecognizePairRows, so the pair is the one a
// manual capture records) and, from the same pass, the vivid pixels of each class per row. The
// rows tell whether both cells are clear (ClearCells: their pixels with a hue of one colour, so
// that crash gems and diamonds count), and those of two pictures how far the cells moved.
//
// A picture is stable while it shows the same clear pair without moving as a whole; a clear
// pair stable for SETTLE is judged once. It is new when no pair was seen yet, when its
// colours differ from the pair last seen, or when a transition came since that pair was seen:
// a gap (captures without a clear picture of the seen pair) of kShortestTransitionCaptures up to
// kLongestGapMs, or a slide (the cells moved half a cell or more in one direction). A longer
// gap is an interruption (another window, a pause menu) and a shorter one a glitch.
//
// With a trigger rectangle (trigger_watch.h), the box's records and the trigger's firings are
// paired by the game's own rhythm (trigger_rhythm.h): an entry with no change of the box at the
// game's offset is an equal neighbour. Without one, the box's records are recorded as they come.

// The last capture classified, and what it shows.
struct LastCapture {
  bool captured = false;  // a capture was classified since the start or the switch on
  bool clear = false;     // both cells clear (ClearCells)
  ColorPair pair = {0, 0};
  CellRows rows = {};
  int32_t stableCaptures = 0;  // captures since the picture last changed pair or moved
  int64_t at = 0;              // when it was made
  int64_t shownAt = 0;         // when the first capture to show what it shows was made
  int64_t stableSince = 0;     // when it came to show what it shows: midway from the capture before
  bool judged = false;         // the stable picture's pair has been judged
};

// A run of captures that do not show the seen pair clear.
struct Gap {
  int32_t captures = 0;
  int64_t from = 0;           // when the first of them was made
  bool interruption = false;  // it has lasted kLongestGapMs: no transition between pairs
};

// After a player's action, the pair on display is taken as seen at the next capture and at
// those up to lengthMs after it.
struct TakeShown {
  int32_t lengthMs = 0;
  std::optional<int64_t> from;  // the next capture's time, once it was made
};

// The pair last seen, and what the box did since.
struct SeenPair {
  bool hasSeen = false;
  ColorPair pair = {0, 0};
  bool transition = false;  // a gap or a slide since the seen pair was seen
  std::optional<Gap> gap;   // the box does not show the seen pair clear
  int32_t travelRows = 0;   // rows the cells moved in one direction since the box last rested
  std::optional<TakeShown> takeShown;
  // When the box came back from an interruption, while firings still count for nothing.
  std::optional<int64_t> quietFrom;
};

struct AutoCapture {
  bool on = false;
  int32_t settleMs = 0;  // SETTLE: a clear pair stable this long is judged
  LastCapture last;
  SeenPair seen;
  TriggerRhythm rhythm;
};

// A gap up to this long is a transition between two pairs (an empty box lasts up to about a
// second); a longer one is another window or a pause screen over the box.
const int32_t kLongestGapMs = 1500;
// After the box comes back from an interruption, the field shows again what it showed before
// (a pause menu over both goes away): firings within this time are no new pair.
const int32_t kTriggerQuietAfterInterruptionMs = 1500;
// Counts of captures, not times: with a frame or more between captures, a one-frame flash or a
// frame caught halfway drawn is seen by one capture. A gap of one capture is a glitch, and a
// picture is judged only once captures after the first have shown it too.
const int32_t kShortestTransitionCaptures = 2;
const int32_t kLeastSettleCaptures = 2;
// A shift of one row is the rounding of a scaled screen copy, not a move.
const int32_t kLeastMoveRows = 2;
// Of the vivid pixels of two pictures, the share (percent) that may differ when they show the
// same cells in place (pulses, sparkles, blinking spots) or moved (slide frames, shakes).
const int32_t kStillDifferencePercent = 1;
const int32_t kMovedDifferencePercent = 15;
// A picture whose vivid pixels are fewer than this share (percent) of its voting areas has no
// cells to follow (an empty box, a fade's first frames).
const int32_t kLeastFollowedPercent = 20;

// How far the cells moved up (negative: down) from rows before to rows after of a capture height
// rows high, under a cell; none when the pictures are not the same cells, moved or not. Of
// equally good shifts the smallest wins, then the one in direction's sign (a box of one colour
// moved by half a cell looks the same either way).
std::optional<int32_t> ShiftBetween(const CellRows& before, const CellRows& after, int32_t height,
                                    int32_t direction);

// The functions below that take records append to them the pairs to record now, in list order,
// before whatever the caller records itself.

// Every time here is read off the captures' own times, so that a timer that ticks later than
// INTERVAL (the system clock's tick, a busy machine) stretches none of them.

// At program start (the list is empty): off, or on with no pair seen, so that the first clear
// pair to be stable on display, already there or the first to appear, is recorded. interval
// (INTERVAL) only tells the rhythm how late a capture may be.
void StartAutoCapture(AutoCapture& state, bool on, int32_t interval, int32_t settleMs);
// When the player switches recording on or off (key or menu). On takes the pair on display at
// the next step as seen and learns the game's rhythm again; off forgets it all, and gives what
// the box found while on.
void SwitchAutoCapture(AutoCapture& state, bool on, std::vector<ColorPair>& records);
// Right before a manual capture of the buffer the last step saw: that pair is taken as seen, and
// what waits for its firing comes before the manual record. An undo needs no call: the pair on
// display is the one last seen, which is not recorded again, or one still arriving, which is
// recorded when it settles.
void NoteManualCapture(AutoCapture& state, std::vector<ColorPair>& records);
// When RESET cleared the list: what still waits was dealt before and is dropped.
void NoteListReset(AutoCapture& state);
// When the watched rectangle has changed, before the next step: until SETTLE after the last
// change, the pair on display is taken as seen (a selector moved by the player shows no pair).
void NoteRegionChange(AutoCapture& state, std::vector<ColorPair>& records);
// When the trigger rectangle was set, moved or cleared: its firings teach the rhythm again.
void NoteTriggerChange(AutoCapture& state, std::vector<ColorPair>& records);
// One tick, right after the capture. A pair the box records is the one RecognizePair gives for
// that capture; with a trigger it may come some ticks later, paired with its firing.
// nowMs: when the capture was made, in milliseconds of a steady clock (the rhythm's times).
// triggerFired: the trigger rectangle fired at this tick (StepTriggerWatch).
// changed: the capture differs from the one before (NoteFrame); the first step after the start or
// a switch on classifies it either way.
void StepAutoCapture(AutoCapture& state, const ImageBuffer& capture, bool changed,
                     const ReferenceHues& hues, ClassCache& cache, int64_t nowMs, bool triggerFired,
                     std::vector<ColorPair>& records);
// The hues changed under the picture the last step saw (the colours learned further): capture,
// still holding it, is classified again by the new hues, and the seen pair, when it was that
// picture's, takes its new name, so that the same cells are not taken for a new pair.
void ReclassifyLastCapture(AutoCapture& state, const ImageBuffer& capture,
                           const ReferenceHues& hues, ClassCache& cache);
