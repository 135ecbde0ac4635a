#include "capture/trigger_rhythm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "capture/auto_capture.h"
#include "common/settings.h"

namespace {

// A game played against the rhythm in ticks. It deals the pairs of dealt in order: the box shows
// the first at start, and at each change k it goes from pair k-1 to pair k, while pair k-1 enters
// the field (the trigger fires). The box changes leads[k] ms before that entry (negative: after),
// and entries follow one another by periods (ms, both cycled). The box's own evidence records a
// change SETTLE after it (after the slide too, for a box that slides), except an equal neighbour
// in a box that swaps in one frame, which leaves its picture as it was.
struct Game {
  std::vector<std::string> dealt;  // pairs as two letters, upper then lower: r g b y p
  std::vector<int32_t> leads;
  std::vector<int32_t> periods;
  int32_t firstEntryMs = 2500;  // after the first capture
  int32_t jitter = 0;           // ticks either way a firing comes late or early, and the box a tick
  int32_t slideMs = 0;          // the box slides this long to every pair, equal neighbours too
  bool uneven = false;          // the captures come late and uneven (TickTimes)
  // A pause screen over box and field after this entry (0: none), for pauseMs.
  size_t pauseAfter = 0;
  int32_t pauseMs = 0;
  // Entries from stackFrom up to stackTo fire nothing: the stack reaches the rectangle.
  size_t stackFrom = 0, stackTo = 0;
};

ColorId Id(char letter) {
  const std::string letters = "rgbyp";
  return static_cast<ColorId>(letters.find(letter) + 1);
}

ColorPair PairOf(const std::string& code) { return {Id(code[1]), Id(code[0])}; }

std::string CodeOf(const ColorPair& pair) {
  const std::string letters = "-rgbyp";
  return std::string(1, letters[static_cast<size_t>(pair.upper)]) +
         letters[static_cast<size_t>(pair.lower)];
}

std::vector<std::string> Split(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string Join(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// A small spread of -jitter..jitter that does not repeat with the pairs.
int32_t Jitter(size_t k, int32_t jitter) {
  if (jitter == 0) return 0;
  return static_cast<int32_t>((k * 7 + k / 3) % static_cast<size_t>(2 * jitter + 1)) - jitter;
}

// When each capture is made, the first at 0: every interval, or late and uneven as beside other
// busy programs (gaps of one to four intervals, and now and then a stall of a quarter second).
std::vector<int64_t> TickTimes(int64_t until, int32_t interval, bool uneven) {
  const int32_t gaps[] = {1, 1, 2, 1, 3, 1, 1, 4, 2, 1};
  std::vector<int64_t> times;
  for (int64_t at = 0, i = 0; at <= until; ++i) {
    times.push_back(at);
    at += uneven ? interval * gaps[i % 10] + (i % 37 == 36 ? 250 : 0) : interval;
  }
  return times;
}

// The ticks of the game, in order: the tick 1 is the first capture.
struct Timeline {
  std::vector<RhythmTick> ticks;
  // The first tick whose capture is made at ms or later.
  size_t At(int64_t ms) const {
    size_t t = 1;
    while (t + 1 < ticks.size() && ticks[t].at < ms) ++t;
    return t;
  }
};

size_t Later(size_t tick, int32_t by) {
  return static_cast<size_t>(static_cast<int64_t>(tick) + by);
}

Timeline Play(const Game& game, int32_t interval, int32_t settleTicks) {
  const size_t n = game.dealt.size();
  std::vector<int64_t> entries(n, 0);
  int64_t at = game.firstEntryMs;
  for (size_t k = 1; k < n; ++k) {
    entries[k] = at;
    at += game.periods[(k - 1) % game.periods.size()];
    if (k == game.pauseAfter) at += game.pauseMs;
  }
  Timeline line;
  const std::vector<int64_t> times = TickTimes(at + 4000, interval, game.uneven);
  line.ticks.resize(times.size() + 1);
  for (size_t t = 1; t < line.ticks.size(); ++t) {
    line.ticks[t].at = times[t - 1];
    line.ticks[t].view = BoxView::Showing;
  }
  // Which record each tick makes, and from when each pair is the one seen.
  const size_t first = static_cast<size_t>(settleTicks) + 1;
  std::vector<std::pair<size_t, ColorPair>> seenFrom = {{first, PairOf(game.dealt[0])}};
  line.ticks[first].boxRecord = BoxRecord::First;
  line.ticks[first].boxPair = PairOf(game.dealt[0]);
  line.ticks[first].boxSince = line.ticks[1].at;
  for (size_t k = 1; k < n; ++k) {
    const int64_t change = entries[k] - game.leads[(k - 1) % game.leads.size()];
    const size_t fired = Later(line.At(entries[k]), Jitter(k, game.jitter));
    line.ticks[fired].fired = k < game.stackFrom || k >= game.stackTo;
    const bool shows = game.dealt[k] != game.dealt[k - 1] || game.slideMs > 0;
    if (!shows) continue;
    const size_t from = line.At(change);
    const size_t since =
        Later(line.At(change + game.slideMs), game.jitter > 0 ? Jitter(k + 1, 1) : 0);
    const size_t recorded = since + static_cast<size_t>(settleTicks);
    for (size_t t = from; t < recorded; ++t) line.ticks[t].view = BoxView::Away;
    line.ticks[recorded].boxRecord = BoxRecord::Changed;
    line.ticks[recorded].boxPair = PairOf(game.dealt[k]);
    // As the box's step tells it: midway from the capture before the first to show it.
    line.ticks[recorded].boxSince = EventTime(line.ticks[since - 1].at, line.ticks[since].at);
    seenFrom.push_back({recorded, PairOf(game.dealt[k])});
  }
  if (game.pauseAfter > 0) {
    // The pause screen shows a second after the entry, and its own vivid pixels fire the trigger;
    // the field shows again when it goes, and fires again. The box is away for the longest gap,
    // then interrupted until the quiet time after it is over.
    const int64_t start = entries[game.pauseAfter] + 1000, end = start + game.pauseMs - 2000;
    const size_t away = line.At(start);
    const size_t interrupted = line.At(start + kLongestGapMs);
    const size_t back = line.At(end);
    const size_t quiet = line.At(end + kTriggerQuietAfterInterruptionMs);
    line.ticks[away].fired = true;
    line.ticks[back + 2].fired = true;
    for (size_t t = away; t < quiet; ++t)
      line.ticks[t].view = t < interrupted ? BoxView::Away : BoxView::Interrupted;
  }
  size_t s = 0;
  ColorPair seen = {0, 0};
  for (size_t t = 0; t < line.ticks.size(); ++t) {
    while (s < seenFrom.size() && seenFrom[s].first <= t) seen = seenFrom[s++].second;
    line.ticks[t].seen = seen;
  }
  return line;
}

// What the rhythm records for the game, as pair codes; events (tick, event) are fed before the
// step of their tick and show in the list as E. decisions: where the rhythm keeps them, if set.
std::string Recorded(const Game& game, int32_t interval,
                     const std::vector<std::pair<int32_t, RhythmEvent>>& events = {},
                     std::vector<RhythmDecision>* decisions = nullptr) {
  const int32_t settleTicks = (kDefaultSettle + interval - 1) / interval;
  const Timeline line = Play(game, interval, settleTicks);
  TriggerRhythm rhythm;
  StartTriggerRhythm(rhythm, interval);
  rhythm.decisions = decisions;
  std::vector<std::string> list;
  std::vector<ColorPair> records;
  bool on = true;
  for (size_t t = 1; t < line.ticks.size(); ++t) {
    for (const auto& e : events) {
      if (static_cast<size_t>(e.first) != t) continue;
      records.clear();
      NoteTriggerRhythmEvent(rhythm, e.second, records);
      for (const ColorPair& r : records) list.push_back(CodeOf(r));
      list.push_back("E");
      if (e.second == RhythmEvent::SwitchOff) on = false;
      if (e.second == RhythmEvent::SwitchOn) on = true;
    }
    if (!on) continue;
    records.clear();
    StepTriggerRhythm(rhythm, line.ticks[t], records);
    for (const ColorPair& r : records) list.push_back(CodeOf(r));
  }
  return Join(list);
}

// Three different pairs first, to teach the rhythm; then equal neighbours two, three and four in
// a row, among others.
const char* const kDealt = "rg by yp pr pr gb yr yr yr bp rg rg rg rg yy bp bp gr pp pp pb";
const std::vector<int32_t> kLetFall = {1000, 1700, 1200, 2000, 1100, 1500, 1900, 1300};
const std::vector<int32_t> kOncePerSecond = {1000};

const std::vector<int32_t> kDrift = {900, 800, 700, 600, 500, 400, 300,
                                     200, 300, 400, 500, 600, 700, 800};

struct Timing {
  const char* name;
  std::vector<int32_t> leads;
  std::vector<int32_t> periods;
  int32_t jitter;
  int32_t slideMs;
  bool uneven;
};

const Timing kTimings[] = {
    {"box 0.9 s before the entry", {900}, kLetFall, 0, 0, false},
    {"box 1.4 s before the entry", {1400}, kLetFall, 0, 0, false},
    {"box in the tick of the entry", {0}, kLetFall, 0, 0, false},
    {"box 0.3 s after the entry", {-300}, kLetFall, 0, 0, false},
    {"box 1.5 s before the entry, the longest lead", {1500}, kLetFall, 2, 0, false},
    {"box 0.5 s after the entry, the longest lag", {-500}, kLetFall, 2, 0, false},
    {"offset drifting 0.9 s to 0.2 s and back", kDrift, kLetFall, 0, 0, false},
    {"offset drifting, with jitter", kDrift, kLetFall, 2, 0, false},
    {"box 1.4 s before, jitter of two ticks", {1400}, kLetFall, 2, 0, false},
    {"box in the tick, jitter of two ticks", {0}, kLetFall, 2, 0, false},
    {"box 0.3 s after, jitter of two ticks", {-300}, kLetFall, 2, 0, false},
    {"box 0.9 s before, entries once a second", {900}, kOncePerSecond, 0, 0, false},
    {"box 1.4 s before, entries once a second", {1400}, kOncePerSecond, 0, 0, false},
    {"box in the tick, entries once a second", {0}, kOncePerSecond, 0, 0, false},
    {"box 0.3 s after, entries once a second", {-300}, kOncePerSecond, 2, 0, false},
    {"drifting, entries once a second", kDrift, kOncePerSecond, 2, 0, false},
    {"box that slides as the pair enters", {0}, kLetFall, 0, 300, false},
    {"box that slides 0.9 s before the entry", {900}, kLetFall, 2, 300, false},
    {"box 0.2 s before, ticks late and uneven", {200}, kLetFall, 0, 0, true},
    {"box 0.9 s before, ticks late and uneven", {900}, kLetFall, 0, 0, true},
    {"box 1.4 s before, ticks late and uneven", {1400}, kLetFall, 0, 0, true},
    {"box in the tick, ticks late and uneven", {0}, kLetFall, 0, 0, true},
    {"box 0.3 s after, ticks late and uneven", {-300}, kLetFall, 0, 0, true},
    {"box 1.5 s before, ticks late and uneven", {1500}, kLetFall, 0, 0, true},
    {"box 0.5 s after, ticks late and uneven", {-500}, kLetFall, 0, 0, true},
    {"drifting, ticks late and uneven", kDrift, kLetFall, 0, 0, true},
    {"box 0.2 s before, once a second, ticks late and uneven", {200}, kOncePerSecond, 0, 0, true},
};

// The game of kDealt at a timing; loaded: two ticks of jitter on late and uneven ticks, the two
// hardest conditions together.
Game GameAt(const Timing& timing, bool loaded) {
  Game game;
  game.dealt = Split(kDealt);
  game.leads = timing.leads;
  game.periods = timing.periods;
  game.jitter = loaded ? 2 : timing.jitter;
  game.slideMs = timing.slideMs;
  game.uneven = loaded || timing.uneven;
  return game;
}

// INTERVAL 31 is what a 24 ms timer gives on a system clock of 15.6 ms ticks.
const int32_t kIntervals[] = {16, 24, 31, 50};

TEST(TriggerRhythm, RecordsEachDealtPairOnceAtEveryTiming) {
  for (const int32_t interval : kIntervals) {
    for (const Timing& timing : kTimings) {
      for (const bool loaded : {false, true}) {
        SCOPED_TRACE(std::string(timing.name) +
                     (loaded ? ", jitter on late and uneven ticks" : "") + ", INTERVAL " +
                     std::to_string(interval));
        EXPECT_EQ(Recorded(GameAt(timing, loaded), interval), kDealt);
      }
    }
  }
}

// A spread of 0..range over the pairs that does not repeat with them.
int32_t Spread(size_t k, int32_t range) {
  return static_cast<int32_t>((k * 37 + k * k * 11) % static_cast<size_t>(range + 1));
}

// A game that swaps its box in one frame as the last pair lands: the pair then falling enters
// 0.84-0.96 s after the swap and lands fallMs (and up to 0.3 s more) after it entered, at the
// next swap. An equal neighbour dealt into the box shows no swap, and the pair then entering
// comes about 0.9 s later than usual.
Game OneFrameSwapGame(const std::string& dealt, int32_t fallMs, bool loaded) {
  Game game;
  game.dealt = Split(dealt);
  const size_t n = game.dealt.size();
  for (size_t k = 1; k < n; ++k) {
    const bool unseen = game.dealt[k] == game.dealt[k - 1];
    game.leads.push_back(840 + Spread(k, 120) + (unseen ? 900 : 0));
  }
  // From entry k to entry k + 1: the fall of the pair entering at k, then the next lead.
  for (size_t k = 1; k < n; ++k)
    game.periods.push_back(fallMs + Spread(k + 5, 300) + (k < n - 1 ? game.leads[k] : 900));
  game.firstEntryMs = 1800;
  game.jitter = loaded ? 2 : 0;
  game.uneven = loaded;
  return game;
}

// Equal neighbours two and three in a row, after three pairs that differ.
const char* const kOneFrameSwapDealt[] = {
    "rg by yp gb gb yr yr yr bp rg pp pp gr by by by yp",
    "py gr bb rg rg rg yp yp bp gr gr yy yy yy pb rg",
    "yr bp gy pr pr bg bg bg ry gp gp yb yb rr rr rr gb",
};

TEST(TriggerRhythm, RecordsEachDealtPairOfAOneFrameSwapGame) {
  struct Fall {
    const char* name;
    int32_t shortestMs;  // and up to 0.3 s more
  };
  // Falls from 0.2 s are the shortest the rhythm tells apart (see the known limit below).
  const Fall falls[] = {{"falls of 0.7-1.0 s", 700}, {"falls of 0.2-0.5 s", 200}};
  for (const int32_t interval : kIntervals) {
    for (const Fall& fall : falls) {
      for (const char* dealt : kOneFrameSwapDealt) {
        for (const bool loaded : {false, true}) {
          SCOPED_TRACE(std::string(dealt) + ", " + fall.name +
                       (loaded ? ", jitter on late and uneven ticks" : "") + ", INTERVAL " +
                       std::to_string(interval));
          EXPECT_EQ(Recorded(OneFrameSwapGame(dealt, fall.shortestMs, loaded), interval), dealt);
        }
      }
    }
  }
}

TEST(TriggerRhythm, KnownLimitAFallShorterThanAFiringsSlack) {
  // Known limit, kept out of the table above: the pair lands 0-0.3 s after it enters, and at
  // INTERVAL 50 on late and uneven ticks a firing's time may be off by half a second. The next
  // pair's swap then lies within the firing's slack, so either record may be the firing's: a
  // game whose box swaps as each pair enters fits these times as well as this one does, and the
  // offset learned after an equal neighbour can be that other game's, which loses an equal
  // neighbour. This row shows the limit; once a rule tells these apart, it joins the table.
  const std::string dealt = "rr pb ry pg gy gy rp rp pg pg ry bg yp pr pr rr bb yg bg";
  EXPECT_NE(Recorded(OneFrameSwapGame(dealt, 0, true), 50), dealt);
}

TEST(TriggerRhythm, AnOffsetOnePairOffIsNotLearnedFromASteadyBeat) {
  // The game already running as the capture starts, its first pairs a steady beat apart, a tick
  // or two of jitter as when the capture's ticks come late: the offset one pair off (each firing
  // with the next pair's record) is as steady as the game's own, and its first firing has no
  // record of its own only because that record would lie before the capture began.
  const std::vector<int32_t> steadyFirst = {1600, 1600, 1200, 2000, 1100, 1700, 1400, 1900};
  struct Case {
    int32_t lead;
    int32_t jitter;
    bool uneven;
  };
  const Case cases[] = {{200, 1, false}, {200, 2, false}, {0, 1, false}, {0, 2, false},
                        {900, 2, false}, {200, 0, true},  {0, 0, true},  {900, 0, true}};
  for (const int32_t interval : kIntervals) {
    for (const Case& c : cases) {
      SCOPED_TRACE("lead " + std::to_string(c.lead) + ", jitter " + std::to_string(c.jitter) +
                   (c.uneven ? ", ticks late and uneven" : "") + ", INTERVAL " +
                   std::to_string(interval));
      Game game;
      game.dealt = Split(kDealt);
      game.leads = {c.lead};
      game.periods = steadyFirst;
      game.firstEntryMs = 1100;
      game.jitter = c.jitter;
      game.uneven = c.uneven;
      EXPECT_EQ(Recorded(game, interval), kDealt);
    }
  }
}

// Whether every pair of part is in whole, in order.
bool IsSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  size_t i = 0;
  for (const std::string& w : whole)
    if (i < part.size() && part[i] == w) ++i;
  return i == part.size();
}

TEST(TriggerRhythm, BeforeTheRhythmIsKnownTheBoxDecides) {
  // Equal neighbours among the first pairs: they may be missed, no pair comes twice, and once
  // two pairs showed both a change and an entry, the rest are all there.
  struct Case {
    const char* dealt;
    const char* tail;  // from here on, every pair
  };
  const Case cases[] = {
      {"rg rg by yp pr pr gb", "by yp pr pr gb"},
      {"rg by by by yp pr gb gb", "yp pr gb gb"},
      {"rg by rg by rg by rg by", "rg by rg by rg by rg by"},
  };
  for (const int32_t interval : kIntervals) {
    for (const int32_t lead : {1400, 900, 0, -300}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dealt) + ", lead " + std::to_string(lead) + ", INTERVAL " +
                     std::to_string(interval));
        Game game;
        game.dealt = Split(c.dealt);
        game.leads = {lead};
        game.periods = kLetFall;
        const std::vector<std::string> list = Split(Recorded(game, interval));
        const std::vector<std::string> tail = Split(c.tail);
        EXPECT_TRUE(IsSubsequence(list, game.dealt)) << Join(list);
        ASSERT_GE(list.size(), tail.size()) << Join(list);
        EXPECT_EQ(Join(std::vector<std::string>(
                      list.end() - static_cast<std::ptrdiff_t>(tail.size()), list.end())),
                  c.tail);
      }
    }
  }
}

TEST(TriggerRhythm, APauseScreenOverBoxAndFieldRecordsNothing) {
  for (const int32_t interval : kIntervals) {
    for (const int32_t lead : {1400, 0, -300}) {
      SCOPED_TRACE("lead " + std::to_string(lead) + ", INTERVAL " + std::to_string(interval));
      Game game;
      game.dealt = Split("rg by yp pr gb gb yr bp bp");
      game.leads = {lead};
      game.periods = kLetFall;
      game.pauseAfter = 5;  // the entry of the first gb, its equal neighbour still to come
      game.pauseMs = 7000;
      EXPECT_EQ(Recorded(game, interval), "rg by yp pr gb gb yr bp bp");
    }
  }
}

TEST(TriggerRhythm, AStackInTheRectangleLeavesTheBoxToRecord) {
  for (const int32_t interval : kIntervals) {
    for (const int32_t lead : {1400, 900, 0, -300}) {
      SCOPED_TRACE("lead " + std::to_string(lead) + ", INTERVAL " + std::to_string(interval));
      Game game;
      game.dealt = Split("rg by yp pr pr gb yr bp gr yy pb rg rg gp");
      game.leads = {lead};
      game.periods = kLetFall;
      game.stackFrom = 6;
      game.stackTo = 10;
      EXPECT_EQ(Recorded(game, interval), "rg by yp pr pr gb yr bp gr yy pb rg rg gp");
    }
  }
}

TEST(TriggerRhythm, AnOffsetThatJumpsIsLearnedAgainWithoutDoubles) {
  // Another game's rhythm from one pair to the next, as after a restart with other timing. The
  // box deals in order, so the lead only falls from one pair to the next. (A jump by about the
  // time from one entry to the next looks like the old rhythm with each firing one pair off.)
  for (const int32_t interval : kIntervals) {
    for (const auto& leads : std::vector<std::vector<int32_t>>{
             {900, 900, 900, 900, 900, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
             {1400, 1400, 1400, 400, 400, 400, 400, 400, 400, 400, 400, 400, 400, 400, 400, 400}}) {
      SCOPED_TRACE("from " + std::to_string(leads.front()) + ", INTERVAL " +
                   std::to_string(interval));
      Game game;
      game.dealt = Split("rg by yp pr gb yr bp gr yy pb rg by gp pp pp gb");
      game.leads = leads;
      game.periods = kLetFall;
      const std::vector<std::string> list = Split(Recorded(game, interval));
      EXPECT_TRUE(IsSubsequence(list, game.dealt)) << Join(list);
      ASSERT_GE(list.size(), 3u);
      EXPECT_EQ(Join(std::vector<std::string>(list.end() - 3, list.end())), "pp pp gb");
    }
  }
}

TEST(TriggerRhythm, WhatThePlayerDoesKeepsOrForgetsTheRhythm) {
  // The box changes 1.4 s before each entry, so a record waits for its firing. Each event comes
  // just after the box recorded gb, before its firing.
  const std::string dealt = "rg by yp pr gb gb yr bp rr yy yy gp";
  struct Case {
    const char* name;
    std::vector<RhythmEvent> events;
    const char* expected;
  };
  const Case cases[] = {
      // The box's record comes before the manual one; the equal neighbour after it still counts.
      {"manual capture", {RhythmEvent::ManualCapture}, "rg by yp pr gb E gb yr bp rr yy yy gp"},
      // Undo makes no call: gb still waits for its firing, and no pair is lost or doubled.
      {"undo", {}, "rg by yp pr gb gb yr bp rr yy yy gp"},
      // gb was dealt before the list was cleared; its equal neighbour after.
      {"RESET", {RhythmEvent::Reset}, "rg by yp pr E gb yr bp rr yy yy gp"},
      // Learned again from yr and bp: the equal neighbour meanwhile is missed, the later one not.
      {"region change", {RhythmEvent::RegionChange}, "rg by yp pr gb E yr bp rr yy yy gp"},
      {"off and on",
       {RhythmEvent::SwitchOff, RhythmEvent::SwitchOn},
       "rg by yp pr gb E E yr bp rr yy yy gp"},
  };
  for (const int32_t interval : kIntervals) {
    const int32_t settleTicks = (kDefaultSettle + interval - 1) / interval;
    Game game;
    game.dealt = Split(dealt);
    game.leads = {1400};
    game.periods = kLetFall;
    const Timeline line = Play(game, interval, settleTicks);
    int32_t gbRecord = 0;
    for (size_t t = 0; t < line.ticks.size() && gbRecord == 0; ++t)
      if (line.ticks[t].boxRecord == BoxRecord::Changed && CodeOf(line.ticks[t].boxPair) == "gb")
        gbRecord = static_cast<int32_t>(t);
    ASSERT_GT(gbRecord, 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", INTERVAL " + std::to_string(interval));
      std::vector<std::pair<int32_t, RhythmEvent>> events;
      for (size_t i = 0; i < c.events.size(); ++i)
        events.push_back({gbRecord + 1 + static_cast<int32_t>(i), c.events[i]});
      EXPECT_EQ(Recorded(game, interval, events), c.expected);
    }
  }
}

std::vector<const RhythmDecision*> OfKind(const std::vector<RhythmDecision>& decisions,
                                          RhythmDecisionKind kind) {
  std::vector<const RhythmDecision*> found;
  for (const RhythmDecision& d : decisions)
    if (d.kind == kind) found.push_back(&d);
  return found;
}

// The records the decisions tell of, their pairs and the rule that decided each, in order.
void ExpectRecordDecisions(const std::vector<RhythmDecision>& decisions,
                           const std::vector<std::pair<std::string, RhythmReason>>& expected) {
  const auto records = OfKind(decisions, RhythmDecisionKind::Recorded);
  ASSERT_EQ(records.size(), expected.size());
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(DescribeRhythmDecision(*records[i]));
    EXPECT_EQ(CodeOf(records[i]->pair), expected[i].first);
    EXPECT_EQ(records[i]->reason, expected[i].second);
  }
}

TEST(TriggerRhythm, DecisionsTellHowAShortGameWasRecorded) {
  // The box changes 1.4 s before each entry: by, yp and pr are recorded while the rhythm is
  // learned from the first of them, the second pr is an equal neighbour, gb and yr meet their
  // firings.
  Game game;
  game.dealt = Split("rg by yp pr pr gb yr");
  game.leads = {1400};
  game.periods = kLetFall;
  std::vector<RhythmDecision> decisions;
  const std::string recorded = Recorded(game, 50, {}, &decisions);
  // Keeping the decisions changes nothing of what is recorded.
  EXPECT_EQ(recorded, Recorded(game, 50));
  EXPECT_EQ(recorded, "rg by yp pr pr gb yr");
  ExpectRecordDecisions(decisions, {{"rg", RhythmReason::FirstPair},
                                    {"by", RhythmReason::WhileLearning},
                                    {"yp", RhythmReason::WhileLearning},
                                    {"pr", RhythmReason::WhileLearning},
                                    {"pr", RhythmReason::EqualNeighbour},
                                    {"gb", RhythmReason::MetFiring},
                                    {"yr", RhythmReason::MetFiring}});
  EXPECT_EQ(DescribeRhythmDecision(decisions.front()),
            "0.000 s: learning the rhythm: recording began");
  const auto learned = OfKind(decisions, RhythmDecisionKind::OffsetLearned);
  ASSERT_EQ(learned.size(), 1u);
  EXPECT_NEAR(static_cast<double>(learned[0]->offset), 1400.0, 2.0 * kRhythmJitterTicks * 50);
  EXPECT_NE(DescribeRhythmDecision(*learned[0])
                .find(" s: offset learned: " + std::to_string(learned[0]->offset) + " ms, 0 left"),
            std::string::npos);
  const std::string neighbour =
      DescribeRhythmDecision(*OfKind(decisions, RhythmDecisionKind::Recorded)[4]);
  EXPECT_NE(neighbour.find("recorded purple over red of "), std::string::npos) << neighbour;
  EXPECT_NE(neighbour.find("an equal neighbour"), std::string::npos) << neighbour;
}

RhythmDecision Decision(RhythmDecisionKind kind, RhythmReason reason, int64_t at, int64_t eventAt,
                        int64_t offset, const ColorPair& pair) {
  RhythmDecision d;
  d.kind = kind;
  d.reason = reason;
  d.at = at;
  d.eventAt = eventAt;
  d.offset = offset;
  d.pair = pair;
  return d;
}

const ColorPair kGreenOverRed = {kColorRed, kColorGreen};

TEST(TriggerRhythm, EachDecisionIsOneLine) {
  using K = RhythmDecisionKind;
  using R = RhythmReason;
  RhythmDecision candidate = Decision(K::CandidateJudged, R::None, 4700, 0, 898, {0, 0});
  candidate.alone = 1;
  candidate.unsteadyMs = 40;
  const std::pair<RhythmDecision, const char*> cases[] = {
      {Decision(K::Recorded, R::EqualNeighbour, 12345, 11020, 900, kGreenOverRed),
       "12.345 s: recorded green over red of 11.020 s: a firing with no box record: an equal "
       "neighbour"},
      {Decision(K::Dropped, R::BehindLastRecord, 3000, 1250, 0, {0, 0}),
       "3.000 s: dropped the firing of 1.250 s: its place is behind a record already made"},
      {Decision(K::Dropped, R::ListReset, 7005, 6999, 0, kGreenOverRed),
       "7.005 s: dropped green over red of 6.999 s: dealt before the list was cleared"},
      {Decision(K::Matched, R::MetFiring, 60000, 58400, -320, kGreenOverRed),
       "60.000 s: green over red of 58.400 s met a firing at offset -320 ms"},
      {Decision(K::LearningStarted, R::TriggerChanged, 42, 42, 0, {0, 0}),
       "0.042 s: learning the rhythm: the trigger rectangle changed"},
      {Decision(K::BoxRecorded, R::None, 2100, 1988, 0, kGreenOverRed),
       "2.100 s: the box recorded green over red of 1.988 s"},
      {candidate,
       "4.700 s: candidate offset 898 ms, 1 left alone, 40 ms unsteady, 0 ms beyond any game's "
       "offsets"},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribeRhythmDecision(c.first), c.second);
}

TEST(TriggerRhythm, EveryReasonHasWordsOfItsOwn) {
  std::vector<std::string> lines;
  for (int reason = 1; reason <= static_cast<int>(RhythmReason::TooOld); ++reason) {
    const std::string line = DescribeRhythmDecision(Decision(
        RhythmDecisionKind::Recorded, static_cast<RhythmReason>(reason), 0, 0, 0, kGreenOverRed));
    EXPECT_NE(line.back(), ' ') << line;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 0) << line;
    lines.push_back(line);
  }
}

// A rhythm keeping its decisions, with one firing waiting: seen by the capture at 1000 ms, the
// one before at 976 ms.
void StartWithAFiring(TriggerRhythm& rhythm, std::vector<RhythmDecision>& decisions) {
  StartTriggerRhythm(rhythm, 24);
  rhythm.decisions = &decisions;
  std::vector<ColorPair> records;
  RhythmTick tick;
  tick.at = 976;
  StepTriggerRhythm(rhythm, tick, records);
  tick.at = 1000;
  tick.fired = true;
  StepTriggerRhythm(rhythm, tick, records);
  decisions.clear();
}

TEST(TriggerRhythm, WhatThePlayerDoesIsInTheDecisions) {
  const std::pair<RhythmEvent, RhythmReason> cases[] = {
      // None: the rhythm is kept.
      {RhythmEvent::ManualCapture, RhythmReason::None},
      {RhythmEvent::Reset, RhythmReason::None},
      {RhythmEvent::SwitchOff, RhythmReason::None},
      {RhythmEvent::SwitchOn, RhythmReason::SwitchedOn},
      {RhythmEvent::RegionChange, RhythmReason::RegionChanged},
      {RhythmEvent::TriggerChange, RhythmReason::TriggerChanged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.first));
    TriggerRhythm rhythm;
    std::vector<RhythmDecision> decisions;
    StartWithAFiring(rhythm, decisions);
    std::vector<ColorPair> records;
    NoteTriggerRhythmEvent(rhythm, c.first, records);
    ASSERT_FALSE(decisions.empty());
    const bool learns = c.second != RhythmReason::None;
    EXPECT_EQ(decisions.front().kind,
              learns ? RhythmDecisionKind::LearningStarted : RhythmDecisionKind::Dropped);
    EXPECT_EQ(decisions.front().reason, learns ? c.second : RhythmReason::Forgotten);
    // The waiting firing is forgotten in every case, dated midway between its captures.
    EXPECT_EQ(decisions.back().reason, RhythmReason::Forgotten);
    EXPECT_EQ(decisions.back().eventAt, 988);
  }
}

}  // namespace
