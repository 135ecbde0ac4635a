#include "capture/trigger_watch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "support/letter_cells.h"
#include "support/test_support.h"
#include "support/tick_clocks.h"

namespace {

// The entry rows of a field six cells wide, two high, 20 x 16 pixels a cell, with a rectangle
// over them; the copy holds its band. A picture is written row by row, one letter a cell: r g b
// y p a coloured ball, n a grey (opponent's) cell, d a dull one, '.' the field's dark ground.
const int32_t kCellW = 20, kCellH = 16, kColumns = 6, kRows = 2;
const Region kTrigger = {300, 200, kCellW* kColumns, kCellH* kRows};
const TriggerCopy kCopy = TriggerCopySize(kTrigger);
const int32_t kBandTop = TriggerBand(kTrigger).y - kTrigger.y;

// The band of a picture of the rectangle, as the copy holds it.
template <typename Pixel>
void CopyBand(ImageBuffer& buffer, Pixel pixel) {
  for (int32_t y = 0; y < kCopy.height; ++y)
    for (int32_t x = 0; x < kCopy.width; ++x)
      SurfaceSetPixel(buffer.dc, x, y, pixel(x, kBandTop + y));
}
// The field's ground: dark as most games draw it, black, a dark textured brown whose brightest
// specks (about one pixel in seven) are bright and saturated enough to have a hue, or a deep blue
// whose every pixel has one.
enum class Ground { Dark, Black, Brown, Blue };
const ColorValue kGround = MakeColor(20, 18, 30);

ColorValue GroundPixel(Ground ground, int32_t x, int32_t y) {
  const uint32_t t = GameTexture(x, y) % 100;
  switch (ground) {
    case Ground::Dark:
      return kGround;
    case Ground::Black:
      return MakeColor(0, 0, 0);
    case Ground::Brown:
      return t < 15 ? MakeColor(84, 52, 28) : MakeColor(50 + t % 12, 32 + t % 8, 20);
    case Ground::Blue:
      return MakeColor(16 + t % 10, 24 + t % 12, 110 + t % 20);
  }
  return kGround;
}

ColorValue CellColor(char c) { return GameCellColor(c, kGround); }

// Shaded balls over the ground, a few pixels of a sparkle on it when sparkle is set.
ColorValue FieldPixel(const std::string& cells, int32_t x, int32_t y, int32_t dy, bool sparkle,
                      Ground ground = Ground::Dark) {
  if (sparkle && (x * 31 + y * 17) % 97 == 0) return MakeColor(255, 255, 240);
  const int32_t shifted = y - dy;
  if (shifted < 0) return GroundPixel(ground, x, y);
  const int32_t column = x / kCellW, row = shifted / kCellH;
  if (row >= kRows) return GroundPixel(ground, x, y);
  const char c = cells[static_cast<size_t>(row * kColumns + column)];
  if (c == '.') return GroundPixel(ground, x, y);
  const double cx = x % kCellW + 0.5 - kCellW / 2.0, cy = shifted % kCellH + 0.5 - kCellH / 2.0;
  const double d = std::sqrt(cx * cx / (kCellW * kCellW / 4.0) + cy * cy / (kCellH * kCellH / 4.0));
  if (d > 0.95) return GroundPixel(ground, x, y);
  const ColorValue base = CellColor(c);
  const double f = 1 - 0.4 * d * d;
  return MakeColor(static_cast<uint32_t>(RedOf(base) * f), static_cast<uint32_t>(GreenOf(base) * f),
                   static_cast<uint32_t>(BlueOf(base) * f));
}

struct Shot {
  std::string cells;  // two rows of six
  int32_t dy;         // pixels the picture has moved down (a falling pair between rows)
  int32_t ticks;
  bool sparkle;
};

Shot Show(const std::string& cells, int32_t ticks, int32_t dy = 0, bool sparkle = false) {
  return {cells, dy, ticks, sparkle};
}

// A pair falling from the top row out of the rectangle, kCellH / 4 pixels a frame.
std::vector<Shot> FallOut(const std::string& column) {
  std::vector<Shot> shots;
  for (int32_t dy = 4; dy <= kRows * kCellH; dy += 4) shots.push_back(Show(column, 1, dy));
  return shots;
}

// A game's frames last 24 ms each: a shot of n ticks shows for n * 24 ms of the game's time.
const int32_t kFrameMs = 24;

// A firing: when the capture was made, and the shot it saw.
struct Firing {
  int64_t at;
  size_t shot;
};

// Feeds the pictures as captures made gapsMs apart (cycled, the first at 0) see them: each capture
// shows the shot on screen at its time, a shot of n ticks lasting n * 24 ms of the game's time.
std::vector<Firing> Play(const std::vector<Shot>& shots, int32_t settleMs,
                         const std::vector<int32_t>& gapsMs, Ground ground = Ground::Dark) {
  ImageBuffer& buffer = KeptImageBuffer(kTriggerBufferWidth, kTriggerBufferHeight);
  TriggerWatch watch;
  StartTriggerWatch(watch, settleMs);
  std::vector<Firing> fired;
  size_t at = 0, shown = shots.size(), tick = 0;
  int64_t end = 0;  // of the shots before at, in the game's time
  for (int64_t nowMs = 0;; nowMs += gapsMs[tick++ % gapsMs.size()]) {
    while (at < shots.size() && end + shots[at].ticks * kFrameMs <= nowMs)
      end += shots[at++].ticks * kFrameMs;
    if (at == shots.size()) return fired;
    if (at != shown) {
      const Shot& shot = shots[at];
      CopyBand(buffer, [&shot, ground](int32_t x, int32_t y) {
        return FieldPixel(shot.cells, x, y, shot.dy, shot.sparkle, ground);
      });
      shown = at;
    }
    if (StepTriggerWatch(watch, buffer, kCopy, nowMs)) fired.push_back({nowMs, at});
  }
}

// Feeds the pictures tick by tick, a tick every 24 ms; the ticks at which the watch fired.
std::vector<int32_t> Firings(const std::vector<Shot>& shots, int32_t settleMs = 120,
                             Ground ground = Ground::Dark) {
  std::vector<int32_t> ticks;
  for (const Firing& f : Play(shots, settleMs, {kFrameMs}, ground))
    ticks.push_back(static_cast<int32_t>(f.at / kFrameMs));
  return ticks;
}

// As Firings, over a ground that may have a hue everywhere: cells could stand on such a ground
// as the rectangle is placed, so it is known only once it has rested for kGroundRestMs. The
// game's pictures come after that, and the ticks are counted from their start.
std::vector<int32_t> FiringsOnRestedGround(const std::vector<Shot>& shots, Ground ground) {
  if (ground != Ground::Blue) return Firings(shots, 120, ground);
  const int32_t rest = kGroundRestMs / kFrameMs + 2;
  std::vector<Shot> rested = {Show("............", rest)};
  rested.insert(rested.end(), shots.begin(), shots.end());
  std::vector<int32_t> ticks = Firings(rested, 120, ground);
  for (int32_t& t : ticks) t -= rest;
  return ticks;
}

// The same pair sliding in from above, steps pixels a frame, until it stands in the rectangle.
std::vector<Shot> SlideIn(const std::string& column, int32_t step) {
  std::vector<Shot> shots;
  for (int32_t dy = step - kRows * kCellH; dy < 0; dy += step) shots.push_back(Show(column, 1, dy));
  return shots;
}

std::vector<Shot> Join(std::initializer_list<std::vector<Shot>> parts) {
  std::vector<Shot> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

const std::string kNone = "............";

struct EntryCase {
  const char* name;
  std::vector<Shot> shots;
  std::vector<int32_t> fired;
};

// Pairs entering, moving, falling through and stacking up, and what fires no entry.
std::vector<EntryCase> EntryCases() {
  return {
      {"a pair enters, falls out, the next enters",
       Join({{Show(kNone, 10), Show("..r.....g...", 10)},
             FallOut("..r.....g..."),
             {Show(kNone, 10), Show("..b.....b...", 10)}}),
       {10, 38}},
      // The band never empties while the pair passes, however it is shifted.
      {"slides in from above and falls through, two pixels a frame",
       Join({{Show(kNone, 10)},
             SlideIn("..r.....g...", 2),
             FallOut("..r.....g..."),
             {Show(kNone, 10)}}),
       {15}},
      {"its upper cell first, then both",
       Join({{Show(kNone, 10), Show("........y...", 3), Show("..p.....y...", 10)}}),
       {10}},
      {"moved sideways and turned inside it: one firing",
       Join({{Show(kNone, 10), Show("..r.....g...", 5), Show("...r.....g..", 5),
              Show("....r....g..", 5), Show(".........gr.", 5), Show(".........g..", 0),
              Show("....g....r..", 5), Show(".....g....r.", 5), Show(kNone, 10)}}),
       {10}},
      {"grey and dull cells falling through fire nothing",
       Join({{Show(kNone, 10), Show("nn.nn.n.nn.n", 10), Show("..d.....d...", 10),
              Show(kNone, 10)}}),
       {}},
      {"sparkles on the empty ground fire nothing",
       Join({{Show(kNone, 10), Show(kNone, 10, 0, true), Show(kNone, 10)}}),
       {}},
      // The stack has reached the rectangle, the pair landing on it in its lower row: entries
      // into it are no firing until it clears.
      {"a stack that reaches it and stays",
       Join({{Show(kNone, 10), Show("..r.....g...", 5), Show("..r.....g...", 1, 8),
              Show("..r.....g...", 1, 16), Show("......bgrr.b", 30), Show("..p...bgrr.b", 10),
              Show("..pp..bgrr.b", 10), Show("......bgrr.b", 10), Show(kNone, 10),
              Show("..g.....g...", 10)}}),
       {10, 87}},
      {"a blink of one capture while the stack clears is no entry",
       Join({{Show(kNone, 10), Show("..r.....g...", 5), Show(kNone, 1), Show("..r.....g...", 5),
              Show(kNone, 2), Show("..y.....y...", 5)}}),
       {10, 23}},
  };
}

TEST(TriggerWatch, FiresOnceForEachPairThatEnters) {
  for (const EntryCase& c : EntryCases()) EXPECT_EQ(c.fired, Firings(c.shots)) << c.name;
}

// The watch learns the band's resting picture, so a ground of any colour or texture is empty: the
// same pairs fire the same over black and over a dark textured brown, whose specks alone make
// about 14.5 % of the band vivid (against the 0.5 % an empty band shows).
TEST(TriggerWatch, AColouredOrTexturedGroundFiresAsADarkOne) {
  ImageBuffer& buffer = KeptImageBuffer(kTriggerBufferWidth, kTriggerBufferHeight);
  CopyBand(buffer, [](int32_t x, int32_t y) { return GroundPixel(Ground::Brown, x, y); });
  ClassCache classes = {};
  const int32_t brown = VividPermille(buffer, kCopy, kDefaultReferenceHues, classes);
  EXPECT_GE(brown, 125);
  EXPECT_LE(brown, 165);
  for (const Ground ground : {Ground::Black, Ground::Brown, Ground::Blue}) {
    for (const EntryCase& c : EntryCases())
      EXPECT_EQ(c.fired, FiringsOnRestedGround(c.shots, ground))
          << c.name << ", ground " << int(ground);
  }
  // The real game's pair slides in from the top edge, filling the top row in about 0.75 s, then
  // falls on: one firing, at the same capture over every ground.
  std::vector<Shot> entry = {Show(kNone, 10)};
  for (int32_t dy = 1 - kCellH; dy <= 0; ++dy) entry.push_back(Show("..gb........", 2, dy));
  const std::vector<Shot> fall = FallOut("..gb........");
  entry.insert(entry.end(), fall.begin(), fall.end());
  entry.push_back(Show(kNone, 10));
  const std::vector<int32_t> onDark = Firings(entry);
  EXPECT_EQ(1u, onDark.size());
  for (const Ground ground : {Ground::Black, Ground::Brown, Ground::Blue})
    EXPECT_EQ(onDark, FiringsOnRestedGround(entry, ground)) << "sliding in, ground " << int(ground);
  // What the band learns as its ground. Cells there as it was placed: once they have left, the
  // ground shows; a ground with a hue of its own is learned once it has rested for kGroundRestMs.
  // A ground the band has shown again is kept: a stack that comes and stands on it longer than
  // that is no ground, and a pair landing on it no entry.
  const int32_t rested = 10 + kGroundRestMs / kFrameMs + 2;
  const int32_t stood = 30 + kGroundRestMs / kFrameMs + 20;
  const struct {
    const char* name;
    std::vector<Shot> shots;
    std::vector<int32_t> fired;
  } learned[] = {
      {"placed over cells that then left",
       {Show("..r.....g...", 10), Show(kNone, rested - 10), Show("..b.....y...", 10)},
       {rested}},
      {"a stack standing longer than the rest time",
       {Show(kNone, 10), Show("..r.....g...", 10), Show(kNone, 10),
        Show("......bgrr.b", stood - 30), Show("..p...bgrr.b", 10), Show(kNone, 10),
        Show("..g.....g...", 10)},
       {10, 30, stood + 20}},
  };
  for (const Ground ground : {Ground::Dark, Ground::Black, Ground::Brown, Ground::Blue}) {
    EXPECT_EQ(learned[0].fired, Firings(learned[0].shots, 120, ground))
        << learned[0].name << ", ground " << int(ground);
    EXPECT_EQ(learned[1].fired, FiringsOnRestedGround(learned[1].shots, ground))
        << learned[1].name << ", ground " << int(ground);
  }
}

TEST(TriggerWatch, NothingCountsUntilSettleAfterItWasSet) {
  // 120 ms: five captures from the start, during which it may show anything.
  EXPECT_EQ((std::vector<int32_t>{}), Firings({Show(kNone, 2), Show("..r.....g...", 20)}))
      << "entered while the rectangle settled";
  EXPECT_EQ((std::vector<int32_t>{}), Firings({Show("..r.....g...", 20)})) << "there at start";
  EXPECT_EQ((std::vector<int32_t>{5}), Firings({Show(kNone, 5), Show("..r.....g...", 20)}))
      << "the first capture after the settle time";
  EXPECT_EQ((std::vector<int32_t>{30}), Firings({Show(kNone, 30), Show("..r.....g...", 20)}, 700))
      << "a longer SETTLE";
  EXPECT_EQ((std::vector<int32_t>{12}),
            Firings({Show("..r.....g...", 10), Show(kNone, 2), Show("..r.....g...", 20)}))
      << "there at start, then gone and back";
}

// SETTLE and the entries as the clock tells them, however the timer ticks: with SETTLE at 0.7 s, a
// pair entering 0.8 s after the rectangle was set counts, one entering at 0.4 s does not (it
// must leave first), and the shot each firing saw is the same.
TEST(TriggerWatch, SettleIsTimedByTheClockNotByTicks) {
  const std::vector<Shot> pair = {Show("..r.....g...", 20), Show(kNone, 40),
                                  Show("..b.....b...", 20), Show(kNone, 10)};
  const struct {
    const char* name;
    int32_t noneTicks;  // of 24 ms before the first pair enters
    std::vector<size_t> shots;
  } cases[] = {
      {"entered 0.8 s after it was set", 34, {1, 3}},
      {"entered 0.4 s after it was set", 17, {3}},
  };
  for (const auto& c : cases) {
    std::vector<Shot> shots = {Show(kNone, c.noneTicks)};
    shots.insert(shots.end(), pair.begin(), pair.end());
    for (const int32_t interval : {16, 24, 50}) {
      for (const TickClock& clock : TickClocks(interval)) {
        std::vector<size_t> fired;
        for (const Firing& f : Play(shots, 700, clock.gapsMs)) fired.push_back(f.shot);
        EXPECT_EQ(c.shots, fired) << c.name << ", " << clock.name;
      }
    }
  }
}

TEST(TriggerWatch, ShareOfVividPixels) {
  static ImageBuffer buffer;
  CreateImageBuffer(buffer, kTriggerBufferWidth, kTriggerBufferHeight, DesktopWindow());
  const struct {
    const char* cells;
    int32_t least, most;  // permille
  } cases[] = {
      {"............", 0, 0}, {"..r.........", 55, 70}, {"..r.....g...", 110, 140},
      {"nnnnnnnnnnnn", 0, 0}, {"dddddddddddd", 0, 0},   {"rgbyprgbyprg", 660, 840},
  };
  ClassCache classes = {};
  for (const auto& c : cases) {
    CopyBand(buffer, [&c](int32_t x, int32_t y) { return FieldPixel(c.cells, x, y, 0, false); });
    const int32_t share = VividPermille(buffer, kCopy, kDefaultReferenceHues, classes);
    EXPECT_GE(share, c.least) << c.cells;
    EXPECT_LE(share, c.most) << c.cells;
  }
}

TEST(TriggerWatch, TheBandIsTheMiddleHalfOfTheRowsCopiedOneToOneWhereItFits) {
  const struct {
    Region trigger;
    Region band;
    TriggerCopy copy;
  } cases[] = {
      {{0, 0, 0, 30}, {0, 0, 0, 0}, {0, 0}},
      {{0, 0, 192, -1}, {0, 0, 0, 0}, {0, 0}},
      {{5, 5, 192, 64}, {5, 21, 192, 32}, {192, 32}},
      {{5, 5, 60, 21}, {5, 10, 60, 11}, {60, 11}},
      {{-40, 7, 1, 1}, {-40, 7, 1, 1}, {1, 1}},
      {{5, 5, 30, 3}, {5, 5, 30, 3}, {30, 3}},
      {{5, 5, 4000, 10}, {5, 7, 4000, 6}, {kTriggerBufferWidth, 6}},
      {{5, 5, 600, 400}, {5, 105, 600, 200}, {kTriggerBufferWidth, kTriggerBufferHeight}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.trigger.w) + " x " + std::to_string(c.trigger.h));
    const Region band = TriggerBand(c.trigger);
    if (c.band.w > 0) {
      EXPECT_EQ(c.band.x, band.x);
      EXPECT_EQ(c.band.y, band.y);
    }
    EXPECT_EQ(c.band.w, band.w);
    EXPECT_EQ(c.band.h, band.h);
    const TriggerCopy copy = TriggerCopySize(c.trigger);
    EXPECT_EQ(c.copy.width, copy.width);
    EXPECT_EQ(c.copy.height, copy.height);
  }
}

}  // namespace
