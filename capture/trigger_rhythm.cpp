#include "capture/trigger_rhythm.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

// How far from the offset a firing may lie: the drift of each pair since the last match (equal
// neighbours teach nothing of it), and the jitter.
int64_t Reach(const TriggerRhythm& r) {
  const int32_t pairs =
      r.unmatchedRun < kRhythmMostUnmatchedRun ? r.unmatchedRun : kRhythmMostUnmatchedRun;
  return r.window + static_cast<int64_t>(kRhythmDriftMs) * pairs;
}

bool InRange(const TriggerRhythm& r, int64_t offset) {
  return offset >= r.latest && offset <= r.earliest;
}

void Record(TriggerRhythm& r, RhythmBoxEntry& box, std::vector<ColorPair>& out) {
  box.recorded = true;
  out.push_back(box.pair);
  if (box.at > r.lastRecordAt) r.lastRecordAt = box.at;
}

// Every box record still waiting is recorded, in order.
void FlushBoxes(TriggerRhythm& r, std::vector<ColorPair>& out) {
  for (RhythmBoxEntry& box : r.boxes)
    if (!box.recorded) Record(r, box, out);
}

// The rhythm no longer holds (or may not): the box decides alone until it is learned again.
// What the box found is recorded; what it found so far teaches nothing new.
void Relearn(TriggerRhythm& r, std::vector<ColorPair>& out) {
  FlushBoxes(r, out);
  for (RhythmBoxEntry& box : r.boxes) box.matched = true;
  r.firings.clear();
  r.state = RhythmState::Learning;
  r.learnFrom = r.now;
}

// Of the box records and firings since learning began, how many have no partner at offset, among
// those whose partner would have come by now (pairs go one to one; an equal neighbour leaves a
// firing alone).
int64_t Unexplained(const TriggerRhythm& r, int64_t offset) {
  int64_t alone = 0;
  for (const int64_t f : r.firings) {
    const int64_t place = f - offset;
    if (place < r.learnFrom || place + r.window > r.now) continue;
    bool partner = false;
    for (const RhythmBoxEntry& box : r.boxes)
      partner = partner || (box.at >= r.learnFrom && std::llabs(box.at - place) <= r.window);
    if (!partner) ++alone;
  }
  for (const RhythmBoxEntry& box : r.boxes) {
    const int64_t due = box.at + offset;
    if (box.at < r.learnFrom || due < r.learnFrom || due + r.window > r.now) continue;
    bool partner = false;
    for (const int64_t f : r.firings) partner = partner || std::llabs(f - due) <= r.window;
    if (!partner) ++alone;
  }
  return alone;
}

// Two box records in a row and two firings in a row whose offsets agree, judged once every
// record and firing that could pair with them has come: of those, the offset that leaves the
// fewest records and firings without a partner, then the steadiest. When the game lets pairs
// fall for different times, only the game's own offset stays steady; when it keeps one beat,
// an offset one pair off gives each pair one record all the same.
void TryLearn(TriggerRhythm& r) {
  // Two firings in a row are needed; without a trigger there are none, on every tick.
  if (r.firings.size() < 2) return;
  std::vector<size_t> boxes;
  for (size_t i = 0; i < r.boxes.size(); ++i)
    if (!r.boxes[i].matched) boxes.push_back(i);
  if (boxes.size() > kRhythmLearnFrom) boxes.erase(boxes.begin(), boxes.end() - kRhythmLearnFrom);
  // Firings that could pair with those records.
  size_t firstFiring = 0;
  while (!boxes.empty() && firstFiring < r.firings.size() &&
         r.firings[firstFiring] < r.boxes[boxes.front()].at + r.latest)
    ++firstFiring;
  bool found = false;
  size_t bestBox = 0, bestFiring = 0;
  int64_t bestScore = 0, bestOffset = 0;
  for (size_t i = 0; i + 1 < boxes.size(); ++i) {
    // Every firing that could pair with the second record has come, and every record that could
    // pair with those firings.
    if (r.now < r.boxes[boxes[i + 1]].at + r.earliest - r.latest) continue;
    for (size_t j = firstFiring; j + 1 < r.firings.size(); ++j) {
      const int64_t first = r.firings[j] - r.boxes[boxes[i]].at;
      const int64_t second = r.firings[j + 1] - r.boxes[boxes[i + 1]].at;
      if (!InRange(r, first) || !InRange(r, second)) continue;
      const int64_t difference = std::llabs(first - second);
      if (difference > r.window) continue;
      // Within the jitter of two offsets, steadier is no evidence: when the first entries keep
      // one beat, the offset one pair off is as steady as the game's own, so the earliest
      // association is taken.
      const int64_t unsteady = difference > 2 * r.jitter ? difference - 2 * r.jitter : 0;
      const int64_t score = Unexplained(r, second) * (r.window + 1) + unsteady;
      if (!found || score < bestScore) {
        found = true;
        bestBox = i;
        bestFiring = j;
        bestScore = score;
        bestOffset = second;
      }
    }
  }
  if (!found) return;
  r.state = RhythmState::Known;
  r.offset = bestOffset;
  r.unmatchedRun = 0;
  // The records up to the second association have had their firings, or never will.
  for (size_t i = 0; i <= boxes[bestBox + 1]; ++i) r.boxes[i].matched = true;
  r.firings.erase(r.firings.begin(),
                  r.firings.begin() + static_cast<std::ptrdiff_t>(bestFiring + 2));
}

int64_t Distance(const TriggerRhythm& r, int64_t firing, const RhythmBoxEntry& box) {
  return std::llabs(firing - box.at - r.offset);
}

// Every box record that could meet this firing has come.
bool FiringComplete(const TriggerRhythm& r, int64_t firing) {
  return r.now >= firing - r.offset + Reach(r);
}
// Every firing that could meet this box record has come.
bool BoxComplete(const TriggerRhythm& r, const RhythmBoxEntry& box) {
  return r.now >= box.at + r.offset + Reach(r);
}

// The unmatched box record nearest a firing's offset within reach; null when none.
RhythmBoxEntry* NearestBox(TriggerRhythm& r, int64_t firing) {
  RhythmBoxEntry* best = nullptr;
  for (RhythmBoxEntry& box : r.boxes) {
    if (box.matched || Distance(r, firing, box) > Reach(r)) continue;
    if (!best || Distance(r, firing, box) < Distance(r, firing, *best)) best = &box;
  }
  return best;
}

// The waiting firing nearest a box record's offset within reach; r.firings.size() when none.
size_t NearestFiring(const TriggerRhythm& r, const RhythmBoxEntry& box) {
  size_t best = r.firings.size();
  for (size_t f = 0; f < r.firings.size(); ++f) {
    if (Distance(r, r.firings[f], box) > Reach(r)) continue;
    if (best == r.firings.size() ||
        Distance(r, r.firings[f], box) < Distance(r, r.firings[best], box))
      best = f;
  }
  return best;
}

// A firing and a box record are one pair once each is the other's nearest at the offset, and
// nothing nearer to either can still come (an equal neighbour's firing lies near the next pair's
// record when the offset drifted); the offset then follows the game's drift.
void Match(TriggerRhythm& r) {
  for (size_t f = 0; f < r.firings.size();) {
    RhythmBoxEntry* box = NearestBox(r, r.firings[f]);
    if (!box || !FiringComplete(r, r.firings[f]) || !BoxComplete(r, *box) ||
        NearestFiring(r, *box) != f) {
      ++f;
      continue;
    }
    box->matched = true;
    r.unmatchedRun = 0;
    r.offset = r.firings[f] - box->at;
    r.firings.erase(r.firings.begin() + static_cast<std::ptrdiff_t>(f));
    f = 0;
  }
}

// The pair the box showed at a time: the one before the first record after it, or the seen pair.
ColorPair PairAt(const TriggerRhythm& r, int64_t at, const ColorPair& seen) {
  for (const RhythmBoxEntry& box : r.boxes)
    if (box.at > at) return box.before;
  return seen;
}

// A box record no firing will meet.
bool TimedOut(const TriggerRhythm& r, const RhythmBoxEntry& box) {
  return !box.matched && BoxComplete(r, box) && NearestFiring(r, box) == r.firings.size();
}

bool FiredAsBoxWent(const TriggerRhythm& r, int64_t firing) {
  return r.gapStart != INT64_MAX && firing >= r.gapStart - r.jitter;
}

// The oldest box record still waiting: recorded once its firing met it or can no longer come.
// False while it waits, or when the rhythm is to be learned again.
bool EmitBox(TriggerRhythm& r, RhythmBoxEntry& box, std::vector<ColorPair>& out) {
  if (!box.matched) {
    if (!TimedOut(r, box)) return false;
    // No firing at the offset, but one nearby that met nothing either: the rhythm moved.
    for (int64_t f : r.firings)
      if (InRange(r, f - box.at)) {
        Relearn(r, out);
        return false;
      }
  }
  Record(r, box, out);
  return true;
}

// The oldest firing, its place before any box record still waiting: an equal neighbour once no
// record can come at its offset. False while it waits, or when the rhythm is to be learned again.
bool EmitFiring(TriggerRhythm& r, const ColorPair& seen, std::vector<ColorPair>& out) {
  const int64_t firedAt = r.firings.front();
  const int64_t place = firedAt - r.offset;
  // A firing as the box went from view may be a pause screen coming over both.
  if (!FiringComplete(r, firedAt) || NearestBox(r, firedAt) || FiredAsBoxWent(r, firedAt))
    return false;
  // A record within any offset of the game that meets no firing of its own says the rhythm
  // moved, and this firing was that record's; one still waiting may yet meet its own. So the
  // firing waits until every record in that range has come and is decided.
  if (r.now < firedAt - r.latest) return false;
  bool moved = false;
  for (const RhythmBoxEntry& b : r.boxes) {
    if (b.matched || !InRange(r, firedAt - b.at)) continue;
    if (!TimedOut(r, b)) return false;
    moved = true;
  }
  r.firings.erase(r.firings.begin());
  // Its place is behind a record already made: it cannot be told apart from that pair.
  if (place <= r.lastRecordAt) return true;
  if (moved) {
    Relearn(r, out);
    return false;
  }
  // The pair the box showed at its place, dealt again.
  out.push_back(PairAt(r, place, seen));
  r.lastRecordAt = place;
  ++r.unmatchedRun;
  return true;
}

// Records in the order the box would have shown them, box records and equal neighbours by their
// places.
void Emit(TriggerRhythm& r, const ColorPair& seen, std::vector<ColorPair>& out) {
  while (r.state == RhythmState::Known) {
    RhythmBoxEntry* box = nullptr;
    for (RhythmBoxEntry& b : r.boxes)
      if (!b.recorded) {
        box = &b;
        break;
      }
    const bool firingFirst = !r.firings.empty() && (!box || r.firings.front() - r.offset < box->at);
    if (firingFirst) {
      if (!EmitFiring(r, seen, out)) return;
    } else if (!box || !EmitBox(r, *box, out)) {
      return;
    }
  }
}

void Prune(TriggerRhythm& r) {
  const int64_t forgotten = r.now - kRhythmMemoryMs;
  size_t old = 0;
  while (old < r.boxes.size() && r.boxes[old].recorded &&
         (r.boxes[old].at < forgotten || r.boxes.size() - old > 4 * kRhythmLearnFrom))
    ++old;
  r.boxes.erase(r.boxes.begin(), r.boxes.begin() + static_cast<std::ptrdiff_t>(old));
  size_t stale = 0;
  while (stale < r.firings.size() &&
         (r.firings[stale] < forgotten || r.firings.size() - stale > 4 * kRhythmLearnFrom))
    ++stale;
  r.firings.erase(r.firings.begin(), r.firings.begin() + static_cast<std::ptrdiff_t>(stale));
}

}  // namespace

void StartTriggerRhythm(TriggerRhythm& r, int32_t interval) {
  r = TriggerRhythm();
  r.jitter = kRhythmJitterTicks * (interval > 0 ? interval : 1);
  r.window = kRhythmDriftMs + 2 * r.jitter;
  r.earliest = kRhythmBoxBeforeEntryMs + r.window;
  r.latest = -(kRhythmBoxAfterEntryMs + r.window);
}

void StepTriggerRhythm(TriggerRhythm& r, const RhythmTick& tick, std::vector<ColorPair>& out) {
  // Ticks come in order; a clock set back is taken as no time passed.
  const int64_t before = r.now == INT64_MIN ? tick.at : r.now;
  r.now = std::max(tick.at, before);
  const int64_t eventAt = EventTime(before, r.now);
  if (tick.view == BoxView::Showing)
    r.gapStart = INT64_MAX;
  else if (r.gapStart == INT64_MAX)
    r.gapStart = r.now;
  // A pause screen over box and field: what the field showed as it came, meanwhile and as it
  // goes is no new pair.
  if (tick.view == BoxView::Interrupted) {
    while (!r.firings.empty() && FiredAsBoxWent(r, r.firings.back())) r.firings.pop_back();
  }
  if (tick.boxRecord == BoxRecord::First) {
    out.push_back(tick.boxPair);
    r.lastRecordAt = r.now;
  } else if (tick.boxRecord == BoxRecord::Changed) {
    // Never before the last (the records' order is the box's), nor after the tick.
    const int64_t last = r.boxes.empty() ? tick.boxSince : r.boxes.back().at;
    const int64_t at = std::min(std::max(tick.boxSince, last), r.now);
    r.boxes.push_back({at, tick.boxPair, r.lastSeen, false, false});
    if (r.state == RhythmState::Learning) Record(r, r.boxes.back(), out);
  }
  if (tick.fired && tick.view != BoxView::Interrupted) r.firings.push_back(eventAt);
  if (r.state == RhythmState::Learning) TryLearn(r);
  if (r.state == RhythmState::Known) {
    Match(r);
    Emit(r, tick.seen, out);
  }
  r.lastSeen = tick.seen;
  Prune(r);
}

void NoteTriggerRhythmEvent(TriggerRhythm& r, RhythmEvent event, std::vector<ColorPair>& out) {
  switch (event) {
    case RhythmEvent::Undo:
      return;
    case RhythmEvent::ManualCapture:
    case RhythmEvent::SwitchOff:
      FlushBoxes(r, out);
      break;
    case RhythmEvent::Reset:
      for (RhythmBoxEntry& box : r.boxes) box.recorded = true;
      break;
    case RhythmEvent::SwitchOn:
      r.boxes.clear();
      r.state = RhythmState::Learning;
      break;
    case RhythmEvent::RegionChange:
      FlushBoxes(r, out);
      r.boxes.clear();
      r.state = RhythmState::Learning;
      break;
  }
  r.firings.clear();
  r.lastRecordAt = r.now;
  r.learnFrom = r.now;
}
