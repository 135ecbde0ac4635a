#include <gtest/gtest.h>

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
    // Whatever the platform reports while minimised is taken as it stands.
    {"minimised",
     {10, 20, 120, 80},
     {0, 0, -32000, -32000, -32000, -32000, -31840, -31973},
     true,
     {-32000, -32000, 0, 0},
     {-32000, -32000, 160, 27}},
};

TEST(ApplyWindowMeasurement, ReplacesBothRectanglesAndReportsASizeChange) {
  for (const MeasureCase& c : kCases) {
    Settings target = {};
    target.region = c.before;
    target.window = {1, 2, 3, 4};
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
  EXPECT_TRUE(ApplyWindowMeasurement(target, measured));
  EXPECT_FALSE(ApplyWindowMeasurement(target, measured));
  measured.clientLeft += 5;
  EXPECT_FALSE(ApplyWindowMeasurement(target, measured));
  EXPECT_EQ(target.region.x, 305);
}

}  // namespace
