/*
 * Tests the trigger frame's logic without a window. HandleTriggerRequest changes the frame's flags
 * and the trigger region as a small state machine. TriggerInnerArea takes the client area minus
 * the border band from a window measurement. TriggerFramePlacement chooses where the frame opens.
 * TriggerFrameOuter must invert TriggerInnerArea for a window with the same edges.
 */
#include "selector/trigger_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Flattens a Region so that EXPECT_EQ compares, and prints, all four numbers at once.
std::vector<int32_t> Fields(const Region& r) { return {r.x, r.y, r.w, r.h}; }

// One request and what must follow it. Unknown requests such as 99 or -1 must change nothing.
struct Step {
  int32_t request;
  bool place, show, hide, sendCleared;  // what the window is told to do
  bool shown, save;                     // the frame afterwards
  Region trigger;
};

// Each row follows the one before, from a trigger the file did or did not name.
TEST(HandleTriggerRequest, ShowsHidesAndClearsWhatIsSaved) {
  const Region placed = {10, 20, 30, 40};
  const struct {
    const char* name;
    bool inFile;
    std::vector<Step> steps;
  } cases[] = {
      {"never shown, none in the file",
       false,
       {{kTriggerFrameHide, false, false, false, false, false, false, placed},
        // Nothing to clear: a file without TRIGGER gets none.
        {kTriggerFrameClear, false, false, false, false, false, false, placed},
        {99, false, false, false, false, false, false, placed}}},
      {"shown, shown again, hidden",
       false,
       {{kTriggerFrameShow, true, true, false, false, true, true, placed},
        {kTriggerFrameShow, false, true, false, false, true, true, placed},
        {-1, false, false, false, false, true, true, placed},
        {kTriggerFrameHide, false, false, true, false, false, true, placed},
        {kTriggerFrameHide, false, false, false, false, false, true, placed},
        {kTriggerFrameShow, true, true, false, false, true, true, placed}}},
      {"shown, then cleared",
       false,
       {{kTriggerFrameShow, true, true, false, false, true, true, placed},
        {kTriggerFrameClear, false, false, true, true, false, true, {10, 20, 0, 0}}}},
      {"in the file, cleared while hidden",
       true,
       {{kTriggerFrameClear, false, false, false, true, false, true, {10, 20, 0, 0}}}},
  };
  // Each case gets a fresh frame and trigger, but its steps share them, so every row's expectation
  // depends on the rows before it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TriggerFrame frame;
    // A trigger named in the file can be cleared while never shown. The clear still sends cleared
    // and sets save, and the region keeps x and y but gets a size of 0x0.
    frame.named = c.inFile;
    Region trigger = placed;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      const Step& s = c.steps[i];
      // Changes frame and trigger in place, and returns only what the window is told to do.
      const TriggerFrameSteps done = HandleTriggerRequest(frame, trigger, s.request);
      EXPECT_EQ(s.place, done.place);
      EXPECT_EQ(s.show, done.visibility == FrameVisibility::kShow);
      EXPECT_EQ(s.hide, done.visibility == FrameVisibility::kHide);
      EXPECT_EQ(s.sendCleared, done.sendCleared);
      EXPECT_EQ(s.shown, frame.shown);
      EXPECT_EQ(s.save, frame.save);
      EXPECT_EQ(Fields(s.trigger), Fields(trigger));
    }
  }
}

// The measurement reads clientWidth, clientHeight, clientLeft, clientTop, outerLeft, outerTop,
// outerRight, outerBottom. For example, a client of 120x80 at (40,60) gives an inner area at
// (40+b,60+b) of 120-2b by 80-2b. A width of 2b-1 clamps to 0.
TEST(TriggerInnerArea, TheClientAreaWithinTheBand) {
  const int32_t b = kTriggerBorderWidth;
  const struct {
    WindowMeasurement measured;
    Region inner;
  } cases[] = {
      {{120, 80, 40, 60, 32, 30, 168, 148}, {40 + b, 60 + b, 120 - 2 * b, 80 - 2 * b}},
      {{100, 100, -1900, -300, -1908, -330, -1800, -192},
       {-1900 + b, -300 + b, 100 - 2 * b, 100 - 2 * b}},
      // Narrower than the band: nothing inside, never a negative size.
      {{2 * b - 1, 2 * b, 5, 6, 0, 0, 50, 50}, {5 + b, 6 + b, 0, 0}},
      {{0, 0, -32000, -32000, -32000, -32000, -31840, -31973}, {-32000 + b, -32000 + b, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Fields(c.inner), Fields(TriggerInnerArea(c.measured))) << c.measured.clientLeft;
}

// A trigger with positive width and height is used as it is, even 1x1 at negative coordinates. A
// zero or negative width or height means none. Then the frame takes the region's size at its y, 40
// pixels right of its right edge: 100+50+40 = 190.
TEST(TriggerFramePlacement, TheTriggerOrBesideTheRegion) {
  const struct {
    Region trigger;
    Region placed;
  } cases[] = {
      {{700, 300, 60, 90}, {700, 300, 60, 90}},
      {{-700, -300, 1, 1}, {-700, -300, 1, 1}},
      // None set (cleared, or never): the region's size, right of it.
      {{700, 300, 0, 90}, {190, 20, 50, 100}},
      {{700, 300, 60, -1}, {190, 20, 50, 100}},
      {{0, 0, 0, 0}, {190, 20, 50, 100}},
  };
  for (const auto& c : cases) {
    // Zeroed, so only the region and the trigger can affect the result.
    Settings settings = {};
    settings.region = {100, 20, 50, 100};
    settings.trigger = c.trigger;
    EXPECT_EQ(Fields(c.placed), Fields(TriggerFramePlacement(settings)))
        << c.trigger.w << "x" << c.trigger.h;
  }
}

TEST(TriggerFrameOuter, PutsTheInnerAreaWhereAsked) {
  // A frame of 8-pixel edges and a 30-pixel caption, wherever it is now.
  const WindowMeasurement frames[] = {
      {120, 80, 40, 60, 32, 30, 168, 148},
      {200, 150, -1000, 500, -1008, 470, -792, 658},
  };
  const Region wanted[] = {{300, 200, 60, 90}, {-50, -40, 0, 0}};
  for (const WindowMeasurement& now : frames) {
    for (const Region& inner : wanted) {
      const Region outer = TriggerFrameOuter(inner, now);
      // The frame as the platform would measure it there: the same edges around a new client.
      const int32_t left = now.clientLeft - now.outerLeft, top = now.clientTop - now.outerTop;
      // With the first frame, extraW = 168-32-120 = 16 and extraH = 148-30-80 = 38.
      const int32_t extraW = now.outerRight - now.outerLeft - now.clientWidth;
      const int32_t extraH = now.outerBottom - now.outerTop - now.clientHeight;
      const WindowMeasurement after = {outer.w - extraW,  outer.h - extraH, outer.x + left,
                                       outer.y + top,     outer.x,          outer.y,
                                       outer.x + outer.w, outer.y + outer.h};
      // The round trip must give back the requested inner area, including one of zero size at
      // negative coordinates.
      EXPECT_EQ(Fields(inner), Fields(TriggerInnerArea(after))) << inner.x << " " << now.clientLeft;
    }
  }
}

}  // namespace
