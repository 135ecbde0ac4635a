#include "capture/image_buffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/screen_fixture.h"

namespace {

// Where the known pictures go: well inside the screen, away from its edges.
const int32_t kLeft = 200;
const int32_t kTop = 150;

const ColorValue kSentinel = 0x123456;

std::string Hex(ColorValue c) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(c));
  return text;
}

// A picture whose every block of blockW x blockH pixels has a colour of its own, so a pixel in
// the wrong place shows up as a wrong colour.
ColorValue BlockColor(int32_t bx, int32_t by) {
  return MakeColor(20 + 4 * bx, 10 + 2 * by, 200 - bx - by);
}

std::vector<ColorValue> BlockPicture(int32_t width, int32_t height, int32_t blockW,
                                     int32_t blockH) {
  std::vector<ColorValue> pixels;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) pixels.push_back(BlockColor(x / blockW, y / blockH));
  return pixels;
}

ImageBuffer NewCaptureBuffer() {
  ImageBuffer buffer;
  CreateImageBuffer(buffer, kViewWidth, kViewHeight, DesktopWindow());
  return buffer;
}

TEST(CreateImageBuffer, StoresItsSizeAndStartsBlack) {
  const struct {
    int32_t width, height;
  } cases[] = {{kViewWidth, kViewHeight}, {kBackBufferWidth, kBackBufferHeight}, {3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ImageBuffer buffer;
    buffer.width = buffer.height = -1;
    CreateImageBuffer(buffer, c.width, c.height, DesktopWindow());
    EXPECT_EQ(c.width, buffer.width);
    EXPECT_EQ(c.height, buffer.height);
    EXPECT_NE(nullptr, buffer.dc);
    EXPECT_NE(nullptr, buffer.bits);
    int nonBlack = 0;
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x)
        if (SurfaceGetPixel(buffer.dc, x, y) != 0) ++nonBlack;
    EXPECT_EQ(0, nonBlack);
    // The buffer is exactly that big: one step outside there is no pixel.
    EXPECT_EQ(0xFFFFFFFFu, SurfaceGetPixel(buffer.dc, c.width, 0));
    EXPECT_EQ(0xFFFFFFFFu, SurfaceGetPixel(buffer.dc, 0, c.height));
  }
}

// Which picture pixel a capture-buffer pixel must show.
typedef void (*SourceOf)(int32_t x, int32_t y, int32_t* sx, int32_t* sy);

struct CaptureCase {
  const char* name;
  int32_t pictureW, pictureH, blockW, blockH;
  Region region;  // relative to the picture's corner
  SourceOf source;
};

void OneToOne(int32_t x, int32_t y, int32_t* sx, int32_t* sy) {
  *sx = x;
  *sy = y;
}
void Halved(int32_t x, int32_t y, int32_t* sx, int32_t* sy) {
  *sx = 2 * x;
  *sy = 2 * y;
}
void Doubled(int32_t x, int32_t y, int32_t* sx, int32_t* sy) {
  *sx = x / 2;
  *sy = y / 2;
}
void MirroredX(int32_t x, int32_t y, int32_t* sx, int32_t* sy) {
  *sx = 49 - x;
  *sy = y;
}
void MirroredY(int32_t x, int32_t y, int32_t* sx, int32_t* sy) {
  *sx = x;
  *sy = 99 - y;
}
void MirroredBoth(int32_t x, int32_t y, int32_t* sx, int32_t* sy) {
  *sx = 49 - x;
  *sy = 99 - y;
}
// Shrinking by three: every third column and row of a picture in 3 x 3 blocks.
void Thirds(int32_t x, int32_t y, int32_t* sx, int32_t* sy) {
  *sx = 3 * x;
  *sy = 3 * y;
}

TEST(CaptureRegion, MapsTheWholeRegionOntoTheWholeBuffer) {
  // Shrunk regions use blocks of one colour, so whichever way the platform merges pixels the
  // result is that colour. A negative extent starts from x (or y) itself and runs backwards.
  const CaptureCase cases[] = {
      {"one to one", 50, 100, 1, 1, {0, 0, 50, 100}, OneToOne},
      {"halved", 100, 200, 2, 2, {0, 0, 100, 200}, Halved},
      {"thirds", 150, 300, 3, 3, {0, 0, 150, 300}, Thirds},
      {"doubled", 25, 50, 1, 1, {0, 0, 25, 50}, Doubled},
      {"mirrored left to right", 50, 100, 1, 1, {49, 0, -50, 100}, MirroredX},
      {"mirrored top to bottom", 50, 100, 1, 1, {0, 99, 50, -100}, MirroredY},
      {"mirrored both ways", 50, 100, 1, 1, {49, 99, -50, -100}, MirroredBoth},
  };
  for (const CaptureCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ColorValue> picture = BlockPicture(c.pictureW, c.pictureH, c.blockW, c.blockH);
    ScopedScreenPicture shown(kLeft, kTop, c.pictureW, c.pictureH, picture);
    ImageBuffer capture = NewCaptureBuffer();
    Region region = {kLeft + c.region.x, kTop + c.region.y, c.region.w, c.region.h};
    CaptureRegion(capture, region, DesktopWindow());
    int wrong = 0;
    for (int32_t y = 0; y < kViewHeight; ++y) {
      for (int32_t x = 0; x < kViewWidth; ++x) {
        int32_t sx, sy;
        c.source(x, y, &sx, &sy);
        ColorValue expected = picture[static_cast<size_t>(sy * c.pictureW + sx)];
        ColorValue actual = SurfaceGetPixel(capture.dc, x, y);
        if (actual != expected && ++wrong <= 5)
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): expected " << Hex(expected)
                        << " from picture (" << sx << ", " << sy << "), got " << Hex(actual);
      }
    }
    EXPECT_EQ(0, wrong);
  }
}

TEST(CaptureRegion, EmptyRegionKeepsThePreviousPicture) {
  std::vector<ColorValue> picture = BlockPicture(50, 100, 1, 1);
  ScopedScreenPicture shown(kLeft, kTop, 50, 100, picture);
  const Region empties[] = {
      {kLeft, kTop, 0, 100}, {kLeft, kTop, 50, 0}, {kLeft, kTop, 0, 0}, {kLeft, kTop, 0, -100}};
  for (const Region& empty : empties) {
    SCOPED_TRACE("w " + std::to_string(empty.w) + " h " + std::to_string(empty.h));
    ImageBuffer capture = NewCaptureBuffer();
    SurfaceFillRect(capture.dc, 0, 0, kViewWidth, kViewHeight, kSentinel);
    CaptureRegion(capture, empty, DesktopWindow());
    int changed = 0;
    for (int32_t y = 0; y < kViewHeight; ++y)
      for (int32_t x = 0; x < kViewWidth; ++x)
        if (SurfaceGetPixel(capture.dc, x, y) != kSentinel) ++changed;
    EXPECT_EQ(0, changed);
  }
}

TEST(CaptureRegion, PixelsBeyondTheScreenEdgeCopyAsBlack) {
  // White at the top-left corner of the screen; the region starts half a buffer to its left.
  std::vector<ColorValue> white(50 * 100, 0xFFFFFF);
  ScopedScreenPicture shown(0, 0, 50, 100, white);
  ImageBuffer capture = NewCaptureBuffer();
  SurfaceFillRect(capture.dc, 0, 0, kViewWidth, kViewHeight, kSentinel);
  CaptureRegion(capture, Region{-25, 0, 50, 100}, DesktopWindow());
  int wrong = 0;
  for (int32_t y = 0; y < kViewHeight; ++y)
    for (int32_t x = 0; x < 25; ++x)
      if (SurfaceGetPixel(capture.dc, x, y) != 0) ++wrong;
  EXPECT_EQ(0, wrong);
}

TEST(CaptureRegion, RegionsBeyondTwiceTheScreensAreSkipped) {
  // A region can be a little larger than the screens (a frame laid past an edge), never more
  // than twice; a larger one is refused as a failed copy and the picture stays. The size the
  // copy keeps must be the screens' own, before and after a refusal asks for it again.
  int32_t screenW = 0, screenH = 0;
  ScreenSize(&screenW, &screenH);
  ASSERT_GT(screenW, 0);
  ASSERT_GT(screenH, 0);
  const struct {
    const char* name;
    Region region;
    bool copied;
  } cases[] = {
      {"one pixel too wide", {0, 0, 2 * screenW + 1, 100}, false},
      {"twice the width", {0, 0, 2 * screenW, 100}, true},
      {"one pixel too high", {0, 0, 50, 2 * screenH + 1}, false},
      {"twice the height", {0, 0, 50, 2 * screenH}, true},
      {"too wide, mirrored", {2 * screenW, 0, -2 * screenW - 1, 100}, false},
      {"too wide again after a fit", {0, 0, 2 * screenW + 1, 100}, false},
      {"16-bit extremes", {0, 0, 32767, 32767}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImageBuffer capture = NewCaptureBuffer();
    SurfaceFillRect(capture.dc, 0, 0, kViewWidth, kViewHeight, kSentinel);
    CaptureRegion(capture, c.region, DesktopWindow());
    int changed = 0;
    for (int32_t y = 0; y < kViewHeight; ++y)
      for (int32_t x = 0; x < kViewWidth; ++x)
        if (SurfaceGetPixel(capture.dc, x, y) != kSentinel) ++changed;
    if (c.copied)
      EXPECT_EQ(kViewWidth * kViewHeight, changed);
    else
      EXPECT_EQ(0, changed);
  }
}

TEST(FillBackground, GreysOnlyTheClientSizedCorner) {
  const struct {
    int32_t clientWidth, clientHeight;
  } cases[] = {{300, 200}, {1, 1},  {kBackBufferWidth, kBackBufferHeight},
               {0, 0},     {0, 50}, {1500, 600}};
  ImageBuffer back;
  CreateImageBuffer(back, kBackBufferWidth, kBackBufferHeight, DesktopWindow());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.clientWidth) + " x " + std::to_string(c.clientHeight));
    SurfaceFillRect(back.dc, 0, 0, kBackBufferWidth, kBackBufferHeight, kSentinel);
    FillBackground(back, c.clientWidth, c.clientHeight);
    int wrong = 0;
    for (int32_t y = 0; y < kBackBufferHeight; ++y) {
      for (int32_t x = 0; x < kBackBufferWidth; ++x) {
        bool inside = x < c.clientWidth && y < c.clientHeight;
        ColorValue expected = inside ? kBackgroundColor : kSentinel;
        ColorValue actual = SurfaceGetPixel(back.dc, x, y);
        if (actual != expected && ++wrong <= 3)
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): expected " << Hex(expected)
                        << ", got " << Hex(actual);
      }
    }
    EXPECT_EQ(0, wrong);
  }
}

}  // namespace
