#pragma once
#include <cstdint>
#include <vector>

#include "capture/color_model.h"
#include "capture/image_buffer.h"
#include "capture/pair_recognition.h"

// Hands-free recording: fed the capture buffer once per tick, it tells when the next-pair box has
// changed and then settled on a clear pair that is new, so that the window records it.
//
// Pictures are compared whole, pixel for pixel. A picture is still once it has come unchanged
// from settleTicks ticks in a row; only then is it classified. A settled clear pair is new when
// its colours differ from the pair last seen, or when the box showed something else in between
// for at least kShortestTransitionTicks and at most longestGapTicks ticks (a slide, an empty box):
// a shorter change is a glitch, a longer one an interruption (another window, a pause screen).
// A picture within kNearPercent of the seen pair's pixels still shows that pair (a blinking
// cell); the change lasts from the first tick away from it to the last tick back, so a frame
// of a slide that happens to match the seen picture does not cut the slide short.
struct AutoCapture {
  bool on = false;
  int32_t settleTicks = 0;
  int32_t longestGapTicks = 0;

  bool needBaseline = true;         // the next frame becomes the picture on display
  std::vector<uint32_t> previous;   // the last frame, as the buffer's memory holds it
  std::vector<uint32_t> reference;  // the picture of the pair last seen
  int32_t stillTicks = 0;           // ticks the picture has come unchanged
  bool settled = false;             // the still picture has been classified
  bool settledClear = false;
  ColorPair settledPair = {0, 0};

  bool seenPending = false;  // reference is the picture on display, its pair not yet known
  bool hasSeen = false;
  ColorPair seenPair = {0, 0};
  int32_t leftTicks = 0;    // ticks since the picture first left reference; 0 while it has not
  int32_t farTicks = 0;     // the current run of ticks away from reference
  int32_t returnTicks = 0;  // leftTicks when the picture last came back to reference
};

// Settle time of a file that names none, and what a shorter interruption than kLongestGapMs
// may last and still count as a transition, in milliseconds.
const int32_t kLongestGapMs = 1500;
const int32_t kShortestTransitionTicks = 2;
const int32_t kLeastSettleTicks = 2;
const int32_t kNearPercent = 5;

// Ticks of a timer period interval that cover milliseconds, rounded up, at least least.
int32_t TicksFor(int32_t milliseconds, int32_t interval, int32_t least);

// At program start: on or off; when on, the picture at the first step is on display already
// (a pair there counts as seen, an empty box makes the first pair to appear new).
void StartAutoCapture(AutoCapture& state, bool on, int32_t interval, int32_t settleMs);
// Switching on takes the pair on display as seen, as at start; switching off forgets it all.
void SwitchAutoCapture(AutoCapture& state, bool on);
// After a manual capture or an undo: the pair on display is taken as seen.
void NoteManualCapture(AutoCapture& state);
void NoteUndo(AutoCapture& state);
// One tick, right after the capture; true when the capture shows a new pair to record now. The
// window then records RecognizePair of the same buffer, which gives the pair classified here.
bool StepAutoCapture(AutoCapture& state, const ImageBuffer& capture, const ReferenceHues& hues);
