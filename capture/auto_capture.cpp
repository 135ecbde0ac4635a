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
// all vivid pixels and all pixels of the rows compared.
struct Match {
  int64_t differing = 0;
  int64_t vivid = 0;
  int64_t pixels = 0;
};

// The rows of two pictures laid out for matching: only the classes either shows, each class's
// rows in one run, and running sums of the pixels and vivid pixels counted above each row.
struct Profiles {
  int32_t rows = 0;
  int32_t classes = 0;
  int32_t before[5][kMostProfileRows];
  int32_t after[5][kMostProfileRows];
  int64_t pixelsBefore[kMostProfileRows + 1];
  int64_t pixelsAfter[kMostProfileRows + 1];
  int64_t vividBefore[kMostProfileRows + 1];
  int64_t vividAfter[kMostProfileRows + 1];
};

void Lay(const CellRows& before, const CellRows& after, int32_t rows, Profiles& p) {
  p.rows = rows;
  p.classes = 0;
  p.pixelsBefore[0] = p.pixelsAfter[0] = p.vividBefore[0] = p.vividAfter[0] = 0;
  for (int32_t y = 0; y < rows; ++y) {
    int32_t vividBefore = 0, vividAfter = 0;
    for (ColorId id = kColorRed; id <= kColorCount; ++id) {
      vividBefore += before.vivid[y][id];
      vividAfter += after.vivid[y][id];
    }
    p.pixelsBefore[y + 1] = p.pixelsBefore[y] + before.counted[y];
    p.pixelsAfter[y + 1] = p.pixelsAfter[y] + after.counted[y];
    p.vividBefore[y + 1] = p.vividBefore[y] + vividBefore;
    p.vividAfter[y + 1] = p.vividAfter[y] + vividAfter;
  }
  for (ColorId id = kColorRed; id <= kColorCount; ++id) {
    bool shown = false;
    for (int32_t y = 0; y < rows && !shown; ++y)
      shown = before.vivid[y][id] != 0 || after.vivid[y][id] != 0;
    if (!shown) continue;
    for (int32_t y = 0; y < rows; ++y) {
      p.before[p.classes][y] = before.vivid[y][id];
      p.after[p.classes][y] = after.vivid[y][id];
    }
    ++p.classes;
  }
}

// Row y of before against row y - shift of after, where both exist. A row not counted has no
// vivid pixels; the rows of a capture are all counted. Counting the differing pixels stops once
// they are more than limitPercent of the vivid ones: that shift cannot be the one.
Match MatchAt(const Profiles& p, int32_t shift, int32_t limitPercent) {
  Match m;
  const int32_t first = shift > 0 ? shift : 0;
  const int32_t last = shift > 0 ? p.rows : p.rows + shift;
  m.pixels = p.pixelsBefore[last] - p.pixelsBefore[first] + p.pixelsAfter[last - shift] -
             p.pixelsAfter[first - shift];
  m.vivid = p.vividBefore[last] - p.vividBefore[first] + p.vividAfter[last - shift] -
            p.vividAfter[first - shift];
  const int64_t limit = m.vivid * limitPercent / 100;
  for (int32_t c = 0; c < p.classes && m.differing <= limit; ++c) {
    const int32_t* a = p.before[c];
    const int32_t* b = p.after[c];
    int32_t differing = 0;
    for (int32_t y = first; y < last; ++y) differing += std::abs(a[y] - b[y - shift]);
    m.differing += differing;
  }
  return m;
}

bool Followed(const Match& m) { return m.vivid * 100 >= m.pixels * kLeastFollowedPercent; }

// Whether a's share of differing pixels is below b's, or equal to it within a percent.
bool AsGoodAs(const Match& a, const Match& b) {
  return a.differing * b.vivid * 100 <= (b.differing * 100 + b.vivid) * a.vivid;
}

bool Within(const Match& m, int32_t percent) { return m.differing * 100 <= m.vivid * percent; }

// The box is back from an interruption: the field may show again what a pause screen hid.
void EndGap(AutoCapture& s) {
  if (s.gapTicks > s.longestGapTicks) {
    s.firingQuietTicks = TicksFor(kTriggerQuietAfterInterruptionMs, s.tickInterval, 1);
    s.pendingFiring = -1;
    s.fired = false;
  }
  s.gapTicks = 0;
}

// The picture on display becomes the seen one, and what came before it is forgotten.
void TakeShownAsSeen(AutoCapture& s) {
  if (s.clear) {
    s.hasSeen = true;
    s.seenPair = s.pair;
  }
  s.transition = false;
  EndGap(s);
  s.travel = 0;
  s.pendingFiring = -1;
  s.fired = false;
}

// A firing of the trigger rectangle: one the box's last record has not met yet is that record's
// own; any other waits for the next record, for kTriggerMergeMs.
void NoteFiring(AutoCapture& s) {
  if (s.firingQuietTicks > 0 || s.gapTicks > s.longestGapTicks) return;
  if (s.sinceBoxRecord <= s.mergeTicks && !s.boxRecordMatched) {
    s.boxRecordMatched = true;
    return;
  }
  // A second firing before the first met a record: the first stands on its own. Over the seen
  // pair it was that pair again, whatever the box shows now.
  if (s.pendingFiring >= 0) {
    if (s.firingOnSeen)
      s.repeatSeen = true;
    else
      s.fired = true;
  }
  s.pendingFiring = 0;
  s.firingOnSeen = s.hasSeen && s.judged && s.clear && s.stableTicks >= s.settleTicks &&
                   SamePair(s.pair, s.seenPair);
}

void CountFiringTicks(AutoCapture& s) {
  s.repeatSeen = false;
  s.sinceBoxRecord = CountUp(s.sinceBoxRecord);
  if (s.firingQuietTicks > 0) --s.firingQuietTicks;
  if (s.pendingFiring >= 0 && ++s.pendingFiring > s.mergeTicks) {
    s.pendingFiring = -1;
    s.fired = true;
  }
  // An interruption under way: what the field shows meanwhile is no new pair.
  if (s.gapTicks > s.longestGapTicks) {
    s.pendingFiring = -1;
    s.fired = false;
  }
}

// Classifies a capture that differs from the last; a first capture has nothing to move from.
void Classify(AutoCapture& s, const ImageBuffer& capture, const ReferenceHues& hues,
              ClassCache& cache, bool first) {
  const CellRows before = s.rows;
  const bool wasClear = s.clear;
  const ColorPair wasPair = s.pair;
  s.clear = RecognizeClearPair(capture, hues, cache, &s.pair, &s.rows);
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
  Profiles p;
  Lay(before, after, height < kMostProfileRows ? height : kMostProfileRows, p);
  const int32_t rows = p.rows;
  const Match still = MatchAt(p, 0, 100);
  if (Followed(still) && Within(still, kStillDifferencePercent)) return 0;
  // Under a cell either way: a cell further is the next cell.
  const int32_t most = rows / 2 - 1;
  Match best;
  int32_t bestShift = kUnknownShift;
  for (int32_t distance = 1; distance <= most; ++distance) {
    for (int32_t sign : {direction < 0 ? -1 : 1, direction < 0 ? 1 : -1}) {
      const Match m = MatchAt(p, sign * distance, kMovedDifferencePercent);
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

bool TakeRepeatedPair(AutoCapture& state, ColorPair* pair) {
  if (!state.repeatSeen) return false;
  state.repeatSeen = false;
  *pair = state.seenPair;
  return true;
}

void StartAutoCapture(AutoCapture& state, bool on, int32_t interval, int32_t settleMs) {
  state = AutoCapture();
  state.settleTicks = TicksFor(settleMs, interval, kLeastSettleTicks);
  state.longestGapTicks = TicksFor(kLongestGapMs, interval, kShortestTransitionTicks);
  state.mergeTicks = TicksFor(kTriggerMergeMs, interval, 1);
  state.tickInterval = interval;
  state.on = on;
}

void SwitchAutoCapture(AutoCapture& state, bool on) {
  if (on && !state.on) {
    AutoCapture fresh;
    fresh.settleTicks = state.settleTicks;
    fresh.longestGapTicks = state.longestGapTicks;
    fresh.mergeTicks = state.mergeTicks;
    fresh.tickInterval = state.tickInterval;
    fresh.takeShown = true;
    state = fresh;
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

bool StepAutoCapture(AutoCapture& s, const ImageBuffer& capture, const ReferenceHues& hues,
                     ClassCache& cache, bool triggerFired) {
  if (!s.on || !capture.bits || capture.width <= 0 || capture.height <= 0) return false;
  // The screen copy may still be queued; the memory must show it before it is compared.
  SurfaceFinishDrawing(capture.dc);
  const uint32_t* frame = static_cast<const uint32_t*>(capture.bits);
  const size_t count = static_cast<size_t>(capture.width) * static_cast<size_t>(capture.height);
  const size_t bytes = count * sizeof(uint32_t);

  // Only a changed picture is classified; an unchanged one is as stable as it was.
  if (!s.haveFrame || s.previous.size() != count) {
    s.previous.assign(frame, frame + count);
    Classify(s, capture, hues, cache, true);
    s.haveFrame = true;
  } else if (std::memcmp(frame, s.previous.data(), bytes) != 0) {
    std::memcpy(s.previous.data(), frame, bytes);
    Classify(s, capture, hues, cache, false);
  } else {
    s.stableTicks = CountUp(s.stableTicks);
  }

  if (s.clear && s.hasSeen && SamePair(s.pair, s.seenPair)) {
    if (s.gapTicks >= kShortestTransitionTicks && s.gapTicks <= s.longestGapTicks)
      s.transition = true;
    EndGap(s);
  } else {
    s.gapTicks = CountUp(s.gapTicks);
  }
  CountFiringTicks(s);
  if (triggerFired) NoteFiring(s);
  // The motion of one slide, not the shakes of a whole game.
  if (s.stableTicks >= s.settleTicks) s.travel = 0;

  if (s.takeShown || s.quietTicks > 0) {
    if (s.quietTicks > 0) --s.quietTicks;
    s.takeShown = false;
    TakeShownAsSeen(s);
    return false;
  }
  if (!s.clear || s.stableTicks < s.settleTicks) return false;
  // A firing that met no change of the box: the pair on display is new, judged or not.
  if (s.judged && !s.fired) return false;
  s.judged = true;
  const bool boxSays = !s.hasSeen || !SamePair(s.pair, s.seenPair) || s.transition;
  const bool record = boxSays || s.fired;
  // The first pair recorded is no change of the box: there was no pair before it to change from.
  if (boxSays && s.hasSeen) {
    s.sinceBoxRecord = 0;
    // A firing waiting for this record is its own.
    s.boxRecordMatched = s.pendingFiring >= 0 || s.fired;
  }
  TakeShownAsSeen(s);
  return record;
}
