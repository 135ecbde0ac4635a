#include "capture/auto_capture.h"

#include <climits>
#include <cstring>

#include "platform/surface.h"

namespace {

bool SamePair(const ColorPair& a, const ColorPair& b) {
  return a.lower == b.lower && a.upper == b.upper;
}

int32_t CountUp(int32_t ticks) { return ticks < INT_MAX ? ticks + 1 : ticks; }

// Whether frame differs from picture in at most kNearPercent of its pixels.
bool IsNear(const uint32_t* frame, const std::vector<uint32_t>& picture) {
  const size_t allowed = picture.size() * kNearPercent / 100;
  size_t differing = 0;
  for (size_t i = 0; i < picture.size(); ++i) {
    if (frame[i] != picture[i] && ++differing > allowed) return false;
  }
  return true;
}

void ForgetChange(AutoCapture& s) {
  s.leftTicks = 0;
  s.farTicks = 0;
  s.returnTicks = 0;
}

// The picture on display becomes the seen one: its pair is what the last settle classified, or,
// while the picture has not settled yet, whatever it settles on without leaving it.
void TakeShownAsSeen(AutoCapture& s) {
  if (!s.on || s.needBaseline) return;
  s.reference = s.previous;
  ForgetChange(s);
  s.seenPending = !s.settled;
  s.hasSeen = s.settled && s.settledClear;
  s.seenPair = s.settledPair;
}

// Whether a settled clear pair is one to record, by what the picture did since the seen one.
bool IsNewPair(const AutoCapture& s, const ColorPair& pair) {
  const bool transition =
      s.returnTicks >= kShortestTransitionTicks && s.returnTicks <= s.longestGapTicks;
  if (s.farTicks == 0) {
    // Back to the seen picture, or never away: the same pair unless a transition came between.
    if (s.seenPending) return transition;
    return !s.hasSeen || !SamePair(pair, s.seenPair) || transition;
  }
  if (s.seenPending || !s.hasSeen || !SamePair(pair, s.seenPair)) return true;
  // The same colours in another picture: new after a transition, not after an interruption.
  // The still ticks belong to the new picture, not to the change before it.
  return s.leftTicks - s.stillTicks - 1 <= s.longestGapTicks;
}

}  // namespace

int32_t TicksFor(int32_t milliseconds, int32_t interval, int32_t least) {
  if (interval < 1) interval = 1;
  const int64_t ticks = (static_cast<int64_t>(milliseconds) + interval - 1) / interval;
  if (ticks < least) return least;
  return ticks > INT_MAX ? INT_MAX : static_cast<int32_t>(ticks);
}

void StartAutoCapture(AutoCapture& state, bool on, int32_t interval, int32_t settleMs) {
  state = AutoCapture();
  state.settleTicks = TicksFor(settleMs, interval, kLeastSettleTicks);
  state.longestGapTicks = TicksFor(kLongestGapMs, interval, kShortestTransitionTicks);
  state.on = on;
}

void SwitchAutoCapture(AutoCapture& state, bool on) {
  if (on && !state.on) state.needBaseline = true;
  state.on = on;
}

void NoteManualCapture(AutoCapture& state) { TakeShownAsSeen(state); }

void NoteUndo(AutoCapture& state) { TakeShownAsSeen(state); }

bool StepAutoCapture(AutoCapture& s, const ImageBuffer& capture, const ReferenceHues& hues) {
  if (!s.on || !capture.bits || capture.width <= 0 || capture.height <= 0) return false;
  // The screen copy may still be queued; the memory must show it before it is compared.
  SurfaceFinishDrawing(capture.dc);
  const uint32_t* frame = static_cast<const uint32_t*>(capture.bits);
  const size_t count = static_cast<size_t>(capture.width) * static_cast<size_t>(capture.height);
  const size_t bytes = count * sizeof(uint32_t);

  if (s.needBaseline || s.previous.size() != count) {
    s.previous.assign(frame, frame + count);
    s.reference = s.previous;
    s.needBaseline = false;
    s.stillTicks = 0;
    s.settled = false;
    s.seenPending = true;
    s.hasSeen = false;
    ForgetChange(s);
    return false;
  }

  if (s.leftTicks > 0) s.leftTicks = CountUp(s.leftTicks);
  if (std::memcmp(frame, s.previous.data(), bytes) != 0) {
    std::memcpy(s.previous.data(), frame, bytes);
    s.stillTicks = 0;
    s.settled = false;
    if (IsNear(frame, s.reference)) {
      // Ticks away, not counting this one back.
      if (s.farTicks > 0) s.returnTicks = s.leftTicks - 1;
      s.farTicks = 0;
    } else {
      if (s.leftTicks == 0) s.leftTicks = 1;
      s.farTicks = CountUp(s.farTicks);
    }
  } else {
    s.stillTicks = CountUp(s.stillTicks);
    if (s.farTicks > 0) s.farTicks = CountUp(s.farTicks);
  }
  if (s.settled || s.stillTicks < s.settleTicks) return false;

  s.settled = true;
  s.settledClear = RecognizeClearPair(capture, hues, &s.settledPair);
  if (!s.settledClear) {
    // An empty box on display: the first pair to come is new.
    if (s.seenPending && s.farTicks == 0) s.seenPending = false;
    return false;
  }
  const bool record = IsNewPair(s, s.settledPair);
  s.reference = s.previous;
  s.seenPending = false;
  s.hasSeen = true;
  s.seenPair = s.settledPair;
  ForgetChange(s);
  return record;
}
