#include "capture/auto_capture.h"

#include <climits>
#include <cstdlib>
#include <utility>

#include "capture/clear_cells.h"
#include "platform/surface.h"

namespace {

int32_t CountUp(int32_t count) { return count < INT_MAX ? count + 1 : count; }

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

// The rows' counts of both pictures side by side, as running sums and per colour shown.
void BuildProfiles(const CellRows& before, const CellRows& after, int32_t rows, Profiles& p) {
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

// Whether the compared rows hold cells enough to follow.
bool HasCellsToFollow(const Match& m) { return m.vivid * 100 >= m.pixels * kLeastFollowedPercent; }

// Whether a's share of differing pixels is below b's, or equal to it within a percent.
bool AsGoodAs(const Match& a, const Match& b) {
  return a.differing * b.vivid * 100 <= (b.differing * 100 + b.vivid) * a.vivid;
}

bool DiffersAtMost(const Match& m, int32_t percent) {
  return m.differing * 100 <= m.vivid * percent;
}

// The box.

bool ShowsSeenPair(const AutoCapture& s) {
  return s.last.clear && s.seen.hasSeen && SamePair(s.last.pair, s.seen.pair);
}

// Whether the picture on display has been stable for SETTLE at the capture made at now.
bool Settled(const AutoCapture& s, int64_t now) {
  return s.last.stableCaptures >= kLeastSettleCaptures && now - s.last.shownAt >= s.settleMs;
}

// An interruption's end starts the quiet time, from the capture that shows the box back.
void EndGap(AutoCapture& s, int64_t now) {
  if (s.seen.gap && s.seen.gap->interruption) s.seen.quietFrom = now;
  s.seen.gap.reset();
}

// What the box shows after the step, as the rhythm needs to know: a pause screen over box and
// field goes away and the field shows its falling pair again.
BoxView ViewOfBox(const AutoCapture& s) {
  if ((s.seen.gap && s.seen.gap->interruption) || s.seen.quietFrom) return BoxView::Interrupted;
  return s.seen.gap ? BoxView::Away : BoxView::Showing;
}

// The picture on display becomes the seen one, and what came before it is forgotten.
void TakeShownAsSeen(AutoCapture& s) {
  if (s.last.clear) {
    s.seen.hasSeen = true;
    s.seen.pair = s.last.pair;
  }
  s.seen.transition = false;
  EndGap(s, s.last.at);
  s.seen.travelRows = 0;
}

// The quiet time after an interruption is over kTriggerQuietAfterInterruptionMs after it began.
void FollowQuiet(SeenPair& seen, int64_t now) {
  if (seen.quietFrom && now - *seen.quietFrom >= kTriggerQuietAfterInterruptionMs)
    seen.quietFrom.reset();
}

// A gap ends when the seen pair shows clear again; one of a transition's length was one.
void FollowGap(AutoCapture& s, int64_t now) {
  if (!ShowsSeenPair(s)) {
    if (!s.seen.gap) s.seen.gap = Gap{0, now, false};
    Gap& gap = *s.seen.gap;
    gap.captures = CountUp(gap.captures);
    if (now - gap.from >= kLongestGapMs) gap.interruption = true;
    return;
  }
  const std::optional<Gap>& gap = s.seen.gap;
  if (gap && gap->captures >= kShortestTransitionCaptures && !gap->interruption)
    s.seen.transition = true;
  EndGap(s, now);
}

// Whether a player's action takes the pair on display as seen at this capture.
bool TakesShown(SeenPair& seen, int64_t now) {
  if (!seen.takeShown) return false;
  TakeShown& take = *seen.takeShown;
  if (!take.from) take.from = now;
  if (now - *take.from <= take.lengthMs) return true;
  seen.takeShown.reset();
  return false;
}

// The cells moved shift rows: moves in one direction add up, and half a cell of them is a slide
// (a shake moves less, and a slide takes the cells a whole cell).
void NoteMove(SeenPair& seen, int32_t shift, int32_t height) {
  if (seen.travelRows == 0 || (seen.travelRows > 0) == (shift > 0))
    seen.travelRows += shift;
  else
    seen.travelRows = shift;
  if (std::abs(seen.travelRows) >= height / 4) seen.transition = true;
}

// The pair RecognizePair gives for capture and its rows, into last, and whether its cells are
// clear.
void Recognize(LastCapture& last, const ImageBuffer& capture, const ReferenceHues& hues,
               ClassCache& cache) {
  RecognizePairRows(capture, hues, cache, &last.pair, &last.rows);
  last.clear = ClearCells(last.rows, capture.height);
}

// Recognises a capture that differs from the last and counts how long its picture has been
// stable; a first capture has nothing to move from. Returns the rows the cells moved, 0 when they
// did not (or are not the same cells).
int32_t RecognizeChange(LastCapture& last, const ImageBuffer& capture, const ReferenceHues& hues,
                        ClassCache& cache, bool first, int32_t direction) {
  const CellRows before = last.rows;
  const bool wasClear = last.clear;
  const ColorPair wasPair = last.pair;
  Recognize(last, capture, hues, cache);
  int32_t moved = 0;
  if (!first) {
    const std::optional<int32_t> shift = ShiftBetween(before, last.rows, capture.height, direction);
    if (shift && std::abs(*shift) >= kLeastMoveRows) moved = *shift;
  }
  const bool samePicture = !first && moved == 0 && last.clear == wasClear &&
                           (!last.clear || SamePair(last.pair, wasPair));
  if (samePicture) {
    last.stableCaptures = CountUp(last.stableCaptures);
  } else {
    last.stableCaptures = 0;
    last.judged = false;
  }
  return moved;
}

// Only a changed picture is classified; an unchanged one is as stable as it was.
void LookAt(AutoCapture& s, const ImageBuffer& capture, bool changed, const ReferenceHues& hues,
            ClassCache& cache, int64_t nowMs) {
  const bool first = !s.last.captured;
  const int64_t before = first ? nowMs : s.last.at;
  s.last.at = nowMs;
  if (!first && !changed) {
    s.last.stableCaptures = CountUp(s.last.stableCaptures);
    return;
  }
  s.last.captured = true;
  const int32_t shift =
      RecognizeChange(s.last, capture, hues, cache, first, s.seen.travelRows < 0 ? -1 : 1);
  if (s.last.stableCaptures == 0) {
    s.last.shownAt = nowMs;
    s.last.stableSince = EventTime(before, nowMs);
  }
  if (shift != 0) NoteMove(s.seen, shift, capture.height);
}

// The stable clear pair on display is judged once: recorded when no pair was seen yet (the first
// pair changed from nothing) or when it differs from the seen pair or a transition came.
BoxRecord Judge(AutoCapture& s, ColorPair* pair) {
  LastCapture& last = s.last;
  if (!last.clear || !Settled(s, last.at) || last.judged) return BoxRecord::None;
  last.judged = true;
  *pair = last.pair;
  BoxRecord record = BoxRecord::None;
  if (!s.seen.hasSeen)
    record = BoxRecord::First;
  else if (!SamePair(last.pair, s.seen.pair) || s.seen.transition)
    record = BoxRecord::Changed;
  TakeShownAsSeen(s);
  return record;
}

}  // namespace

std::optional<int32_t> ShiftBetween(const CellRows& before, const CellRows& after, int32_t height,
                                    int32_t direction) {
  Profiles p;
  BuildProfiles(before, after, height < kMostProfileRows ? height : kMostProfileRows, p);
  const int32_t rows = p.rows;
  const Match still = MatchAt(p, 0, 100);
  if (HasCellsToFollow(still) && DiffersAtMost(still, kStillDifferencePercent)) return 0;
  // Under a cell either way: a cell further is the next cell.
  const int32_t most = rows / 2 - 1;
  Match best;
  std::optional<int32_t> bestShift;
  for (int32_t distance = 1; distance <= most; ++distance) {
    for (int32_t sign : {direction < 0 ? -1 : 1, direction < 0 ? 1 : -1}) {
      const Match m = MatchAt(p, sign * distance, kMovedDifferencePercent);
      if (!HasCellsToFollow(m) || !DiffersAtMost(m, kMovedDifferencePercent)) continue;
      // Nearer shifts come first and keep their place against ones as good.
      if (!bestShift || !AsGoodAs(best, m)) {
        best = m;
        bestShift = sign * distance;
      }
    }
  }
  // A moved copy must fit clearly better than the picture in place.
  if (bestShift &&
      (!HasCellsToFollow(still) || best.differing * still.vivid * 2 < still.differing * best.vivid))
    return bestShift;
  if (HasCellsToFollow(still) && DiffersAtMost(still, kMovedDifferencePercent)) return 0;
  return std::nullopt;
}

void StartAutoCapture(AutoCapture& state, bool on, int32_t interval, int32_t settleMs) {
  state = AutoCapture();
  state.on = on;
  state.settleMs = settleMs;
  StartTriggerRhythm(state.rhythm, interval);
}

void SwitchAutoCapture(AutoCapture& state, bool on, std::vector<ColorPair>& records) {
  if (on == state.on) return;
  NoteTriggerRhythmEvent(state.rhythm, on ? RhythmEvent::SwitchOn : RhythmEvent::SwitchOff,
                         records);
  if (on) {
    AutoCapture fresh;
    fresh.settleMs = state.settleMs;
    fresh.rhythm = std::move(state.rhythm);
    fresh.seen.takeShown = TakeShown{0, std::nullopt};
    state = std::move(fresh);
  }
  state.on = on;
}

void NoteManualCapture(AutoCapture& state, std::vector<ColorPair>& records) {
  if (!state.on) return;
  NoteTriggerRhythmEvent(state.rhythm, RhythmEvent::ManualCapture, records);
  if (state.last.captured) TakeShownAsSeen(state);
}

void NoteListReset(AutoCapture& state) {
  std::vector<ColorPair> dropped;
  if (state.on) NoteTriggerRhythmEvent(state.rhythm, RhythmEvent::Reset, dropped);
}

void NoteRegionChange(AutoCapture& state, std::vector<ColorPair>& records) {
  if (!state.on) return;
  NoteTriggerRhythmEvent(state.rhythm, RhythmEvent::RegionChange, records);
  // The capture right after the change and every one up to SETTLE later.
  state.seen.takeShown = TakeShown{state.settleMs, std::nullopt};
}

void NoteTriggerChange(AutoCapture& state, std::vector<ColorPair>& records) {
  if (state.on) NoteTriggerRhythmEvent(state.rhythm, RhythmEvent::TriggerChange, records);
}

void StepAutoCapture(AutoCapture& s, const ImageBuffer& capture, bool changed,
                     const ReferenceHues& hues, ClassCache& cache, int64_t nowMs, bool triggerFired,
                     std::vector<ColorPair>& records) {
  if (!s.on || !capture.bits || capture.width <= 0 || capture.height <= 0) return;
  LookAt(s, capture, changed, hues, cache, nowMs);
  FollowQuiet(s.seen, nowMs);
  FollowGap(s, nowMs);
  // The motion of one slide, not the shakes of a whole game.
  if (Settled(s, nowMs)) s.seen.travelRows = 0;
  RhythmTick tick;
  if (TakesShown(s.seen, nowMs)) {
    TakeShownAsSeen(s);
  } else {
    tick.boxRecord = Judge(s, &tick.boxPair);
    tick.boxSince = s.last.stableSince;
  }
  tick.at = nowMs;
  tick.fired = triggerFired;
  tick.seen = s.seen.pair;
  tick.view = ViewOfBox(s);
  StepTriggerRhythm(s.rhythm, tick, records);
}

void ReclassifyLastCapture(AutoCapture& s, const ImageBuffer& capture, const ReferenceHues& hues,
                           ClassCache& cache) {
  if (!s.on || !s.last.captured) return;
  const ColorPair was = s.last.pair;
  Recognize(s.last, capture, hues, cache);
  if (s.seen.hasSeen && SamePair(s.seen.pair, was)) s.seen.pair = s.last.pair;
}
