#include "capture/trigger_rhythm.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

// Every step sets the time before it decides anything.
int64_t Now(const TriggerRhythm& r) { return *r.now; }

// How far from the offset a firing may lie and still meet a record: the drift of each pair since
// the last match (equal neighbours teach nothing of it), and the jitter.
int64_t MatchTolerance(const TriggerRhythm& r) {
  const int32_t pairs = std::min(r.unmatchedRun, kRhythmMostUnmatchedRun);
  return r.window + static_cast<int64_t>(kRhythmDriftMs) * pairs;
}

bool PlausibleOffset(const TriggerRhythm& r, int64_t offset) {
  return offset >= r.leastOffset && offset <= r.mostOffset;
}

// Whether an event at this time may teach the offset.
bool Teaches(const TriggerRhythm& r, int64_t at) {
  return !r.learningSince || at >= *r.learningSince;
}

bool BehindLastRecord(const TriggerRhythm& r, int64_t place) {
  return r.lastRecordAt && place <= *r.lastRecordAt;
}

// The oldest box record not yet recorded; null when none waits.
RhythmBoxEntry* NextBoxToRecord(TriggerRhythm& r) {
  return r.recordedBoxes < r.boxes.size() ? &r.boxes[r.recordedBoxes] : nullptr;
}

void RecordNextBox(TriggerRhythm& r, std::vector<ColorPair>& out) {
  const RhythmBoxEntry& box = r.boxes[r.recordedBoxes++];
  out.push_back(box.pair);
  if (!BehindLastRecord(r, box.at)) r.lastRecordAt = box.at;
}

// Every box record still waiting is recorded, in order.
void FlushBoxes(TriggerRhythm& r, std::vector<ColorPair>& out) {
  while (NextBoxToRecord(r)) RecordNextBox(r, out);
}

// The rhythm no longer holds (or may not): the box decides alone until it is learned again.
// What the box found is recorded; what it found so far teaches nothing new.
void Relearn(TriggerRhythm& r, std::vector<ColorPair>& out) {
  FlushBoxes(r, out);
  for (RhythmBoxEntry& box : r.boxes)
    if (box.firing == BoxFiring::Awaited) box.firing = BoxFiring::Passed;
  r.firings.clear();
  r.state = RhythmState::Learning;
  r.learningSince = r.now;
}

// Firings since learning began with no box record at offset, among those whose record would
// have come by now.
int64_t FiringsAlone(const TriggerRhythm& r, int64_t offset) {
  int64_t alone = 0;
  for (const int64_t f : r.firings) {
    const int64_t place = f - offset;
    if (!Teaches(r, place) || place + r.window > Now(r)) continue;
    bool partner = false;
    for (const RhythmBoxEntry& box : r.boxes)
      partner = partner || (Teaches(r, box.at) && std::llabs(box.at - place) <= r.window);
    if (!partner) ++alone;
  }
  return alone;
}

// Box records since learning began with no firing at offset, among those whose firing would
// have come by now.
int64_t BoxesAlone(const TriggerRhythm& r, int64_t offset) {
  int64_t alone = 0;
  for (const RhythmBoxEntry& box : r.boxes) {
    const int64_t due = box.at + offset;
    if (!Teaches(r, box.at) || !Teaches(r, due) || due + r.window > Now(r)) continue;
    bool partner = false;
    for (const int64_t f : r.firings) partner = partner || std::llabs(f - due) <= r.window;
    if (!partner) ++alone;
  }
  return alone;
}

// Of the box records and firings since learning began, how many have no partner at offset
// (pairs go one to one; an equal neighbour leaves a firing alone).
int64_t Unexplained(const TriggerRhythm& r, int64_t offset) {
  return FiringsAlone(r, offset) + BoxesAlone(r, offset);
}

// The latest box records that may still teach the offset, as indexes into boxes.
std::vector<size_t> LearningBoxes(const TriggerRhythm& r) {
  std::vector<size_t> boxes;
  for (size_t i = 0; i < r.boxes.size(); ++i)
    if (r.boxes[i].firing == BoxFiring::Awaited) boxes.push_back(i);
  if (boxes.size() > kRhythmLearningRecords)
    boxes.erase(boxes.begin(), boxes.end() - kRhythmLearningRecords);
  return boxes;
}

// Two box records in a row (boxes[box], boxes[box + 1]) associated with two firings in a row
// (from firing on), and how well that association explains the rest.
struct LearnCandidate {
  size_t box;
  size_t firing;
  int64_t offset;  // the second association's
  int64_t score;   // lower is better
};

// None when either offset is not plausible or the two disagree by more than the window.
std::optional<LearnCandidate> JudgeCandidate(const TriggerRhythm& r,
                                             const std::vector<size_t>& boxes, size_t i, size_t j) {
  const int64_t first = r.firings[j] - r.boxes[boxes[i]].at;
  const int64_t second = r.firings[j + 1] - r.boxes[boxes[i + 1]].at;
  if (!PlausibleOffset(r, first) || !PlausibleOffset(r, second)) return std::nullopt;
  const int64_t difference = std::llabs(first - second);
  if (difference > r.window) return std::nullopt;
  // Within the jitter of two offsets, steadier is no evidence: when the first entries keep one
  // beat, the offset one pair off is as steady as the game's own, so the earliest association
  // is taken.
  const int64_t unsteady = difference > 2 * r.jitter ? difference - 2 * r.jitter : 0;
  return LearnCandidate{i, j, second, Unexplained(r, second) * (r.window + 1) + unsteady};
}

// The best association, judged once every record and firing that could pair with it has come.
std::optional<LearnCandidate> BestCandidate(const TriggerRhythm& r,
                                            const std::vector<size_t>& boxes) {
  // Firings before any offset of the first record pair with none of them.
  size_t firstFiring = 0;
  while (firstFiring < r.firings.size() &&
         r.firings[firstFiring] < r.boxes[boxes.front()].at + r.leastOffset)
    ++firstFiring;
  std::optional<LearnCandidate> best;
  for (size_t i = 0; i + 1 < boxes.size(); ++i) {
    // Every firing that could pair with the second record has come, and every record that could
    // pair with those firings.
    if (Now(r) < r.boxes[boxes[i + 1]].at + r.mostOffset - r.leastOffset) continue;
    for (size_t j = firstFiring; j + 1 < r.firings.size(); ++j) {
      const std::optional<LearnCandidate> c = JudgeCandidate(r, boxes, i, j);
      if (c && (!best || c->score < best->score)) best = c;
    }
  }
  return best;
}

// Two box records in a row and two firings in a row whose offsets agree: of those, the offset
// that leaves the fewest records and firings without a partner, then the steadiest. When the
// game lets pairs fall for different times, only the game's own offset stays steady; when it
// keeps one beat, an offset one pair off gives each pair one record all the same.
void TryLearn(TriggerRhythm& r) {
  // Two firings in a row are needed; without a trigger there are none, on every tick.
  if (r.firings.size() < 2) return;
  const std::vector<size_t> boxes = LearningBoxes(r);
  if (boxes.size() < 2) return;
  const std::optional<LearnCandidate> best = BestCandidate(r, boxes);
  if (!best) return;
  r.state = RhythmState::Known;
  r.offset = best->offset;
  r.unmatchedRun = 0;
  // The records up to the second association have had their firings, or never will.
  for (size_t i = 0; i <= boxes[best->box + 1]; ++i) r.boxes[i].firing = BoxFiring::Passed;
  r.boxes[boxes[best->box]].firing = BoxFiring::Met;
  r.boxes[boxes[best->box + 1]].firing = BoxFiring::Met;
  r.firings.erase(r.firings.begin(),
                  r.firings.begin() + static_cast<std::ptrdiff_t>(best->firing + 2));
}

int64_t Distance(const TriggerRhythm& r, int64_t firing, const RhythmBoxEntry& box) {
  return std::llabs(firing - box.at - r.offset);
}

// Every box record that could meet this firing has come.
bool FiringComplete(const TriggerRhythm& r, int64_t firing) {
  return Now(r) >= firing - r.offset + MatchTolerance(r);
}
// Every firing that could meet this box record has come.
bool BoxComplete(const TriggerRhythm& r, const RhythmBoxEntry& box) {
  return Now(r) >= box.at + r.offset + MatchTolerance(r);
}

// The box record awaiting a firing nearest this firing's offset within tolerance; null when none.
RhythmBoxEntry* NearestBox(TriggerRhythm& r, int64_t firing) {
  RhythmBoxEntry* best = nullptr;
  for (RhythmBoxEntry& box : r.boxes) {
    if (box.firing != BoxFiring::Awaited || Distance(r, firing, box) > MatchTolerance(r)) continue;
    if (!best || Distance(r, firing, box) < Distance(r, firing, *best)) best = &box;
  }
  return best;
}

// The waiting firing nearest a box record's offset within tolerance, as an index into firings.
std::optional<size_t> NearestFiring(const TriggerRhythm& r, const RhythmBoxEntry& box) {
  std::optional<size_t> best;
  for (size_t f = 0; f < r.firings.size(); ++f) {
    if (Distance(r, r.firings[f], box) > MatchTolerance(r)) continue;
    if (!best || Distance(r, r.firings[f], box) < Distance(r, r.firings[*best], box)) best = f;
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
    box->firing = BoxFiring::Met;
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
  return box.firing == BoxFiring::Awaited && BoxComplete(r, box) && !NearestFiring(r, box);
}

bool FiredAsBoxWent(const TriggerRhythm& r, int64_t firing) {
  return r.awaySince && firing >= *r.awaySince - r.jitter;
}

// The oldest box record still waiting: recorded once its firing met it or can no longer come.
// False while it waits, or when the rhythm is to be learned again.
bool DecideOldestBox(TriggerRhythm& r, const RhythmBoxEntry& box, std::vector<ColorPair>& out) {
  if (box.firing == BoxFiring::Awaited) {
    if (!TimedOut(r, box)) return false;
    // No firing at the offset, but one nearby that met nothing either: the rhythm moved.
    for (int64_t f : r.firings)
      if (PlausibleOffset(r, f - box.at)) {
        Relearn(r, out);
        return false;
      }
  }
  RecordNextBox(r, out);
  return true;
}

// What the box records within any offset of a firing say of it.
enum class RecordsInRange : uint8_t {
  Undecided,  // one may still meet a firing of its own
  AllMet,     // none is left without a firing
  OneUnmet,   // one met no firing of its own: the rhythm moved, and the firing was its
};

RecordsInRange JudgeRecordsInRange(const TriggerRhythm& r, int64_t firedAt) {
  RecordsInRange verdict = RecordsInRange::AllMet;
  for (const RhythmBoxEntry& b : r.boxes) {
    if (b.firing != BoxFiring::Awaited || !PlausibleOffset(r, firedAt - b.at)) continue;
    if (!TimedOut(r, b)) return RecordsInRange::Undecided;
    verdict = RecordsInRange::OneUnmet;
  }
  return verdict;
}

// The oldest firing, its place before any box record still waiting: an equal neighbour once no
// record can come at its offset. False while it waits, or when the rhythm is to be learned again.
bool DecideOldestFiring(TriggerRhythm& r, const ColorPair& seen, std::vector<ColorPair>& out) {
  const int64_t firedAt = r.firings.front();
  const int64_t place = firedAt - r.offset;
  // A firing as the box went from view may be a pause screen coming over both.
  if (!FiringComplete(r, firedAt) || NearestBox(r, firedAt) || FiredAsBoxWent(r, firedAt))
    return false;
  // The firing waits until every record in range of it has come and is decided.
  if (Now(r) < firedAt - r.leastOffset) return false;
  const RecordsInRange verdict = JudgeRecordsInRange(r, firedAt);
  if (verdict == RecordsInRange::Undecided) return false;
  r.firings.erase(r.firings.begin());
  // Its place is behind a record already made: it cannot be told apart from that pair.
  if (BehindLastRecord(r, place)) return true;
  if (verdict == RecordsInRange::OneUnmet) {
    Relearn(r, out);
    return false;
  }
  // The pair the box showed at its place, dealt again.
  out.push_back(PairAt(r, place, seen));
  r.lastRecordAt = place;
  ++r.unmatchedRun;
  return true;
}

// Records what is decided, in the order the box would have shown it: box records and equal
// neighbours by their places.
void RecordDecided(TriggerRhythm& r, const ColorPair& seen, std::vector<ColorPair>& out) {
  while (r.state == RhythmState::Known) {
    const RhythmBoxEntry* box = NextBoxToRecord(r);
    const bool firingFirst = !r.firings.empty() && (!box || r.firings.front() - r.offset < box->at);
    if (firingFirst) {
      if (!DecideOldestFiring(r, seen, out)) return;
    } else if (!box || !DecideOldestBox(r, *box, out)) {
      return;
    }
  }
}

void Prune(TriggerRhythm& r) {
  const int64_t forgotten = Now(r) - kRhythmMemoryMs;
  const size_t most = 4 * kRhythmLearningRecords;
  size_t old = 0;
  while (old < r.recordedBoxes && (r.boxes[old].at < forgotten || r.boxes.size() - old > most))
    ++old;
  r.boxes.erase(r.boxes.begin(), r.boxes.begin() + static_cast<std::ptrdiff_t>(old));
  r.recordedBoxes -= old;
  size_t stale = 0;
  while (stale < r.firings.size() &&
         (r.firings[stale] < forgotten || r.firings.size() - stale > most))
    ++stale;
  r.firings.erase(r.firings.begin(), r.firings.begin() + static_cast<std::ptrdiff_t>(stale));
}

// The box's record of this tick, kept in the box's order and, while learning, recorded at once.
void TakeBoxRecord(TriggerRhythm& r, const RhythmTick& tick, std::vector<ColorPair>& out) {
  if (tick.boxRecord == BoxRecord::First) {
    out.push_back(tick.boxPair);
    r.lastRecordAt = r.now;
  } else if (tick.boxRecord == BoxRecord::Changed) {
    // Never before the last (the records' order is the box's), nor after the tick.
    const int64_t last = r.boxes.empty() ? tick.boxSince : r.boxes.back().at;
    const int64_t at = std::min(std::max(tick.boxSince, last), Now(r));
    r.boxes.push_back({at, tick.boxPair, r.lastSeen, BoxFiring::Awaited});
    if (r.state == RhythmState::Learning) RecordNextBox(r, out);
  }
}

}  // namespace

void StartTriggerRhythm(TriggerRhythm& r, int32_t interval) {
  r = TriggerRhythm();
  r.jitter = kRhythmJitterTicks * (interval > 0 ? interval : 1);
  r.window = kRhythmDriftMs + 2 * r.jitter;
  r.mostOffset = kRhythmBoxBeforeEntryMs + r.window;
  r.leastOffset = -(kRhythmBoxAfterEntryMs + r.window);
}

void StepTriggerRhythm(TriggerRhythm& r, const RhythmTick& tick, std::vector<ColorPair>& out) {
  // Ticks come in order; a clock set back is taken as no time passed.
  const int64_t before = r.now.value_or(tick.at);
  r.now = std::max(tick.at, before);
  const int64_t eventAt = EventTime(before, Now(r));
  if (tick.view == BoxView::Showing)
    r.awaySince.reset();
  else if (!r.awaySince)
    r.awaySince = r.now;
  // A pause screen over box and field: what the field showed as it came, meanwhile and as it
  // goes is no new pair.
  if (tick.view == BoxView::Interrupted) {
    while (!r.firings.empty() && FiredAsBoxWent(r, r.firings.back())) r.firings.pop_back();
  }
  TakeBoxRecord(r, tick, out);
  if (tick.fired && tick.view != BoxView::Interrupted) r.firings.push_back(eventAt);
  if (r.state == RhythmState::Learning) TryLearn(r);
  if (r.state == RhythmState::Known) {
    Match(r);
    RecordDecided(r, tick.seen, out);
  }
  r.lastSeen = tick.seen;
  Prune(r);
}

void NoteTriggerRhythmEvent(TriggerRhythm& r, RhythmEvent event, std::vector<ColorPair>& out) {
  switch (event) {
    case RhythmEvent::ManualCapture:
    case RhythmEvent::SwitchOff:
      FlushBoxes(r, out);
      break;
    case RhythmEvent::Reset:
      r.recordedBoxes = r.boxes.size();
      break;
    case RhythmEvent::SwitchOn:
      r.boxes.clear();
      r.recordedBoxes = 0;
      r.state = RhythmState::Learning;
      break;
    case RhythmEvent::RegionChange:
    case RhythmEvent::TriggerChange:
      FlushBoxes(r, out);
      r.boxes.clear();
      r.recordedBoxes = 0;
      r.state = RhythmState::Learning;
      break;
  }
  r.firings.clear();
  r.lastRecordAt = r.now;
  r.learningSince = r.now;
}
