#include "capture/auto_capture.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/surface.h"

namespace {

bool SamePair(const ColorPair& a, const ColorPair& b) {
  return a.lower == b.lower && a.upper == b.upper;
}

int32_t CountUp(int32_t ticks) { return ticks < INT_MAX ? ticks + 1 : ticks; }

// How rows of before match the rows of after shift rows higher: the vivid pixels that differ,
// all vivid pixels and all pixels of the rows counted in both.
struct Match {
  int64_t differing = 0;
  int64_t vivid = 0;
  int64_t pixels = 0;
};

Match MatchAt(const CellRows& before, const CellRows& after, int32_t rows, int32_t shift) {
  Match m;
  for (int32_t y = 0; y < rows; ++y) {
    const int32_t moved = y - shift;
    if (moved < 0 || moved >= rows || !before.counted[y] || !after.counted[moved]) continue;
    m.pixels += before.counted[y] + after.counted[moved];
    for (int32_t id = 1; id <= 5; ++id) {
      const int32_t a = before.vivid[y][id];
      const int32_t b = after.vivid[moved][id];
      m.differing += std::abs(a - b);
      m.vivid += a + b;
    }
  }
  return m;
}

bool Followed(const Match& m) { return m.vivid * 100 >= m.pixels * kLeastFollowedPercent; }

// Whether a's share of differing pixels is below b's, or equal to it within a percent.
bool AsGoodAs(const Match& a, const Match& b) {
  return a.differing * b.vivid * 100 <= (b.differing * 100 + b.vivid) * a.vivid;
}

bool Within(const Match& m, int32_t percent) { return m.differing * 100 <= m.vivid * percent; }

// The picture on display becomes the seen one, and what came before it is forgotten.
void TakeShownAsSeen(AutoCapture& s) {
  if (s.clear) {
    s.hasSeen = true;
    s.seenPair = s.pair;
  }
  s.transition = false;
  s.gapTicks = 0;
  s.travel = 0;
}

// Classifies a capture that differs from the last; a first capture has nothing to move from.
void Classify(AutoCapture& s, const ImageBuffer& capture, const ReferenceHues& hues, bool first) {
  const CellRows before = s.rows;
  const bool wasClear = s.clear;
  const ColorPair wasPair = s.pair;
  s.clear = RecognizeClearPair(capture, hues, &s.pair, &s.rows);
  bool moved = false;
  if (!first) {
    const int32_t shift = ShiftBetween(before, s.rows, capture.height, s.travel < 0 ? -1 : 1);
    if (shift != kUnknownShift && std::abs(shift) >= kLeastMoveRows) {
      moved = true;
      if (s.travel == 0 || (s.travel > 0) == (shift > 0))
        s.travel += shift;
      else
        s.travel = shift;
      // Half a cell: a shake moves less, and a slide takes the cells a whole cell.
      if (std::abs(s.travel) >= capture.height / 4) s.transition = true;
    }
  }
  const bool samePicture =
      !first && !moved && s.clear == wasClear && (!s.clear || SamePair(s.pair, wasPair));
  if (samePicture) {
    s.stableTicks = CountUp(s.stableTicks);
  } else {
    s.stableTicks = 0;
    s.judged = false;
  }
}

}  // namespace

int32_t TicksFor(int32_t milliseconds, int32_t interval, int32_t least) {
  if (interval < 1) interval = 1;
  const int64_t ticks = (static_cast<int64_t>(milliseconds) + interval - 1) / interval;
  if (ticks < least) return least;
  return ticks > INT_MAX ? INT_MAX : static_cast<int32_t>(ticks);
}

int32_t ShiftBetween(const CellRows& before, const CellRows& after, int32_t height,
                     int32_t direction) {
  const int32_t rows = height < kMostProfileRows ? height : kMostProfileRows;
  const Match still = MatchAt(before, after, rows, 0);
  if (Followed(still) && Within(still, kStillDifferencePercent)) return 0;
  // Under a cell either way: a cell further is the next cell.
  const int32_t most = rows / 2 - 1;
  Match best;
  int32_t bestShift = kUnknownShift;
  for (int32_t distance = 1; distance <= most; ++distance) {
    for (int32_t sign : {direction < 0 ? -1 : 1, direction < 0 ? 1 : -1}) {
      const Match m = MatchAt(before, after, rows, sign * distance);
      if (!Followed(m) || !Within(m, kMovedDifferencePercent)) continue;
      // Nearer shifts come first and keep their place against ones as good.
      if (bestShift == kUnknownShift || !AsGoodAs(best, m)) {
        best = m;
        bestShift = sign * distance;
      }
    }
  }
  if (bestShift != kUnknownShift) {
    // A moved copy must fit clearly better than the picture in place.
    if (!Followed(still) || best.differing * still.vivid * 2 < still.differing * best.vivid)
      return bestShift;
  }
  return Followed(still) && Within(still, kMovedDifferencePercent) ? 0 : kUnknownShift;
}

void StartAutoCapture(AutoCapture& state, bool on, int32_t interval, int32_t settleMs) {
  state = AutoCapture();
  state.settleTicks = TicksFor(settleMs, interval, kLeastSettleTicks);
  state.longestGapTicks = TicksFor(kLongestGapMs, interval, kShortestTransitionTicks);
  state.on = on;
}

void SwitchAutoCapture(AutoCapture& state, bool on) {
  if (on && !state.on) {
    const int32_t settleTicks = state.settleTicks;
    const int32_t longestGapTicks = state.longestGapTicks;
    state = AutoCapture();
    state.settleTicks = settleTicks;
    state.longestGapTicks = longestGapTicks;
    state.takeShown = true;
  }
  state.on = on;
}

void NoteManualCapture(AutoCapture& state) {
  if (state.on && state.haveFrame) TakeShownAsSeen(state);
}

void NoteUndo(AutoCapture&) {}

void NoteRegionChange(AutoCapture& state) {
  // The capture right after the change and every one up to SETTLE later.
  if (state.on) state.quietTicks = CountUp(state.settleTicks);
}

bool StepAutoCapture(AutoCapture& s, const ImageBuffer& capture, const ReferenceHues& hues) {
  if (!s.on || !capture.bits || capture.width <= 0 || capture.height <= 0) return false;
  // The screen copy may still be queued; the memory must show it before it is compared.
  SurfaceFinishDrawing(capture.dc);
  const uint32_t* frame = static_cast<const uint32_t*>(capture.bits);
  const size_t count = static_cast<size_t>(capture.width) * static_cast<size_t>(capture.height);
  const size_t bytes = count * sizeof(uint32_t);

  // Only a changed picture is classified; an unchanged one is as stable as it was.
  if (!s.haveFrame || s.previous.size() != count) {
    s.previous.assign(frame, frame + count);
    Classify(s, capture, hues, true);
    s.haveFrame = true;
  } else if (std::memcmp(frame, s.previous.data(), bytes) != 0) {
    std::memcpy(s.previous.data(), frame, bytes);
    Classify(s, capture, hues, false);
  } else {
    s.stableTicks = CountUp(s.stableTicks);
  }

  if (s.clear && s.hasSeen && SamePair(s.pair, s.seenPair)) {
    if (s.gapTicks >= kShortestTransitionTicks && s.gapTicks <= s.longestGapTicks)
      s.transition = true;
    s.gapTicks = 0;
  } else {
    s.gapTicks = CountUp(s.gapTicks);
  }
  // The motion of one slide, not the shakes of a whole game.
  if (s.stableTicks >= s.settleTicks) s.travel = 0;

  if (s.takeShown || s.quietTicks > 0) {
    if (s.quietTicks > 0) --s.quietTicks;
    s.takeShown = false;
    TakeShownAsSeen(s);
    return false;
  }
  if (!s.clear || s.judged || s.stableTicks < s.settleTicks) return false;
  s.judged = true;
  const bool record = !s.hasSeen || !SamePair(s.pair, s.seenPair) || s.transition;
  TakeShownAsSeen(s);
  return record;
}
