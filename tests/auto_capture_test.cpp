#include "capture/auto_capture.h"
#include "capture/frame_change.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "capture/image_buffer.h"
#include "capture/pair_recognition.h"
#include "platform/surface.h"
#include "support/letter_cells.h"
#include "support/test_support.h"
#include "support/tick_clocks.h"

namespace {

// Timing as the defaults give it: 24 ms ticks, 120 ms settle time (5 ticks), interruptions up
// to 1.5 s (63 ticks) count as a transition.
const int32_t kInterval = 24;
const int32_t kSettle = 120;

// Pairs are written upper then lower, one letter per colour: "rg" is red over green.
ColorValue CellColor(char letter) { return GameCellColor(letter, 0); }

char Letter(ColorId id) { return "?rgbyp"[id >= 1 && id <= 5 ? id : 0]; }

std::string Code(const ColorPair& pair) {
  return std::string(1, Letter(pair.upper)) + Letter(pair.lower);
}

enum class Look {
  Empty,   // the box between pairs: dark background
  Pair,    // pair over the background, moved up by offset with next coming in from below
  Grey,    // a grey picture
  White,   // a white picture
  Mixed,   // stripes of every colour
  Pause,   // a pause screen: dark with white lettering
  Window,  // another window over the box: light grey with a blue title bar
  Noise,   // a picture that never holds still
  Dim,     // the pair at a fifth of its brightness, as behind a dimmed overlay
};

// Flat and round cells, or cells as a real game draws them (support/letter_cells.h).
enum class Style { Flat, Round, Game };

struct Frame {
  Look look;
  std::string pair;  // two letters
  std::string next;  // the pair sliding in, for offsets above 0
  int32_t offset;    // pixels the box has slid up, 0..99
  int32_t variant;   // blink spot lit, noise seed
  Style style;
  // What games do to a pair in place: the whole box at a share of its brightness (a dim, a
  // pulse, a fade), moved by a few pixels (a shake), glittering in a few pixels (a sparkle).
  int32_t brightness = 100;  // percent
  int32_t dx = 0;            // pixels right
  int32_t dy = 0;            // pixels down
  int32_t sparkle = 0;       // seed of the glittering pixels, 0 none
};

bool operator==(const Frame& a, const Frame& b) {
  return a.look == b.look && a.pair == b.pair && a.next == b.next && a.offset == b.offset &&
         a.variant == b.variant && a.style == b.style && a.brightness == b.brightness &&
         a.dx == b.dx && a.dy == b.dy && a.sparkle == b.sparkle;
}

const ColorValue kBackground = MakeColor(16, 16, 24);

ColorValue Scaled(ColorValue c, double f) {
  auto channel = [f](uint32_t v) {
    const long scaled = std::lround(v * f);
    return static_cast<uint32_t>(scaled > 255 ? 255 : scaled);
  };
  return MakeColor(channel(RedOf(c)), channel(GreenOf(c)), channel(BlueOf(c)));
}

ColorValue Mixed(ColorValue a, ColorValue b, double share) {
  auto channel = [share](uint32_t u, uint32_t v) {
    return static_cast<uint32_t>(std::lround(u * (1 - share) + v * share));
  };
  return MakeColor(channel(RedOf(a), RedOf(b)), channel(GreenOf(a), GreenOf(b)),
                   channel(BlueOf(a), BlueOf(b)));
}

// One cell of a 50 x 50 slot: flat fills the slot but for a two-pixel dark rim (the game's grid
// line, so equal neighbours still show where one ends); round is a shaded ball with a highlight.
ColorValue CellPixel(char letter, Style style, int32_t x, int32_t y) {
  if (style == Style::Game) return GameCellPixel(letter, x, y, 50);
  const ColorValue base = CellColor(letter);
  if (style == Style::Flat) return x < 2 || x >= 48 || y < 2 || y >= 48 ? kBackground : base;
  const double dx = x + 0.5 - 25, dy = y + 0.5 - 25;
  const double d = std::sqrt(dx * dx + dy * dy) / 23;
  if (d > 1) return kBackground;
  const double hx = x + 0.5 - 18, hy = y + 0.5 - 17;
  if (hx * hx + hy * hy < 25) return Mixed(base, MakeColor(255, 255, 255), 0.7);
  return Scaled(base, 1 - 0.45 * d * d);
}

ColorValue PixelOf(const Frame& f, int32_t x, int32_t y) {
  switch (f.look) {
    case Look::Empty:
      return kBackground;
    case Look::Grey:
      return MakeColor(128, 128, 128);
    case Look::White:
      return MakeColor(250, 250, 250);
    case Look::Mixed:
      return CellColor("rgbyp"[(x / 5 + y / 5) % 5]);
    case Look::Pause:
      return (y % 12 < 3 && x > 8 && x < 42 && y > 30 && y < 70) ? MakeColor(255, 255, 255)
                                                                 : MakeColor(30, 30, 30);
    case Look::Window:
      return y < 8 ? MakeColor(0, 60, 200) : MakeColor(236, 236, 236);
    case Look::Noise: {
      uint32_t v = static_cast<uint32_t>(x * 7919 + y * 104729 + f.variant * 15485863);
      v ^= v >> 13;
      v *= 0x5bd1e995u;
      v ^= v >> 15;
      return v & 0xFFFFFF;
    }
    case Look::Pair:
    case Look::Dim: {
      if (f.sparkle != 0) {
        uint32_t v = static_cast<uint32_t>(x * 7919 + y * 104729 + f.sparkle * 15485863);
        v ^= v >> 13;
        v *= 0x5bd1e995u;
        v ^= v >> 15;
        if (v % 64 == 0) return MakeColor(255, 255, 240);
      }
      x -= f.dx;
      y -= f.dy;
      if (x < 0 || x >= 50 || y < 0) return Scaled(kBackground, f.brightness / 100.0);
      // Four slots down the strip: the pair, then the next pair, slid up by offset.
      const int32_t strip = y + f.offset;
      const int32_t slot = strip / 50;
      const std::string cells = f.pair + (f.next.empty() ? std::string("  ") : f.next);
      const char letter = slot < 4 ? cells[static_cast<size_t>(slot)] : ' ';
      ColorValue c = letter == ' ' ? kBackground : CellPixel(letter, f.style, x, strip % 50);
      if (f.look == Look::Dim) c = Scaled(c, 0.2);
      c = Scaled(c, f.brightness / 100.0);
      // A blinking cell: a small spot of the upper cell lights up.
      if (f.variant == 1 && x >= 30 && x < 34 && y >= 12 && y < 16) c = MakeColor(255, 255, 255);
      return c;
    }
  }
  return 0;
}

void Draw(ImageBuffer& buffer, const Frame& f) {
  for (int32_t y = 0; y < buffer.height; ++y)
    for (int32_t x = 0; x < buffer.width; ++x) SurfaceSetPixel(buffer.dc, x, y, PixelOf(f, x, y));
}

// What happens before a tick's capture: a player's action, as the window handles it.
// Region: the selector has moved the watched rectangle (the window drained a region message).
// Trigger: the trigger rectangle was set or moved. Fire: it fires at the first of the ticks.
enum class Action { None, SwitchOn, SwitchOff, Undo, Manual, Reset, Region, Trigger, Fire };

struct Step {
  Frame frame;
  int32_t ticks;
  Action action;  // before the first of the ticks
};

Frame Shown(const std::string& pair, Style style = Style::Round) {
  return {Look::Pair, pair, "", 0, 0, style};
}
Frame Plain(Look look, int32_t variant = 0) { return {look, "", "", 0, variant, Style::Round}; }

Step Hold(const Frame& frame, int32_t ticks, Action action = Action::None) {
  return {frame, ticks, action};
}
Step Do(Action action, const Frame& frame, int32_t ticks) { return {frame, ticks, action}; }

Frame With(Frame f, int32_t brightness, int32_t dx = 0, int32_t dy = 0, int32_t sparkle = 0) {
  f.brightness = brightness;
  f.dx = dx;
  f.dy = dy;
  f.sparkle = sparkle;
  return f;
}

// A pair glittering in new pixels on every tick.
std::vector<Step> Sparkling(const Frame& frame, int32_t ticks) {
  std::vector<Step> steps;
  for (int32_t t = 0; t < ticks; ++t)
    steps.push_back(Hold(With(frame, frame.brightness, frame.dx, frame.dy, t + 1), 1));
  return steps;
}

// The box's brightness from one share to another in steps of step percent, each held hold
// ticks: a dim, a brightening, a fade.
std::vector<Step> Fade(const Frame& frame, int32_t from, int32_t to, int32_t step, int32_t hold) {
  std::vector<Step> steps;
  const int32_t sign = to >= from ? 1 : -1;
  for (int32_t b = from; sign * (to - b) >= 0; b += sign * step)
    steps.push_back(Hold(With(frame, b), hold));
  return steps;
}

// A pulse: the brightness down by a fifth and up again, times over.
std::vector<Step> Pulse(const Frame& frame, int32_t times) {
  std::vector<Step> steps;
  for (int32_t i = 0; i < times; ++i) {
    for (int32_t b : {95, 90, 85, 80, 85, 90, 95, 100}) steps.push_back(Hold(With(frame, b), 1));
  }
  return steps;
}

// The box slides up from one pair to the next in frames steps, each held for hold ticks, and
// the next pair then shows. A game animating slower than the ticks shows a frame for several.
std::vector<Step> Slide(const std::string& from, const std::string& to, int32_t frames,
                        int32_t hold, Style style = Style::Round) {
  std::vector<Step> steps;
  for (int32_t i = 1; i < frames; ++i)
    steps.push_back(Hold({Look::Pair, from, to, 100 * i / frames, 0, style}, hold));
  return steps;
}

struct Sequence {
  std::vector<Step> steps;
  Sequence& Then(const Step& step) {
    steps.push_back(step);
    return *this;
  }
  Sequence& Then(const std::vector<Step>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return *this;
  }
};

struct Outcome {
  std::vector<std::string> list;  // the pair list as the window would hold it
  std::vector<std::string> recordedByAuto;
};

// What the player's action does before a capture, as the window handles it; what it records goes
// to out.
void Act(Action action, AutoCapture& state, const ImageBuffer& capture, ClassCache& classes,
         Outcome& out) {
  std::vector<ColorPair> records;
  switch (action) {
    case Action::None:
    case Action::Fire:
      break;
    case Action::SwitchOn:
      SwitchAutoCapture(state, true, records);
      break;
    case Action::SwitchOff:
      SwitchAutoCapture(state, false, records);
      break;
    case Action::Undo:
      if (!out.list.empty()) out.list.pop_back();
      break;
    case Action::Manual:
      NoteManualCapture(state, records);
      break;
    case Action::Reset:
      out.list.clear();
      NoteListReset(state);
      break;
    case Action::Region:
      NoteRegionChange(state, records);
      break;
    case Action::Trigger:
      NoteTriggerChange(state, records);
      break;
  }
  for (const ColorPair& pair : records) {
    out.list.push_back(Code(pair));
    out.recordedByAuto.push_back(Code(pair));
  }
  if (action == Action::Manual)
    out.list.push_back(
        Code(RecognizePair(capture, kDefaultReferenceHues, classes, nullptr, nullptr)));
}

// How the captures of a timer set to interval come: gapsMs apart (cycled, the first at 0), over a
// game whose frames last frameMs (a step of n ticks shows for n frames).
struct Timing {
  std::vector<int32_t> gapsMs = {kInterval};
  int32_t interval = kInterval;
  int32_t frameMs = kInterval;
  int32_t settleMs = kSettle;
};

// Feeds the sequence as the window does, capture, step, record when told to. Each capture shows
// the step on screen at its time; the actions of the steps begun by then come first, and a
// firing fires at that capture. On time, one capture a step.
Outcome Play(const std::vector<Step>& steps, bool startOn, const Timing& timing = Timing()) {
  const std::vector<int32_t>& gapsMs = timing.gapsMs;
  const int32_t frameMs = timing.frameMs;
  ImageBuffer& capture = KeptImageBuffer(kViewWidth, kViewHeight);
  AutoCapture state;
  StartAutoCapture(state, startOn, timing.interval, timing.settleMs);
  ClassCache classes = {};
  FrameChange frames;
  Outcome out;
  size_t at = 0, begun = 0, shown = steps.size(), tick = 0;
  int64_t start = 0;  // of the step at, in the game's time
  for (int64_t nowMs = 0;; nowMs += gapsMs[tick++ % gapsMs.size()]) {
    while (at < steps.size() && start + steps[at].ticks * frameMs <= nowMs)
      start += steps[at++].ticks * frameMs;
    if (at == steps.size()) return out;
    if (at != shown && !(shown < steps.size() && steps[at].frame == steps[shown].frame))
      Draw(capture, steps[at].frame);
    shown = at;
    bool fired = false;
    for (; begun <= at; ++begun) {
      Act(steps[begun].action, state, capture, classes, out);
      fired = fired || steps[begun].action == Action::Fire;
    }
    std::vector<ColorPair> records;
    StepAutoCapture(state, capture, NoteFrame(frames, capture), kDefaultReferenceHues, classes,
                    nowMs, fired, records);
    for (const ColorPair& pair : records) {
      out.list.push_back(Code(pair));
      out.recordedByAuto.push_back(Code(pair));
    }
  }
}

struct Case {
  const char* name;
  bool startOn;
  Sequence sequence;
  std::vector<std::string> expected;  // the list at the end
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, Play(c.sequence.steps, c.startOn).list);
  }
}

const Frame kEmpty = Plain(Look::Empty);

TEST(AutoCapture, SlidesAtSeveralSpeedsRecordEachPairOnce) {
  RunCases({
      {"fast slides, one tick a frame",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("rg"), 20))
           .Then(Slide("rg", "by", 3, 1))
           .Then(Hold(Shown("by"), 20))
           .Then(Slide("by", "pr", 3, 1))
           .Then(Hold(Shown("pr"), 20)),
       {"rg", "by", "pr"}},
      {"slow slides, two and three ticks a frame",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("gb"), 20))
           .Then(Slide("gb", "yr", 6, 2))
           .Then(Hold(Shown("yr"), 20))
           .Then(Slide("yr", "pp", 12, 3))
           .Then(Hold(Shown("pp"), 20)),
       {"gb", "yr", "pp"}},
      {"flat cells",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("ry", Style::Flat), 20))
           .Then(Slide("ry", "bg", 5, 1, Style::Flat))
           .Then(Hold(Shown("bg", Style::Flat), 20)),
       {"ry", "bg"}},
      // Halfway, the upper half shows the old lower cell and the lower half the new upper one:
      // a pair in each half, for as long as a slow game holds that frame.
      {"the halfway frame of a slide is no pair",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("rg", Style::Flat), 20))
           .Then(Slide("rg", "by", 2, 4, Style::Flat))
           .Then(Hold(Shown("by", Style::Flat), 20)),
       {"rg", "by"}},
      {"a pair that never settles records nothing",
       true,
       Sequence().Then(Hold(kEmpty, 10)).Then(Slide("rg", "by", 40, 1)).Then(Hold(kEmpty, 20)),
       {}},
      {"a pair shown shorter than the settle time records nothing",
       true,
       Sequence().Then(Hold(kEmpty, 10)).Then(Hold(Shown("rg"), 4)).Then(Hold(kEmpty, 20)),
       {}},
  });
}

TEST(AutoCapture, EqualConsecutivePairsAfterARealTransition) {
  RunCases({
      {"after slides",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("rg"), 20))
           .Then(Slide("rg", "rg", 4, 1))
           .Then(Hold(Shown("rg"), 20))
           .Then(Slide("rg", "rg", 8, 2))
           .Then(Hold(Shown("rg"), 20)),
       {"rg", "rg", "rg"}},
      {"after slides of flat cells",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("bb", Style::Flat), 20))
           .Then(Slide("bb", "bb", 4, 1, Style::Flat))
           .Then(Hold(Shown("bb", Style::Flat), 20)),
       {"bb", "bb"}},
      {"after an empty box of two ticks, of half a second and of a second",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("yp"), 20))
           .Then(Hold(kEmpty, 2))
           .Then(Hold(Shown("yp"), 20))
           .Then(Hold(kEmpty, 21))
           .Then(Hold(Shown("yp"), 20))
           .Then(Hold(kEmpty, 42))
           .Then(Hold(Shown("yp"), 20)),
       {"yp", "yp", "yp", "yp"}},
  });
}

TEST(AutoCapture, InterruptionsGlitchesAndBlinksAreNoNewPair) {
  const Frame blinkOn = {Look::Pair, "gy", "", 0, 1, Style::Round};
  const Frame glitch = Plain(Look::Noise, 3);
  RunCases({
      {"another window over the box for three seconds",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("gy"), 20))
           .Then(Hold(Plain(Look::Window), 125))
           .Then(Hold(Shown("gy"), 20)),
       {"gy"}},
      {"a pause screen for three seconds, then the same pair and a new one",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("gy"), 20))
           .Then(Hold(Plain(Look::Pause), 125))
           .Then(Hold(Shown("gy"), 20))
           .Then(Slide("gy", "rb", 4, 1))
           .Then(Hold(Shown("rb"), 20)),
       {"gy", "rb"}},
      {"an empty box for two seconds",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("gy"), 20))
           .Then(Hold(kEmpty, 84))
           .Then(Hold(Shown("gy"), 20)),
       {"gy"}},
      {"a different pair after an interruption is new",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("gy"), 20))
           .Then(Hold(Plain(Look::Window), 125))
           .Then(Hold(Shown("pb"), 20)),
       {"gy", "pb"}},
      {"a glitch of one frame, settled and while settling",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("gy"), 20))
           .Then(Hold(glitch, 1))
           .Then(Hold(Shown("gy"), 20))
           .Then(Slide("gy", "bb", 3, 1))
           .Then(Hold(Shown("bb"), 2))
           .Then(Hold(glitch, 1))
           .Then(Hold(Shown("bb"), 20)),
       {"gy", "bb"}},
      {"a cell that blinks quickly and slowly",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("gy"), 20))
           .Then(Hold(blinkOn, 2))
           .Then(Hold(Shown("gy"), 2))
           .Then(Hold(blinkOn, 2))
           .Then(Hold(Shown("gy"), 2))
           .Then(Hold(blinkOn, 10))
           .Then(Hold(Shown("gy"), 10))
           .Then(Hold(blinkOn, 10))
           .Then(Hold(Shown("gy"), 20)),
       {"gy"}},
  });
}

TEST(AutoCapture, OnlyClearPairsAreRecorded) {
  RunCases({
      {"black, white, grey, mixed, noise and a dimmed pair",
       true,
       Sequence()
           .Then(Hold(kEmpty, 20))
           .Then(Hold(Plain(Look::White), 20))
           .Then(Hold(Plain(Look::Grey), 20))
           .Then(Hold(Plain(Look::Mixed), 20))
           .Then(Hold(Plain(Look::Noise, 1), 20))
           .Then(Hold({Look::Dim, "rg", "", 0, 0, Style::Round}, 20))
           .Then(Hold(Plain(Look::Pause), 20))
           .Then(Hold(Plain(Look::Window), 20)),
       {}},
      {"a pair half out of the box",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold({Look::Pair, "rg", "", 25, 0, Style::Round}, 20)),
       {}},
  });
}

TEST(AutoCapture, StartAndSwitching) {
  RunCases({
      {"off at start records nothing",
       false,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("rg"), 20))
           .Then(Slide("rg", "by", 3, 1))
           .Then(Hold(Shown("by"), 20)),
       {}},
      // The list is empty at start: a player who starts Glimmerdeck after the game keeps the
      // pair the game already shows.
      {"on at start over a pair: it is recorded once stable",
       true,
       Sequence()
           .Then(Hold(Shown("rg"), 20))
           .Then(Slide("rg", "by", 3, 1))
           .Then(Hold(Shown("by"), 20)),
       {"rg", "by"}},
      {"on at start over a pair that slides to an equal one",
       true,
       Sequence()
           .Then(Hold(Shown("rg"), 20))
           .Then(Slide("rg", "rg", 3, 1))
           .Then(Hold(Shown("rg"), 20)),
       {"rg", "rg"}},
      {"on at start over a pair shown shorter than the settle time, then the next",
       true,
       Sequence()
           .Then(Hold(Shown("rg"), 4))
           .Then(Slide("rg", "by", 3, 1))
           .Then(Hold(Shown("by"), 20)),
       {"by"}},
      {"on at start over a sparkling pair",
       true,
       Sequence()
           .Then(Sparkling(Shown("yb"), 20))
           .Then(Slide("yb", "yb", 4, 1))
           .Then(Sparkling(Shown("yb"), 20)),
       {"yb", "yb"}},
      {"switched on over a pair, then the next",
       false,
       Sequence()
           .Then(Hold(Shown("rg"), 20))
           .Then(Do(Action::SwitchOn, Shown("rg"), 20))
           .Then(Slide("rg", "rg", 3, 1))
           .Then(Hold(Shown("rg"), 20)),
       {"rg"}},
      {"switched on over an empty box",
       false,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Do(Action::SwitchOn, kEmpty, 10))
           .Then(Hold(Shown("pg"), 20)),
       {"pg"}},
      {"switched on while the pair is still settling",
       false,
       Sequence()
           .Then(Hold(Shown("rg"), 20))
           .Then(Slide("rg", "by", 3, 1))
           .Then(Hold(Shown("by"), 2))
           .Then(Do(Action::SwitchOn, Shown("by"), 20))
           .Then(Slide("by", "yy", 3, 1))
           .Then(Hold(Shown("yy"), 20)),
       {"yy"}},
      {"off in the middle misses what came meanwhile, on again takes the shown pair as seen",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("rg"), 20))
           .Then(Do(Action::SwitchOff, Shown("rg"), 5))
           .Then(Slide("rg", "by", 3, 1))
           .Then(Hold(Shown("by"), 20))
           .Then(Do(Action::SwitchOn, Shown("by"), 20))
           .Then(Slide("by", "gg", 3, 1))
           .Then(Hold(Shown("gg"), 20)),
       {"rg", "gg"}},
  });
}

TEST(AutoCapture, UndoAndManualCaptureTakeTheShownPairAsSeen) {
  RunCases({
      {"undo after a record: the pair on display is not recorded again",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("rg"), 20))
           .Then(Slide("rg", "by", 3, 1))
           .Then(Hold(Shown("by"), 20))
           .Then(Do(Action::Undo, Shown("by"), 30))
           .Then(Slide("by", "pp", 3, 1))
           .Then(Hold(Shown("pp"), 20)),
       {"rg", "pp"}},
      // The box had left the seen pair and the new one had not settled: it is still recorded.
      {"undo while the next pair settles: it is recorded once",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("rg"), 20))
           .Then(Slide("rg", "by", 3, 1))
           .Then(Hold(Shown("by"), 2))
           .Then(Do(Action::Undo, Shown("by"), 30)),
       {"by"}},
      {"undo while a frame of the slide is held",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("rg"), 20))
           .Then(Slide("rg", "by", 3, 1))
           .Then(Hold(Shown("by"), 20))
           .Then(Hold({Look::Pair, "by", "by", 50, 0, Style::Round}, 2))
           .Then(Do(Action::Undo, {Look::Pair, "by", "by", 50, 0, Style::Round}, 2))
           .Then(Hold({Look::Pair, "by", "by", 75, 0, Style::Round}, 2))
           .Then(Hold(Shown("by"), 20)),
       {"rg", "by"}},
      {"undo twice over a pair",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("rg"), 20))
           .Then(Slide("rg", "gg", 3, 1))
           .Then(Hold(Shown("gg"), 20))
           .Then(Do(Action::Undo, Shown("gg"), 5))
           .Then(Do(Action::Undo, Shown("gg"), 30)),
       {}},
      {"reset over a pair, then the next",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("rg"), 20))
           .Then(Do(Action::Reset, Shown("rg"), 30))
           .Then(Slide("rg", "rg", 4, 1))
           .Then(Hold(Shown("rg"), 20)),
       {"rg"}},
      {"reset while the next pair settles",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("rg"), 20))
           .Then(Slide("rg", "pb", 3, 1))
           .Then(Do(Action::Reset, Shown("pb"), 30)),
       {"pb"}},
      {"undo over an empty box: the next pair is recorded",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("rg"), 20))
           .Then(Hold(kEmpty, 10))
           .Then(Do(Action::Undo, kEmpty, 10))
           .Then(Hold(Shown("rg"), 20)),
       {"rg"}},
      {"manual capture before the settle time",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("rg"), 20))
           .Then(Slide("rg", "by", 3, 1))
           .Then(Hold(Shown("by"), 2))
           .Then(Do(Action::Manual, Shown("by"), 30))
           .Then(Slide("by", "by", 3, 1))
           .Then(Hold(Shown("by"), 20)),
       {"rg", "by", "by"}},
      {"manual capture after auto-capture took the pair",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("rg"), 20))
           .Then(Do(Action::Manual, Shown("rg"), 30)),
       {"rg", "rg"}},
      {"manual capture with auto-capture off, then on",
       false,
       Sequence()
           .Then(Hold(Shown("rg"), 10))
           .Then(Do(Action::Manual, Shown("rg"), 10))
           .Then(Do(Action::SwitchOn, Shown("rg"), 20))
           .Then(Slide("rg", "yb", 3, 1))
           .Then(Hold(Shown("yb"), 20)),
       {"rg", "yb"}},
  });
}

TEST(AutoCapture, AnAnimatedPairIsOneRecord) {
  const Frame rg = Shown("rg");
  RunCases({
      {"dimmed to half for three seconds, as behind a pause screen",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(rg, 20))
           .Then(Hold(With(rg, 50), 125))
           .Then(Hold(rg, 20)),
       {"rg"}},
      {"dimmed and brightened gradually",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(rg, 20))
           .Then(Fade(rg, 100, 50, 5, 2))
           .Then(Hold(With(rg, 50), 20))
           .Then(Fade(rg, 50, 130, 10, 3))
           .Then(Hold(With(rg, 130), 20))
           .Then(Hold(rg, 20)),
       {"rg"}},
      {"a pulse by a fifth, over and over",
       true,
       Sequence().Then(Hold(kEmpty, 10)).Then(Hold(rg, 20)).Then(Pulse(rg, 12)).Then(Hold(rg, 20)),
       {"rg"}},
      {"sparkles on every tick",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(rg, 20))
           .Then(Sparkling(rg, 80))
           .Then(Hold(rg, 20)),
       {"rg"}},
      {"a shake of three pixels down, up, sideways and back",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(rg, 20))
           .Then(Hold(With(rg, 100, 0, 3), 2))
           .Then(Hold(With(rg, 100, 0, -3), 2))
           .Then(Hold(With(rg, 100, 3, 0), 2))
           .Then(Hold(With(rg, 100, -3, 2), 2))
           .Then(Hold(With(rg, 100, 0, 3), 2))
           .Then(Hold(rg, 20)),
       {"rg"}},
      {"a nudge of three pixels that stays, then the next pair",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(rg, 20))
           .Then(Hold(With(rg, 100, 0, 3), 40))
           .Then(Hold(With(rg, 100, 0, 6), 40))
           .Then(Slide("rg", "yb", 4, 1))
           .Then(Hold(Shown("yb"), 20)),
       {"rg", "yb"}},
      {"a blinking eye, quickly and slowly, while the box pulses",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(rg, 20))
           .Then(Hold({Look::Pair, "rg", "", 0, 1, Style::Round, 90}, 2))
           .Then(Hold(With(rg, 85), 2))
           .Then(Hold({Look::Pair, "rg", "", 0, 1, Style::Round, 80}, 10))
           .Then(Hold(rg, 20)),
       {"rg"}},
      {"a fade-in over a second, over an empty box",
       true,
       Sequence().Then(Hold(kEmpty, 10)).Then(Fade(rg, 10, 100, 10, 4)).Then(Hold(rg, 20)),
       {"rg"}},
      {"a fade-in of equal colours after the pair: the empty box between is the transition",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(rg, 20))
           .Then(Hold(kEmpty, 8))
           .Then(Fade(rg, 10, 100, 10, 4))
           .Then(Hold(rg, 20)),
       {"rg", "rg"}},
  });
}

TEST(AutoCapture, StableMeansStableColours) {
  RunCases({
      {"a pair sparkling from the moment it arrives",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Sparkling(Shown("gp"), 30))
           .Then(Slide("gp", "rr", 4, 1))
           .Then(Sparkling(Shown("rr"), 30)),
       {"gp", "rr"}},
      {"a pair pulsing from the moment it arrives",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Pulse(Shown("by"), 4))
           .Then(Slide("by", "by", 6, 1))
           .Then(Pulse(Shown("by"), 4)),
       {"by", "by"}},
      // Every frame of a slide of one colour is a clear pair of those colours.
      {"a box of one colour moving slowly as a whole is no pair until it rests",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("bb"), 20))
           .Then(Slide("bb", "bb", 25, 2))
           .Then(Hold(Shown("bb"), 20)),
       {"bb", "bb"}},
  });
}

// A slide of one colour to the same colours: the cells move, the colours never change.
TEST(AutoCapture, OneColourSlidesToTheSameColours) {
  std::vector<Case> cases;
  for (Style style : {Style::Round, Style::Flat}) {
    for (int32_t frames : {3, 4, 6, 8, 12}) {
      for (int32_t hold : {1, 2, 4}) {
        static std::vector<std::string> names;
        names.push_back((style == Style::Round ? "round, " : "flat, ") + std::to_string(frames) +
                        " frames of " + std::to_string(hold) + " ticks");
        cases.push_back({names.back().c_str(),
                         true,
                         Sequence()
                             .Then(Hold(kEmpty, 10))
                             .Then(Hold(Shown("yy", style), 20))
                             .Then(Slide("yy", "yy", frames, hold, style))
                             .Then(Hold(Shown("yy", style), 20))
                             .Then(Slide("yy", "yy", frames, hold, style))
                             .Then(Hold(Shown("yy", style), 20)),
                         {"yy", "yy", "yy"}});
      }
    }
  }
  RunCases(cases);
}

TEST(AutoCapture, GapLimits) {
  RunCases({
      {"an empty box of one tick is a glitch",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("yp"), 20))
           .Then(Hold(kEmpty, 1))
           .Then(Hold(Shown("yp"), 20)),
       {"yp"}},
      {"an empty box of 1.5 s is the longest transition, one tick more an interruption",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("yp"), 20))
           .Then(Hold(kEmpty, 63))
           .Then(Hold(Shown("yp"), 20))
           .Then(Hold(kEmpty, 64))
           .Then(Hold(Shown("yp"), 20)),
       {"yp", "yp"}},
      {"another pair held shorter than the settle time is a gap",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("yp"), 20))
           .Then(Hold(Shown("gr"), 4))
           .Then(Hold(Shown("yp"), 20)),
       {"yp", "yp"}},
      {"a pair dimmed until it is no clear picture, for three seconds",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("yp"), 20))
           .Then(Hold(With(Shown("yp"), 15), 125))
           .Then(Hold(Shown("yp"), 20)),
       {"yp"}},
  });
}

TEST(AutoCapture, ARegionChangeShowsNoNewPair) {
  // The selector sends a rectangle every other tick while the player drags it.
  auto dragged = [](const std::vector<Frame>& frames) {
    std::vector<Step> steps;
    for (const Frame& f : frames) {
      steps.push_back(Do(Action::Region, f, 1));
      steps.push_back(Hold(f, 1));
    }
    return steps;
  };
  const Frame rg = Shown("rg");
  RunCases({
      {"dragged over another pair and an empty box onto a third pair",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(rg, 20))
           .Then(dragged({With(rg, 100, 0, 10),
                          With(rg, 100, 0, 25),
                          kEmpty,
                          Shown("pb"),
                          {Look::Pair, "pb", "gg", 40, 0, Style::Round},
                          Shown("gg")}))
           .Then(Hold(Shown("gg"), 20))
           .Then(Slide("gg", "yr", 4, 1))
           .Then(Hold(Shown("yr"), 20)),
       {"rg", "yr"}},
      {"one rectangle onto a new pair, then the same colours after a slide",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(rg, 20))
           .Then(Do(Action::Region, Shown("bp"), 1))
           .Then(Hold(Shown("bp"), 20))
           .Then(Slide("bp", "bp", 4, 1))
           .Then(Hold(Shown("bp"), 20)),
       {"rg", "bp"}},
      {"onto an empty box: the first pair to appear is new",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(rg, 20))
           .Then(Do(Action::Region, kEmpty, 20))
           .Then(Hold(rg, 20)),
       {"rg", "rg"}},
  });
}

// A game on the tick clock, for the trigger: one step a tick. The box shows the first dealt pair
// after an empty start; at each change k it goes to pair k (swapping in one frame, sliding, or
// emptying first), and pair k-1 enters the field lead ticks after the change (negative: before
// it), which fires the trigger. Changes follow one another by the gaps, cycled.
enum class Motion { Swap, Slide, Empty };

struct Dealt {
  std::vector<Step> ticks;
  std::vector<size_t> changes;  // the tick of each change; 0 for the first pair
};

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  for (size_t i = 0; i + 1 < text.size() + 1; i += 3) words.push_back(text.substr(i, 2));
  return words;
}

void ShowFor(std::vector<Step>& ticks, const Frame& frame, int32_t count) {
  for (int32_t i = 0; i < count; ++i) ticks.push_back(Hold(frame, 1));
}

// An action at a tick of the game; the game's pictures go on around it.
void At(Dealt& game, size_t tick, Action action) {
  while (game.ticks.size() <= tick) game.ticks.push_back(Hold(game.ticks.back().frame, 1));
  EXPECT_EQ(Action::None, game.ticks[tick].action) << "two actions at tick " << tick;
  game.ticks[tick].action = action;
}

Dealt Deal(const std::string& pairs, int32_t lead, Motion motion,
           const std::vector<int32_t>& gaps = {40}, bool fires = true, Style style = Style::Round) {
  const std::vector<std::string> dealt = Words(pairs);
  Dealt game;
  ShowFor(game.ticks, kEmpty, 10);
  ShowFor(game.ticks, Shown(dealt[0], style), 60);
  game.changes.push_back(0);
  std::vector<size_t> entries;
  for (size_t k = 1; k < dealt.size(); ++k) {
    game.changes.push_back(game.ticks.size());
    entries.push_back(static_cast<size_t>(static_cast<int32_t>(game.ticks.size()) + lead));
    std::vector<Step> change;
    if (motion == Motion::Slide) change = Slide(dealt[k - 1], dealt[k], 4, 2, style);
    if (motion == Motion::Empty) ShowFor(change, kEmpty, 12);
    const int32_t gap = gaps[(k - 1) % gaps.size()];
    game.ticks.insert(game.ticks.end(), change.begin(), change.end());
    ShowFor(game.ticks, Shown(dealt[k], style), gap - static_cast<int32_t>(change.size()));
  }
  // Long enough for the last records to come.
  ShowFor(game.ticks, Shown(dealt.back(), style), 200);
  for (size_t tick : entries)
    if (fires) At(game, tick, Action::Fire);
  return game;
}

std::string Listed(const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& pair : list) text += (text.empty() ? "" : " ") + pair;
  return text;
}

// Entries once a second, or a player letting each pair fall for up to a second more.
const std::vector<int32_t> kOnceASecond = {40};
const std::vector<int32_t> kLetFall = {40, 71, 53, 82, 46, 64, 77};

// Equal neighbours two and three in a row, after the pairs that teach the rhythm.
const char kDealt[] = "rg by yp gr pb yr yr br br br gb bp pp pp yg";

TEST(AutoCapture, WithATriggerEachDealtPairIsRecordedOnceByTheGamesRhythm) {
  const struct {
    const char* name;
    int32_t lead;  // ticks of 24 ms from the change to the entry
    Motion motion;
  } timings[] = {
      {"a box that swaps as the pair enters", 0, Motion::Swap},
      {"a box that swaps 0.9 s before the entry", 38, Motion::Swap},
      {"a box that swaps 1.4 s before the entry", 58, Motion::Swap},
      {"a box that swaps 0.3 s after the entry", -12, Motion::Swap},
      {"a box that slides as the pair enters", 0, Motion::Slide},
      {"a box that slides 0.5 s before the entry", 20, Motion::Slide},
      {"a box that empties as the pair enters", 0, Motion::Empty},
  };
  for (const auto& t : timings) {
    for (const auto& gaps : {kOnceASecond, kLetFall}) {
      SCOPED_TRACE(std::string(t.name) + (gaps.size() > 1 ? ", let fall" : ", once a second"));
      EXPECT_EQ(kDealt, Listed(Play(Deal(kDealt, t.lead, t.motion, gaps).ticks, true).list));
    }
  }
  // With no firing the box alone decides: a box that swaps in one frame shows no equal neighbour.
  EXPECT_EQ("rg by yp gr pb yr br gb bp pp yg",
            Listed(Play(Deal(kDealt, 38, Motion::Swap, kLetFall, false).ticks, true).list));
  EXPECT_EQ(kDealt, Listed(Play(Deal(kDealt, 0, Motion::Slide, kLetFall, false).ticks, true).list));
  // Ticks late and uneven, as beside other busy programs, with a stall of 0.4 s now and then: the
  // box swaps as the pair enters, and its record counts from the capture that first showed the
  // new pair, not from the one that judged it SETTLE later (a stall in between would move the
  // offset by the stall).
  const std::vector<int32_t> uneven = {24, 24, 48, 24, 24, 72, 24, 24, 24, 24, 400};
  Timing late;
  late.gapsMs = uneven;
  EXPECT_EQ(kDealt, Listed(Play(Deal(kDealt, 0, Motion::Swap, kLetFall).ticks, true, late).list));
}

// A real game's next pairs: gems, crash gems (a small orb in a ring on grey stone, one cell in
// five) and a diamond now and then (white with faint violet facets), dealt with equal neighbours,
// some of them right after a pair with a special gem. The box swaps in one frame as the pair
// enters (or a little before), and a player lets pairs fall for up to two seconds. Each pair is
// recorded once, as RecognizePair gives it; none holding a special gem is skipped.
TEST(AutoCapture, PairsOfSpecialGemsAreRecordedLikeAnyOther) {
  const char dealt[] = "rg by gy Rb yb yb wg wg gr Gr br bY bY yr yr yw Bg gg";
  ImageBuffer& picture = KeptImageBuffer(kViewWidth, kViewHeight);
  ClassCache classes = {};
  std::vector<std::string> expected;
  for (const std::string& pair : Words(dealt)) {
    Draw(picture, Shown(pair, Style::Game));
    expected.push_back(
        Code(RecognizePair(picture, kDefaultReferenceHues, classes, nullptr, nullptr)));
  }
  for (const int32_t lead : {0, 16}) {
    SCOPED_TRACE(lead);
    const Dealt game = Deal(dealt, lead, Motion::Swap, kLetFall, true, Style::Game);
    EXPECT_EQ(Listed(expected), Listed(Play(game.ticks, true).list));
  }
  // Without a trigger the box alone still records every change to other colours.
  std::vector<std::string> changes;
  for (const std::string& pair : expected)
    if (changes.empty() || pair != changes.back()) changes.push_back(pair);
  const Dealt alone = Deal(dealt, 0, Motion::Swap, kLetFall, false, Style::Game);
  EXPECT_EQ(Listed(changes), Listed(Play(alone.ticks, true).list));
}

TEST(AutoCapture, UntilTheRhythmIsLearnedTheBoxDecidesAlone) {
  // The first pair recorded meets no firing, and an equal neighbour among the first pairs is
  // missed; none is recorded twice, and once the rhythm is known none is missed.
  for (int32_t lead : {0, 38, -12}) {
    SCOPED_TRACE(lead);
    EXPECT_EQ(
        "rg by yp gr pb yr yr br br",
        Listed(Play(Deal("rg by by yp gr pb yr yr br br", lead, Motion::Swap).ticks, true).list));
    EXPECT_EQ("rg rg by", Listed(Play(Deal("rg rg by", lead, Motion::Slide).ticks, true).list));
  }
}

// After the rhythm is known, a pause screen over box and field for about two seconds: the field
// fires as the pause comes, during it, and as it goes, showing its falling pair again.
const char kPausedDealt[] = "rg by yp gr pb yr bp bp gy";
Dealt PausedGame(int32_t lead) {
  Dealt game = Deal(kPausedDealt, lead, Motion::Swap, {40, 40, 40, 40, 40, 200});
  const size_t pause = game.changes[6] + 45;
  for (size_t t = pause; t < pause + 80; ++t) game.ticks[t].frame = Plain(Look::Pause);
  for (size_t t : {pause, pause + 30, pause + 85}) At(game, t, Action::Fire);
  return game;
}

TEST(AutoCapture, APauseScreenOverBoxAndFieldIsNoNewPair) {
  // The equal neighbour dealt after it is still recorded.
  EXPECT_EQ(kPausedDealt, Listed(Play(PausedGame(38).ticks, true).list));
}

TEST(AutoCapture, PlayerActionsWhileRecordsWaitForTheirFirings) {
  // The box swaps 1.4 s before each entry, once a second: at the action, 10 ticks after the last
  // change, the last two pairs the box found still wait for their firings.
  const char dealt[] = "rg by yp gr pb yr bp";
  const struct {
    const char* name;
    Action action;
    const char* expected;
  } cases[] = {
      {"a manual capture comes after them", Action::Manual, "rg by yp gr pb yr bp bp"},
      {"an undo takes the last one recorded", Action::Undo, "rg by yp gr yr bp"},
      {"RESET drops them with the list", Action::Reset, ""},
      {"switching off records them", Action::SwitchOff, "rg by yp gr pb yr bp"},
      {"a region change records them", Action::Region, "rg by yp gr pb yr bp"},
      {"a trigger change records them", Action::Trigger, "rg by yp gr pb yr bp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Dealt game = Deal(dealt, 58, Motion::Swap);
    At(game, game.changes.back() + 10, c.action);
    EXPECT_EQ(c.expected, Listed(Play(game.ticks, true).list));
  }

  // What the rhythm keeps: through RESET an equal neighbour right after is recorded; switching
  // off and on, or moving the trigger, learns it again, and one right after is missed.
  const char longer[] = "rg by yp gr pb yr bp bp gy gy";
  const struct {
    const char* name;
    std::vector<Action> actions;  // before the change to the first bp, 20 ticks apart
    const char* expected;
  } kept[] = {
      {"RESET", {Action::Reset}, "bp bp gy gy"},
      {"undo", {Action::Undo}, "rg by yp gr yr bp bp gy gy"},
      {"off and on", {Action::SwitchOff, Action::SwitchOn}, "rg by yp gr pb yr bp gy"},
      {"trigger moved", {Action::Trigger}, "rg by yp gr pb yr bp gy"},
  };
  for (const auto& c : kept) {
    SCOPED_TRACE(c.name);
    Dealt game = Deal(longer, 38, Motion::Swap, {40, 40, 40, 40, 40, 120});
    size_t tick = game.changes[6] - 50;
    for (Action action : c.actions) At(game, tick += 20, action);
    EXPECT_EQ(c.expected, Listed(Play(game.ticks, true).list));
  }
}

// The same games however the timer ticks, at INTERVAL 16, 24 and 50: on time, on the system
// clock's coarser tick, late and uneven, or with a stall of 0.4 s now and then. Every time is
// read off the clock, so the lists are the ones on time. (A stall over a whole slide to equal
// colours would hide it: none falls there.)
TEST(AutoCapture, TheListsHoldHoweverTheTimerTicks) {
  const Frame yp = Shown("yp");
  std::vector<Case> cases = {
      {"a pair shown 0.3 s is recorded, one shown 0.1 s is not",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("rg"), 4))
           .Then(Hold(kEmpty, 30))
           .Then(Hold(yp, 13))
           .Then(Hold(kEmpty, 30)),
       {"yp"}},
      {"an empty box of 1.2 s between equal pairs is a transition",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(yp, 30))
           .Then(Hold(kEmpty, 50))
           .Then(Hold(yp, 30)),
       {"yp", "yp"}},
      {"a pause of 1.9 s is an interruption",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(yp, 30))
           .Then(Hold(Plain(Look::Pause), 79))
           .Then(Hold(yp, 30))
           .Then(Slide("yp", "rb", 6, 2))
           .Then(Hold(Shown("rb"), 30)),
       {"yp", "rb"}},
      {"slides to other and equal colours, a pulse and sparkles",
       true,
       Sequence()
           .Then(Hold(kEmpty, 10))
           .Then(Hold(Shown("rg"), 60))
           .Then(Slide("rg", "by", 6, 2))
           .Then(Pulse(Shown("by"), 4))
           .Then(Slide("by", "by", 8, 2))
           .Then(Sparkling(Shown("by"), 40)),
       {"rg", "by", "by"}},
  };
  const struct {
    const char* name;
    int32_t lead;
    Motion motion;
  } games[] = {
      {"a box that swaps as the pair enters", 0, Motion::Swap},
      {"a box that swaps 0.9 s before the entry", 38, Motion::Swap},
      {"a box that slides as the pair enters", 0, Motion::Slide},
      {"a box that empties as the pair enters", 0, Motion::Empty},
  };
  for (const auto& g : games)
    cases.push_back({g.name, true, Sequence().Then(Deal(kDealt, g.lead, g.motion, kLetFall).ticks),
                     Words(kDealt)});
  // An entry 48 ms before the next change, as at a lead of 38 ticks, is seen by the same capture
  // as that change when a stall or a late tick covers both; the rhythm then takes the firing for
  // an equal neighbour's. Half a second apart, the pause alone is what is tested here.
  cases.push_back({"a pause screen over box and field", true, Sequence().Then(PausedGame(20).ticks),
                   Words(kPausedDealt)});
  for (const int32_t interval : {16, 24, 50}) {
    for (const TickClock& clock : TickClocks(interval)) {
      Timing timing;
      timing.gapsMs = clock.gapsMs;
      timing.interval = interval;
      for (const Case& c : cases)
        EXPECT_EQ(Listed(c.expected), Listed(Play(c.sequence.steps, c.startOn, timing).list))
            << c.name << ", " << clock.name;
    }
  }
}

// The rows a capture's voting areas give tell how far the cells moved, and when they did not.
TEST(AutoCapture, ShiftBetweenFollowsTheCells) {
  static ImageBuffer before, after;
  ClassCache classes = {};
  static bool made = false;
  if (!made) {
    CreateImageBuffer(before, kViewWidth, kViewHeight, DesktopWindow());
    CreateImageBuffer(after, kViewWidth, kViewHeight, DesktopWindow());
    made = true;
  }
  const Frame rg = Shown("rg");
  const struct {
    const char* name;
    Frame from, to;
    int32_t direction;
    std::optional<int32_t> shift;  // none: not the same cells
  } cases[] = {
      {"unchanged", rg, rg, 1, 0},
      {"three pixels down", rg, With(rg, 100, 0, 3), 1, -3},
      {"three pixels up", With(rg, 100, 0, 3), rg, 1, 3},
      {"sideways", rg, With(rg, 100, 3, 0), 1, 0},
      {"pulsed", rg, With(rg, 80), 1, 0},
      {"sparkling", With(rg, 100, 0, 0, 1), With(rg, 100, 0, 0, 2), 1, 0},
      {"a slide frame", rg, {Look::Pair, "rg", "by", 12, 0, Style::Round}, 1, 12},
      // Up by a third of a cell or down by two thirds, as its rims show: the nearer way.
      {"a third of a cell of one colour",
       Shown("yy", Style::Flat),
       {Look::Pair, "yy", "yy", 33, 0, Style::Flat},
       1,
       -17},
      {"half a cell of one colour, as the slide went up",
       Shown("bb"),
       {Look::Pair, "bb", "bb", 25, 0, Style::Round},
       1,
       25},
      {"half a cell of one colour, as the slide went down",
       Shown("bb"),
       {Look::Pair, "bb", "bb", 25, 0, Style::Round},
       -1,
       -25},
      {"noise", rg, Plain(Look::Noise, 3), 1, std::nullopt},
      {"another window", rg, Plain(Look::Window), 1, std::nullopt},
      {"empty", kEmpty, kEmpty, 1, std::nullopt},
      {"a pair appearing", kEmpty, rg, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    Draw(before, c.from);
    Draw(after, c.to);
    CellRows rowsBefore, rowsAfter;
    ColorPair pair;
    RecognizePairRows(before, kDefaultReferenceHues, classes, &pair, &rowsBefore);
    RecognizePairRows(after, kDefaultReferenceHues, classes, &pair, &rowsAfter);
    EXPECT_EQ(c.shift, ShiftBetween(rowsBefore, rowsAfter, kViewHeight, c.direction)) << c.name;
  }
}

// On time, SETTLE and the longest gap come to whole captures of INTERVAL, rounded up, and a pair is
// judged by the third capture to show it at the earliest: a pair shown settleTicks captures after
// its first is recorded, one shown a capture less is not; an empty box of gapTicks captures
// between equal pairs is a transition, one capture more an interruption.
TEST(AutoCapture, SettleAndGapTicksFollowTheInterval) {
  const struct {
    int32_t interval, settle;
    int32_t settleTicks, gapTicks;
  } cases[] = {
      {24, 120, 5, 63}, {16, 120, 8, 94}, {100, 120, 2, 15}, {24, 0, 2, 63}, {1000, 120, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.interval) + " ms, settle " + std::to_string(c.settle));
    Timing timing;
    timing.gapsMs = {c.interval};
    timing.interval = c.interval;
    timing.frameMs = c.interval;
    timing.settleMs = c.settle;
    auto shownFor = [&](int32_t captures) {
      return Play(Sequence().Then(Hold(kEmpty, 3)).Then(Hold(Shown("rg"), captures)).steps, true,
                  timing)
          .list;
    };
    EXPECT_EQ(std::vector<std::string>{"rg"}, shownFor(c.settleTicks + 1));
    EXPECT_EQ(std::vector<std::string>{}, shownFor(c.settleTicks));
    auto emptyFor = [&](int32_t captures) {
      return Listed(Play(Sequence()
                             .Then(Hold(kEmpty, 3))
                             .Then(Hold(Shown("yp"), 10))
                             .Then(Hold(kEmpty, captures))
                             .Then(Hold(Shown("yp"), 10))
                             .steps,
                         true, timing)
                        .list);
    };
    EXPECT_EQ("yp yp", emptyFor(c.gapTicks));
    EXPECT_EQ("yp", emptyFor(c.gapTicks + 1));
  }
}

TEST(AutoCapture, RecordsWhatRecognizePairGivesForTheSettledPicture) {
  // Every pair of colours, each after a slide, in both cell styles.
  const char letters[] = "rgbyp";
  for (Style style : {Style::Round, Style::Flat}) {
    Sequence sequence;
    sequence.Then(Hold(kEmpty, 10));
    std::vector<std::string> expected;
    std::string previous;
    for (int u = 0; u < 5; ++u) {
      for (int l = 0; l < 5; ++l) {
        const std::string pair = {letters[u], letters[l]};
        if (!previous.empty()) sequence.Then(Slide(previous, pair, 3, 1, style));
        sequence.Then(Hold(Shown(pair, style), 8));
        expected.push_back(pair);
        previous = pair;
      }
    }
    const Outcome out = Play(sequence.steps, true);
    EXPECT_EQ(expected, out.recordedByAuto) << (style == Style::Round ? "round" : "flat");
  }
}

}  // namespace
