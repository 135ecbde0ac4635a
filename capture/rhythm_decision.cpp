/*
 * Turns one RhythmDecision into an English line. What picks a phrase by the decision's kind and
 * fills it with the subject, judgement or reason text. DescribeRhythmDecision puts the decision
 * time in front, in seconds; RhythmDecisionText leaves it out. Reason texts are looked up by the
 * enum's value.
 */
#include "capture/rhythm_decision.h"

#include <cinttypes>
#include <cstdio>

namespace {

// The sign is written apart from the digits: -1500 ms gives magnitude 1500, so "-1.500 s", where
// dividing -1500 itself would print "-1.-500 s".
std::string Seconds(int64_t ms) {
  char text[32];
  const char* sign = ms < 0 ? "-" : "";
  const int64_t magnitude = ms < 0 ? -ms : ms;
  std::snprintf(text, sizeof text, "%s%" PRId64 ".%03" PRId64 " s", sign, magnitude / 1000,
                magnitude % 1000);
  return text;
}

std::string ColorName(ColorId id) {
  static const char* const kNames[] = {"none", "red", "green", "blue", "yellow", "purple"};
  // An id outside the names' range is named by its number rather than read past the table.
  if (id >= 0 && id <= kColorCount) return kNames[id];
  return "colour " + std::to_string(id);
}

std::string PairName(const ColorPair& pair) {
  return ColorName(pair.upper) + " over " + ColorName(pair.lower);
}

// In the order of RhythmReason.
const char* const kReasonTexts[] = {
    "",
    "recording began",
    "recording switched on",
    "the watched region changed",
    "the trigger rectangle changed",
    "a box record met no firing at the offset while one nearby met nothing",
    "a firing met no record at the offset while one in range met no firing",
    "the first pair",
    "the box alone, the rhythm not yet known",
    "it met its firing",
    "no firing came at its offset",
    "waiting, recorded before what the player did",
    "waiting, recorded as the rhythm is learned again",
    "a firing with no box record: an equal neighbour",
    "its place is behind a record already made",
    "it came as the box went from view, a pause screen",
    "the box is interrupted",
    "dealt before the list was cleared",
    "forgotten as the rhythm is learned again or kept",
    "it met nothing for too long",
};
// This holds the texts one-to-one with RhythmReason only while TooOld stays the enum's last value.
static_assert(sizeof kReasonTexts / sizeof kReasonTexts[0] ==
                  static_cast<size_t>(RhythmReason::TooOld) + 1,
              "one text for each reason");

const char* ReasonText(RhythmReason reason) { return kReasonTexts[static_cast<size_t>(reason)]; }

std::string Judgement(const RhythmDecision& d) {
  return std::to_string(d.offset) + " ms, " + std::to_string(d.alone) + " left alone, " +
         std::to_string(d.unsteadyMs) + " ms unsteady, " + std::to_string(d.outsideMs) +
         " ms beyond any game's offsets";
}

// What the decision was about: a box record's pair, or a firing.
std::string Subject(const RhythmDecision& d) {
  // A firing carries no pair, so a pair of two kColorNone stands for "the firing" rather than a
  // colour pair.
  const bool firing = d.pair.lower == kColorNone && d.pair.upper == kColorNone;
  return (firing ? std::string("the firing") : PairName(d.pair)) + " of " + Seconds(d.eventAt);
}

std::string What(const RhythmDecision& d) {
  switch (d.kind) {
    case RhythmDecisionKind::LearningStarted:
      return std::string("learning the rhythm: ") + ReasonText(d.reason);
    case RhythmDecisionKind::CandidateJudged:
      return "candidate offset " + Judgement(d);
    case RhythmDecisionKind::OffsetLearned:
      return "offset learned: " + Judgement(d);
    case RhythmDecisionKind::Matched:
      return Subject(d) + " met a firing at offset " + std::to_string(d.offset) + " ms";
    case RhythmDecisionKind::Recorded:
      return "recorded " + Subject(d) + ": " + ReasonText(d.reason);
    case RhythmDecisionKind::Dropped:
      return "dropped " + Subject(d) + ": " + ReasonText(d.reason);
    case RhythmDecisionKind::BoxRecorded:
      return "the box recorded " + Subject(d);
  }
  // Reached only by a kind outside the enum's values; every listed kind returns above.
  return "";
}

}  // namespace

// For example, at 12345 ms this gives "12.345 s: " followed by What's phrase.
std::string DescribeRhythmDecision(const RhythmDecision& d) {
  return Seconds(d.at) + ": " + What(d);
}

std::string RhythmDecisionText(const RhythmDecision& d) { return What(d); }
