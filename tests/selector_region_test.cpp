/*
 * Checks how a window measurement updates the saved settings, and how a saved window is brought
 * back onto the monitors. ApplyWindowMeasurement takes the client area as the region and the
 * frame's corners as the window rectangle. It reports only a change of size, and while the window
 * is not shown it keeps both rectangles. BringOntoMonitors leaves a window that touches any work
 * area where it is; otherwise it moves the window onto one, and the region is shifted and cut
 * along with it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "selector/selector_region.h"

namespace {

struct MeasureCase {
  const char* name;
  Region before;
  WindowMeasurement measured;
  bool sizeChanged;
  Region region;
  Region window;
};

// A measurement lists client width and height, client left and top, then the frame's left, top,
// right and bottom. The window's width and height are differences of those corners, so the first
// case gives 160 - 32 = 128 and 148 - 30 = 118.
const MeasureCase kCases[] = {
    {"moved only",
     {10, 20, 120, 80},
     {120, 80, 40, 60, 32, 30, 160, 148},
     false,
     {40, 60, 120, 80},
     {32, 30, 128, 118}},
    {"wider",
     {10, 20, 120, 80},
     {121, 80, 10, 20, 2, -10, 131, 108},
     true,
     {10, 20, 121, 80},
     {2, -10, 129, 118}},
    {"taller only",
     {10, 20, 120, 80},
     {120, 81, 10, 20, 2, -10, 130, 109},
     true,
     {10, 20, 120, 81},
     {2, -10, 128, 119}},
    // A window on a monitor left of and above the primary one.
    {"negative origin",
     {0, 0, 100, 100},
     {100, 100, -1900, -300, -1908, -330, -1800, -192},
     false,
     {-1900, -300, 100, 100},
     {-1908, -330, 108, 138}},
    // No settings file: the default 50 x 100 region against a client shrunk by the frame.
    {"first tick without a file",
     {0, 0, 50, 100},
     {34, 61, 8, 31, 0, 0, 50, 100},
     true,
     {8, 31, 34, 61},
     {0, 0, 50, 100}},
    // What the platform reports while minimised is no place of the window: the rectangles it
    // last had while shown stay.
    {"minimised",
     {10, 20, 120, 80},
     {0, 0, -32000, -32000, -32000, -32000, -31840, -31973, WindowShow::NotShown},
     false,
     {10, 20, 120, 80},
     {1, 2, 3, 4}},
    {"not shown at the size it had",
     {10, 20, 120, 80},
     {120, 80, 500, 600, 492, 570, 620, 688, WindowShow::NotShown},
     false,
     {10, 20, 120, 80},
     {1, 2, 3, 4}},
};

TEST(ApplyWindowMeasurement, ReplacesBothRectanglesAndReportsASizeChange) {
  for (const MeasureCase& c : kCases) {
    Settings target = {};
    target.region = c.before;
    // No measurement here produces this window rectangle, so the not-shown cases can show it was
    // left in place.
    target.window = {1, 2, 3, 4};
    // An unrelated setting, checked afterwards to show that the measurement writes only the two
    // rectangles.
    target.hueRed = 7;
    bool changed = ApplyWindowMeasurement(target, c.measured);
    EXPECT_EQ(changed, c.sizeChanged) << c.name;
    EXPECT_EQ(target.region.x, c.region.x) << c.name;
    EXPECT_EQ(target.region.y, c.region.y) << c.name;
    EXPECT_EQ(target.region.w, c.region.w) << c.name;
    EXPECT_EQ(target.region.h, c.region.h) << c.name;
    EXPECT_EQ(target.window.x, c.window.x) << c.name;
    EXPECT_EQ(target.window.y, c.window.y) << c.name;
    EXPECT_EQ(target.window.w, c.window.w) << c.name;
    EXPECT_EQ(target.window.h, c.window.h) << c.name;
    EXPECT_EQ(target.hueRed, 7) << c.name;
  }
}

TEST(ApplyWindowMeasurement, TheNextTickAtTheSameSizeReportsNoChange) {
  Settings target = {};
  target.region = {0, 0, 50, 100};
  WindowMeasurement measured = {200, 150, 300, 350, 292, 320, 508, 508};
  // The first call goes from the 50 x 100 region to 200 x 150 and reports a change; the identical
  // second call finds the region already at that size.
  EXPECT_TRUE(ApplyWindowMeasurement(target, measured));
  EXPECT_FALSE(ApplyWindowMeasurement(target, measured));
  // A move alone updates the region's x, 300 + 5 = 305, but counts as no size change.
  measured.clientLeft += 5;
  EXPECT_FALSE(ApplyWindowMeasurement(target, measured));
  EXPECT_EQ(target.region.x, 305);
}

// Two monitors side by side, the second one lower, and their work areas as the selector gets
// them; a lone small one; none.
const std::vector<Region> kTwoMonitors = {{0, 0, 1280, 1000}, {1280, 200, 1920, 1040}};

TEST(BringOntoMonitors, ASavedWindowOffEveryMonitorComesBackWholeAndTheRegionFollows) {
  const struct {
    const char* name;
    std::vector<Region> monitors;
    Region window;
    Region expectedWindow;
    Region expectedRegion;  // from a region 8 right of and 30 below the window's corner
  } cases[] = {
      {"on the first monitor",
       kTwoMonitors,
       {100, 100, 300, 200},
       {100, 100, 300, 200},
       {108, 130, 284, 162}},
      {"partly off the left edge stays",
       kTwoMonitors,
       {-250, 100, 300, 200},
       {-250, 100, 300, 200},
       {-242, 130, 284, 162}},
      {"across both monitors stays",
       kTwoMonitors,
       {1200, 300, 300, 200},
       {1200, 300, 300, 200},
       {1208, 330, 284, 162}},
      {"one pixel on the second monitor stays",
       kTwoMonitors,
       {3199, 1239, 300, 200},
       {3199, 1239, 300, 200},
       {3207, 1269, 284, 162}},
      {"far right, back to the second monitor's edge",
       kTwoMonitors,
       {5000, 500, 300, 200},
       {2900, 500, 300, 200},
       {2908, 530, 284, 162}},
      {"far left and up, into the first monitor's corner",
       kTwoMonitors,
       {-5000, -3000, 300, 200},
       {0, 0, 300, 200},
       {8, 30, 284, 162}},
      {"just past the first monitor's bottom",
       kTwoMonitors,
       {100, 1000, 300, 200},
       {100, 800, 300, 200},
       {108, 830, 284, 162}},
      {"below the second monitor, nearer to it",
       kTwoMonitors,
       {2000, 1300, 300, 200},
       {2000, 1040, 300, 200},
       {2008, 1070, 284, 162}},
      {"larger than the monitor: cut to it",
       {{0, 0, 800, 600}},
       {-3000, 0, 1000, 700},
       {0, 0, 800, 600},
       {8, 30, 784, 562}},
      {"at the ends of the saved range",
       kTwoMonitors,
       {32767, 32767, 300, 200},
       {2900, 1040, 300, 200},
       {2908, 1070, 284, 162}},
      {"no monitor reported",
       {},
       {5000, 500, 300, 200},
       {5000, 500, 300, 200},
       {5008, 530, 284, 162}},
      {"an empty monitor is none",
       {{0, 0, 0, 0}},
       {5000, 500, 300, 200},
       {5000, 500, 300, 200},
       {5008, 530, 284, 162}},
  };
  // A window that overlaps any work area, even by one pixel, stays. One that is off every monitor
  // ends flush with the near edge of the monitor the case names: x 5000 becomes 1280 + 1920 - 300
  // = 2900. An empty list or a zero-size monitor leaves everything where it was.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings target = {};
    target.window = c.window;
    // The region sits 8 right and 30 down, 16 narrower and 38 shorter, so a 300 x 200 window holds
    // 284 x 162. The expected regions keep these margins after a move or a cut: 800 x 600 gives
    // 784 x 562.
    target.region = {c.window.x + 8, c.window.y + 30, c.window.w - 16, c.window.h - 38};
    target.trigger = {5, 6, 7, 8};
    BringOntoMonitors(target, c.monitors);
    EXPECT_EQ(c.expectedWindow.x, target.window.x);
    EXPECT_EQ(c.expectedWindow.y, target.window.y);
    EXPECT_EQ(c.expectedWindow.w, target.window.w);
    EXPECT_EQ(c.expectedWindow.h, target.window.h);
    EXPECT_EQ(c.expectedRegion.x, target.region.x);
    EXPECT_EQ(c.expectedRegion.y, target.region.y);
    EXPECT_EQ(c.expectedRegion.w, target.region.w);
    EXPECT_EQ(c.expectedRegion.h, target.region.h);
    EXPECT_EQ(5, target.trigger.x) << "the trigger is its own";
  }
}

}  // namespace
