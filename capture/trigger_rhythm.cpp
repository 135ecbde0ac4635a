#include "capture/trigger_rhythm.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

// Every step sets the time before it decides anything.
int64_t Now(const TriggerRhythm& r) { return *r.now; }

// Keeps a decision when asked to.
void Note(const TriggerRhythm& r, RhythmDecisionKind kind, RhythmReason reason, int64_t eventAt,
          const ColorPair& pair) {
  if (!r.decisions) return;
  RhythmDecision d;
  d.at = r.now.value_or(0);
  d.kind = kind;
  d.reason = reason;
  d.eventAt = eventAt;
  d.pair = pair;
  d.offset = r.offset;
  r.decisions->push_back(d);
}

void NoteFiringDropped(const TriggerRhythm& r, int64_t firedAt, RhythmReason reason) {
  Note(r, RhythmDecisionKind::Dropped, reason, firedAt, {kColorNone, kColorNone});
}

void ForgetFirings(TriggerRhythm& r) {
  for (const int64_t f : r.firings) NoteFiringDropped(r, f, RhythmReason::Forgotten);
  r.firings.clear();
}

// Every event up to this time has been shown: a capture may show one up to two ticks late.
int64_t AllShownBy(const TriggerRhythm& r) {
  const std::deque<int64_t>& t = r.tickTimes;
  return t.size() > kRhythmJitterTicks ? t[t.size() - 1 - kRhythmJitterTicks] : t.front();
}

// How far from its time an event may have happened: a capture may show it two ticks late or
// early, and the ticks around it may have come late and uneven; at least two ticks of INTERVAL.
int64_t Slack(const TriggerRhythm& r, int64_t at) {
  const std::deque<int64_t>& t = r.tickTimes;
  const size_t i = static_cast<size_t>(std::lower_bound(t.begin(), t.end(), at) - t.begin());
  const size_t n = kRhythmJitterTicks;
  int64_t slack = r.jitter;
  if (i > n && i < t.size()) slack = std::max(slack, at - t[i - n - 1]);
  if (i + n < t.size()) slack = std::max(slack, t[i + n] - at);
  return slack;
}

// How far apart a firing and a box record may lie at an offset and still be one pair: the drift
// of one pair and the slack of each. With ticks every INTERVAL, the window.
int64_t PairWindow(const TriggerRhythm& r, int64_t firing, int64_t boxAt) {
  return kRhythmDriftMs + Slack(r, firing) + Slack(r, boxAt);
}

// How far from the offset a firing may lie and still meet a box record made at boxAt: the pair
// window and the drift of each pair since the last match (equal neighbours teach nothing of it).
int64_t MatchTolerance(const TriggerRhythm& r, int64_t firing, int64_t boxAt) {
  const int32_t pairs = std::min(r.unmatchedRun, kRhythmMostUnmatchedRun);
  return PairWindow(r, firing, boxAt) + static_cast<int64_t>(kRhythmDriftMs) * pairs;
}

// Whether a firing and a box record may be one pair at some offset of a game.
bool PlausiblePair(const TriggerRhythm& r, int64_t firing, int64_t boxAt) {
  const int64_t beyond = PairWindow(r, firing, boxAt) - r.window;
  return firing - boxAt >= r.leastOffset - beyond && firing - boxAt <= r.mostOffset + beyond;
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

void RecordNextBox(TriggerRhythm& r, RhythmReason reason, std::vector<ColorPair>& out) {
  const RhythmBoxEntry& box = r.boxes[r.recordedBoxes++];
  Note(r, RhythmDecisionKind::Recorded, reason, box.at, box.pair);
  out.push_back(box.pair);
  if (!BehindLastRecord(r, box.at)) r.lastRecordAt = box.at;
}

// Every box record still waiting is recorded, in order.
void FlushBoxes(TriggerRhythm& r, RhythmReason reason, std::vector<ColorPair>& out) {
  while (NextBoxToRecord(r)) RecordNextBox(r, reason, out);
}

void StartLearning(TriggerRhythm& r, RhythmReason reason) {
  Note(r, RhythmDecisionKind::LearningStarted, reason, r.now.value_or(0), {kColorNone, kColorNone});
  r.state = RhythmState::Learning;
}

// The rhythm no longer holds (or may not): the box decides alone until it is learned again.
// What the box found is recorded; what it found so far teaches nothing new.
void Relearn(TriggerRhythm& r, RhythmReason reason, std::vector<ColorPair>& out) {
  StartLearning(r, reason);
  FlushBoxes(r, RhythmReason::Relearning, out);
  for (RhythmBoxEntry& box : r.boxes)
    if (box.firing == BoxFiring::Awaited) box.firing = BoxFiring::Passed;
  ForgetFirings(r);
  r.learningSince = r.now;
}

// Firings since learning began with no box record at offset, among those whose record would
// have come by now.
int64_t FiringsAlone(const TriggerRhythm& r, int64_t offset) {
  int64_t alone = 0;
  for (const int64_t f : r.firings) {
    const int64_t place = f - offset;
    if (!Teaches(r, place) || place + PairWindow(r, f, place) > AllShownBy(r)) continue;
    bool partner = false;
    for (const RhythmBoxEntry& box : r.boxes)
      partner =
          partner || (Teaches(r, box.at) && std::llabs(box.at - place) <= PairWindow(r, f, box.at));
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
    if (!Teaches(r, box.at) || !Teaches(r, due) || due + PairWindow(r, due, box.at) > AllShownBy(r))
      continue;
    bool partner = false;
    for (const int64_t f : r.firings)
      partner = partner || std::llabs(f - due) <= PairWindow(r, f, box.at);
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
  int64_t offset;      // the second association's
  int64_t alone;       // records and firings it leaves without a partner
  int64_t unsteadyMs;  // how far its two offsets differ beyond their jitter
  int64_t outsideMs;   // how far its offset lies beyond the offsets of any game
};

// Fewer left alone first, then the steadier and the nearer the offsets of games. An offset one
// pair off can be as steady as the game's own and leave as few alone (an equal neighbour leaves
// one firing alone either way), but in a game whose box swaps as the last pair lands it lies
// near or beyond the least offset of any game.
bool Better(const LearnCandidate& a, const LearnCandidate& b) {
  if (a.alone != b.alone) return a.alone < b.alone;
  return a.unsteadyMs + a.outsideMs < b.unsteadyMs + b.outsideMs;
}

void NoteCandidate(const TriggerRhythm& r, RhythmDecisionKind kind, const LearnCandidate& c) {
  if (!r.decisions) return;
  RhythmDecision d;
  d.at = Now(r);
  d.kind = kind;
  d.eventAt = r.firings[c.firing + 1];
  d.offset = c.offset;
  d.alone = c.alone;
  d.unsteadyMs = c.unsteadyMs;
  d.outsideMs = c.outsideMs;
  r.decisions->push_back(d);
}

// A firing with a box record: its offset, and how far that may be off (the slack of both).
struct Association {
  int64_t offset;
  int64_t slack;
};

Association Associate(const TriggerRhythm& r, int64_t firing, int64_t boxAt) {
  return {firing - boxAt, Slack(r, firing) + Slack(r, boxAt)};
}

// None when either association is not plausible or the two disagree by more than the drift and
// their slack.
std::optional<LearnCandidate> JudgeCandidate(const TriggerRhythm& r,
                                             const std::vector<size_t>& boxes, size_t i, size_t j) {
  const RhythmBoxEntry& firstBox = r.boxes[boxes[i]];
  const RhythmBoxEntry& secondBox = r.boxes[boxes[i + 1]];
  if (!PlausiblePair(r, r.firings[j], firstBox.at) ||
      !PlausiblePair(r, r.firings[j + 1], secondBox.at))
    return std::nullopt;
  const Association a = Associate(r, r.firings[j], firstBox.at);
  const Association b = Associate(r, r.firings[j + 1], secondBox.at);
  const int64_t difference = std::llabs(a.offset - b.offset);
  const int64_t slack = (a.slack + b.slack) / 2;
  if (difference > kRhythmDriftMs + slack) return std::nullopt;
  // Within their slack, steadier is no evidence: when the first entries keep one beat, the offset
  // one pair off is as steady as the game's own, so the earliest association is taken.
  const int64_t unsteady = difference > slack ? difference - slack : 0;
  // Each offset weighs as much as it is precise.
  const int64_t offset = (a.offset * b.slack + b.offset * a.slack) / (a.slack + b.slack);
  const int64_t outside =
      std::max<int64_t>({0, -kRhythmBoxAfterEntryMs - offset, offset - kRhythmBoxBeforeEntryMs});
  return LearnCandidate{i, j, offset, Unexplained(r, offset), unsteady, outside};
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
      if (!c) continue;
      NoteCandidate(r, RhythmDecisionKind::CandidateJudged, *c);
      if (!best || Better(*c, *best)) best = c;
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
  NoteCandidate(r, RhythmDecisionKind::OffsetLearned, *best);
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

// How long after its picture came the box may make a record: the longest it took of late.
int64_t RecordLag(const TriggerRhythm& r) {
  int64_t lag = 0;
  for (const RhythmBoxEntry& box : r.boxes) lag = std::max(lag, box.madeAt - box.at);
  return lag;
}

int64_t Distance(const TriggerRhythm& r, int64_t firing, const RhythmBoxEntry& box) {
  return std::llabs(firing - box.at - r.offset);
}

bool InReach(const TriggerRhythm& r, int64_t firing, const RhythmBoxEntry& box) {
  return Distance(r, firing, box) <= MatchTolerance(r, firing, box.at);
}

// Every box record that could meet this firing has come, made as late as the box makes them.
bool FiringComplete(const TriggerRhythm& r, int64_t firing) {
  const int64_t place = firing - r.offset;
  return AllShownBy(r) >= place + MatchTolerance(r, firing, place) + RecordLag(r);
}
// Every firing that could meet this box record has come.
bool BoxComplete(const TriggerRhythm& r, const RhythmBoxEntry& box) {
  const int64_t due = box.at + r.offset;
  return AllShownBy(r) >= due + MatchTolerance(r, due, box.at);
}

// The box record awaiting a firing nearest this firing's offset within tolerance; null when none.
RhythmBoxEntry* NearestBox(TriggerRhythm& r, int64_t firing) {
  RhythmBoxEntry* best = nullptr;
  for (RhythmBoxEntry& box : r.boxes) {
    if (box.firing != BoxFiring::Awaited || !InReach(r, firing, box)) continue;
    if (!best || Distance(r, firing, box) < Distance(r, firing, *best)) best = &box;
  }
  return best;
}

// The waiting firing nearest a box record's offset within tolerance, as an index into firings.
std::optional<size_t> NearestFiring(const TriggerRhythm& r, const RhythmBoxEntry& box) {
  std::optional<size_t> best;
  for (size_t f = 0; f < r.firings.size(); ++f) {
    if (!InReach(r, r.firings[f], box)) continue;
    if (!best || Distance(r, r.firings[f], box) < Distance(r, r.firings[*best], box)) best = f;
  }
  return best;
}

// The offset after a match: towards the matched one as far as the match is precise, most of the
// way on ticks every INTERVAL, less when the ticks around either event came late and uneven.
int64_t FollowedOffset(const TriggerRhythm& r, int64_t firing, int64_t boxAt) {
  const int64_t slack = Slack(r, firing) + Slack(r, boxAt);
  return r.offset + (firing - boxAt - r.offset) * 2 * r.jitter / slack;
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
    r.offset = FollowedOffset(r, r.firings[f], box->at);
    Note(r, RhythmDecisionKind::Matched, RhythmReason::MetFiring, box->at, box->pair);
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
  const bool met = box.firing != BoxFiring::Awaited;
  if (!met) {
    if (!TimedOut(r, box)) return false;
    // No firing at the offset, but one nearby that met nothing either: the rhythm moved.
    for (int64_t f : r.firings)
      if (PlausiblePair(r, f, box.at)) {
        Relearn(r, RhythmReason::RecordMetNoFiring, out);
        return false;
      }
  }
  RecordNextBox(r, met ? RhythmReason::MetFiring : RhythmReason::NoFiringCame, out);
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
    if (b.firing != BoxFiring::Awaited || !PlausiblePair(r, firedAt, b.at)) continue;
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
  if (Now(r) < firedAt - r.leastOffset + RecordLag(r)) return false;
  const RecordsInRange verdict = JudgeRecordsInRange(r, firedAt);
  if (verdict == RecordsInRange::Undecided) return false;
  r.firings.erase(r.firings.begin());
  // Its place is behind a record already made: it cannot be told apart from that pair.
  if (BehindLastRecord(r, place)) {
    NoteFiringDropped(r, firedAt, RhythmReason::BehindLastRecord);
    return true;
  }
  if (verdict == RecordsInRange::OneUnmet) {
    Relearn(r, RhythmReason::FiringMetNoRecord, out);
    return false;
  }
  // The pair the box showed at its place, dealt again.
  const ColorPair again = PairAt(r, place, seen);
  Note(r, RhythmDecisionKind::Recorded, RhythmReason::EqualNeighbour, place, again);
  out.push_back(again);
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
  while (r.tickTimes.front() < forgotten) r.tickTimes.pop_front();
  const size_t most = 4 * kRhythmLearningRecords;
  size_t old = 0;
  while (old < r.recordedBoxes && (r.boxes[old].at < forgotten || r.boxes.size() - old > most))
    ++old;
  r.boxes.erase(r.boxes.begin(), r.boxes.begin() + static_cast<std::ptrdiff_t>(old));
  r.recordedBoxes -= old;
  size_t stale = 0;
  while (stale < r.firings.size() &&
         (r.firings[stale] < forgotten || r.firings.size() - stale > most))
    NoteFiringDropped(r, r.firings[stale++], RhythmReason::TooOld);
  r.firings.erase(r.firings.begin(), r.firings.begin() + static_cast<std::ptrdiff_t>(stale));
}

// The box's record of this tick, kept in the box's order and, while learning, recorded at once.
void TakeBoxRecord(TriggerRhythm& r, const RhythmTick& tick, std::vector<ColorPair>& out) {
  if (tick.boxRecord == BoxRecord::First) {
    Note(r, RhythmDecisionKind::Recorded, RhythmReason::FirstPair, Now(r), tick.boxPair);
    out.push_back(tick.boxPair);
    r.lastRecordAt = r.now;
  } else if (tick.boxRecord == BoxRecord::Changed) {
    // Never before the last (the records' order is the box's), nor after the tick.
    const int64_t last = r.boxes.empty() ? tick.boxSince : r.boxes.back().at;
    const int64_t at = std::min(std::max(tick.boxSince, last), Now(r));
    r.boxes.push_back({at, Now(r), tick.boxPair, r.lastSeen, BoxFiring::Awaited});
    if (r.state == RhythmState::Learning) RecordNextBox(r, RhythmReason::WhileLearning, out);
  }
}

// The box records still waiting belong to the list just cleared.
void DropBoxes(TriggerRhythm& r) {
  for (; r.recordedBoxes < r.boxes.size(); ++r.recordedBoxes) {
    const RhythmBoxEntry& box = r.boxes[r.recordedBoxes];
    Note(r, RhythmDecisionKind::Dropped, RhythmReason::ListReset, box.at, box.pair);
  }
}

// The game may be another: nothing the box recorded so far teaches its rhythm.
void ForgetBoxes(TriggerRhythm& r, RhythmReason reason) {
  r.boxes.clear();
  r.recordedBoxes = 0;
  StartLearning(r, reason);
}

// When the box's gap began; a pause screen over box and field: what the field showed as it came,
// meanwhile and as it goes is no new pair.
void FollowBoxView(TriggerRhythm& r, BoxView view) {
  if (view == BoxView::Showing)
    r.awaySince.reset();
  else if (!r.awaySince)
    r.awaySince = r.now;
  if (view != BoxView::Interrupted) return;
  while (!r.firings.empty() && FiredAsBoxWent(r, r.firings.back())) {
    NoteFiringDropped(r, r.firings.back(), RhythmReason::PauseScreen);
    r.firings.pop_back();
  }
}

void TakeFiring(TriggerRhythm& r, int64_t firedAt, BoxView view) {
  if (view == BoxView::Interrupted)
    NoteFiringDropped(r, firedAt, RhythmReason::Interrupted);
  else
    r.firings.push_back(firedAt);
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
  const bool first = !r.now;
  const int64_t before = r.now.value_or(tick.at);
  r.now = std::max(tick.at, before);
  r.tickTimes.push_back(Now(r));
  if (first) StartLearning(r, RhythmReason::FirstTick);
  FollowBoxView(r, tick.view);
  if (tick.boxRecord != BoxRecord::None)
    Note(r, RhythmDecisionKind::BoxRecorded, RhythmReason::None, tick.boxSince, tick.boxPair);
  TakeBoxRecord(r, tick, out);
  if (tick.fired) TakeFiring(r, EventTime(before, Now(r)), tick.view);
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
      FlushBoxes(r, RhythmReason::BeforeEvent, out);
      break;
    case RhythmEvent::Reset:
      DropBoxes(r);
      break;
    case RhythmEvent::SwitchOn:
      ForgetBoxes(r, RhythmReason::SwitchedOn);
      break;
    case RhythmEvent::RegionChange:
    case RhythmEvent::TriggerChange:
      FlushBoxes(r, RhythmReason::BeforeEvent, out);
      ForgetBoxes(r, event == RhythmEvent::RegionChange ? RhythmReason::RegionChanged
                                                        : RhythmReason::TriggerChanged);
      break;
  }
  ForgetFirings(r);
  r.lastRecordAt = r.now;
  r.learningSince = r.now;
}
