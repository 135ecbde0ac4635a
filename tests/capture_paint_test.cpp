/*
 * Checks ComposeBackBuffer and ComposeViews, which copy the three 50 by 100 view buffers side by
 * side into the back buffer. ComposeBackBuffer also draws the background and the pair strip, and
 * only within the client size it is given. The fixture makes the back buffer in SetUp and the
 * views through CreateViewBuffers. Each test paints the views with flat colours and then probes
 * single pixels.
 */
#include <gtest/gtest.h>

#include "support/test_support.h"

#include "capture/capture_paint.h"

namespace {

class ComposeBackBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateImageBuffer(backBuffer, kBackBufferWidth, kBackBufferHeight, DesktopWindow());
  }
  ImageBuffer backBuffer;
  TestViews views = CreateViewBuffers();
  // References into views; they are declared after it, so they bind to a member that is already
  // built.
  ImageBuffer& captureBuffer = views.captureBuffer;
  ImageBuffer& hueView = views.hueView;
  ImageBuffer& classView = views.classView;
};

TEST_F(ComposeBackBufferTest, PlacesTheViewsTheStripAndTheGreyCorner) {
  SurfaceFillRect(captureBuffer.dc, 0, 0, 50, 100, MakeColor(10, 20, 30));
  SurfaceSetPixel(captureBuffer.dc, 49, 99, MakeColor(1, 2, 3));
  SurfaceFillRect(hueView.dc, 0, 0, 50, 100, MakeColor(0, 127, 255));
  SurfaceFillRect(classView.dc, 0, 0, 50, 100, MakeColor(255, 0, 255));
  // Beyond the client corner the buffer keeps what it held.
  SurfaceFillRect(backBuffer.dc, 0, 0, kBackBufferWidth, kBackBufferHeight, MakeColor(9, 9, 9));
  PairList list;
  AppendPair(list, {2, 5});

  // The probes put the views at top 5 and lefts 5, 60 and 115: each view is 50 pixels wide with a
  // 5-pixel gap between. Buffer pixel (49, 99) therefore lands at (54, 104). The first pair's
  // circles sit at x 15, and nothing is painted at or past the 344 by 181 client corner.
  ComposeBackBuffer(backBuffer, ShownViews(views), 344, 181, list);

  struct Probe {
    int32_t x, y;
    ColorValue expected;
    const char* what;
  } probes[] = {
      {0, 0, kBackgroundColor, "background at the origin"},
      {343, 180, kBackgroundColor, "background at the client corner"},
      {344, 10, MakeColor(9, 9, 9), "right of the client area"},
      {10, 181, MakeColor(9, 9, 9), "below the client area"},
      {5, 5, MakeColor(10, 20, 30), "capture view"},
      {54, 104, MakeColor(1, 2, 3), "last capture pixel"},
      {55, 5, kBackgroundColor, "gap after the capture view"},
      {60, 5, MakeColor(0, 127, 255), "hue view"},
      {115, 5, MakeColor(255, 0, 255), "class view"},
      {164, 104, MakeColor(255, 0, 255), "last class pixel"},
      {15, 120, MakeColor(200, 0, 200), "upper circle of the first pair"},
      {15, 140, MakeColor(0, 255, 0), "lower circle of the first pair"},
      {35, 120, kBackgroundColor, "no second pair"},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(SurfaceGetPixel(backBuffer.dc, p.x, p.y), p.expected) << p.what;
}

TEST_F(ComposeBackBufferTest, ComposesOnlyTheViewsNamed) {
  // A tick whose capture alone changed copies that view and leaves the others as composed.
  const struct {
    // A bit set of views to copy: 1 copies the capture view alone, 6 (2 | 4) the hue and class
    // views, and kAllViews all three.
    uint32_t which;
    bool capture, hue, classes;
  } cases[] = {{1, true, false, false}, {6, false, true, true}, {kAllViews, true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.which);
    // Every case starts from the same grey back buffer, so any view not named must still read as
    // that grey.
    SurfaceFillRect(backBuffer.dc, 0, 0, kBackBufferWidth, kBackBufferHeight, MakeColor(9, 9, 9));
    SurfaceFillRect(captureBuffer.dc, 0, 0, 50, 100, MakeColor(10, 20, 30));
    SurfaceFillRect(hueView.dc, 0, 0, 50, 100, MakeColor(0, 127, 255));
    SurfaceFillRect(classView.dc, 0, 0, 50, 100, MakeColor(255, 0, 255));
    ComposeViews(backBuffer, ShownViews(views), c.which);
    const ColorValue old = MakeColor(9, 9, 9);
    EXPECT_EQ(c.capture ? MakeColor(10, 20, 30) : old, SurfaceGetPixel(backBuffer.dc, 54, 104));
    EXPECT_EQ(c.hue ? MakeColor(0, 127, 255) : old, SurfaceGetPixel(backBuffer.dc, 60, 5));
    EXPECT_EQ(c.classes ? MakeColor(255, 0, 255) : old, SurfaceGetPixel(backBuffer.dc, 164, 104));
  }
}

}  // namespace
