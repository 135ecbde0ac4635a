// The surface's memory and the platform's one-pixel calls on its context must agree on every
// pixel: what recognition reads and paints, at the edges and beyond them.
#include "platform/surface.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "capture/image_buffer.h"
#include "capture/pair_recognition.h"
#include "support/one_pixel_calls.h"

namespace {

const ColorValue kInvalid = 0xFFFFFFFF;
const ColorValue kSentinel = MakeColor(1, 2, 3);

// Only the Win32 backend has two ways to the pixels; on the portable backend the one-pixel calls
// are the surface's own, so there a comparison of the two would compare a path with itself.
#ifdef _WIN32
const bool kTwoWays = true;
const bool kAccessModes[] = {true, false};
#else
const bool kTwoWays = false;
const bool kAccessModes[] = {false};
#endif

std::string Hex(ColorValue c) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(c));
  return text;
}

// Every pixel, read through the one-pixel calls.
std::vector<ColorValue> ReadAll(const ImageBuffer& buffer) {
  std::vector<ColorValue> pixels;
  for (int32_t y = 0; y < buffer.height; ++y)
    for (int32_t x = 0; x < buffer.width; ++x) pixels.push_back(OnePixelGet(buffer.dc, x, y));
  return pixels;
}

// The first differing pixel, so a failure says where rather than only that.
void ExpectSamePixels(const std::vector<ColorValue>& expected,
                      const std::vector<ColorValue>& actual, int32_t width, const char* what) {
  ASSERT_EQ(expected.size(), actual.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] != actual[i]) {
      ADD_FAILURE() << what << " differs at (" << i % width << ", " << i / width
                    << "): " << Hex(expected[i]) << " through GDI, " << Hex(actual[i])
                    << " in memory";
      return;
    }
  }
}

// Made once for the whole suite, as the capture tool makes its views once.
TestViews& Views() {
  static TestViews views = CreateViewBuffers();
  return views;
}

struct Recognition {
  ColorPair pair;
  std::vector<ColorValue> capture, hue, classes;
};

// A picture written one of the ways, pixel by pixel, then some GDI shapes over it, so that queued
// GDI drawing meets memory access as it does in the program; the recognition then reads and
// paints through the memory, and what it left is read back through the one-pixel calls.
Recognition Recognize(const std::vector<ColorValue>& picture, bool gdi) {
  ImageBuffer& captureBuffer = Views().captureBuffer;
  ImageBuffer& hueView = Views().hueView;
  ImageBuffer& classView = Views().classView;
  SurfaceFillRect(hueView.dc, 0, 0, kViewWidth, kViewHeight, kSentinel);
  SurfaceFillRect(classView.dc, 0, 0, kViewWidth, kViewHeight, kSentinel);
  for (int32_t y = 0; y < kViewHeight; ++y)
    for (int32_t x = 0; x < kViewWidth; ++x)
      SetPixelThrough(gdi, captureBuffer.dc, x, y,
                      picture[static_cast<size_t>(y * kViewWidth + x)]);
  SurfaceFillRect(captureBuffer.dc, 10, 60, 30, 70, picture[0]);
  SurfaceEllipse(captureBuffer.dc, 20, 10, 40, 30, picture[1]);
  Recognition result;
  static ClassCache classes = {};
  result.pair = RecognizePair(captureBuffer, kDefaultReferenceHues, classes, &hueView, &classView);
  result.capture = ReadAll(captureBuffer);
  result.hue = ReadAll(hueView);
  result.classes = ReadAll(classView);
  // What the recognition painted in memory is what the one-pixel calls see.
  for (const ImageBuffer* view : {&hueView, &classView}) {
    std::vector<ColorValue> inMemory(static_cast<size_t>(kViewWidth) * kViewHeight);
    SurfaceReadPixels(view->dc, 0, 0, kViewWidth, kViewHeight, inMemory.data());
    ExpectSamePixels(ReadAll(*view), inMemory, kViewWidth, "a view");
  }
  return result;
}

class PixelAccess : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Views(); }
};

TEST_F(PixelAccess, RecognitionOfRandomPicturesIsTheSameBothWays) {
  if (!kTwoWays) GTEST_SKIP() << "this backend has one way to the pixels, nothing to compare";
  // Random colours of every kind, and pictures of few pure and near-pure colours so that each
  // vote has a clear winner that a swapped red and blue would change.
  const struct {
    const char* name;
    uint32_t seed;
    bool fewColors;
  } cases[] = {{"any colours", 1, false},
               {"any colours", 2, false},
               {"few colours", 3, true},
               {"few colours", 4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(c.seed));
    std::mt19937 random(c.seed);
    const ColorValue palette[] = {MakeColor(250, 10, 0), MakeColor(0, 0, 250),
                                  MakeColor(10, 240, 0), MakeColor(255, 255, 0),
                                  MakeColor(0, 255, 255)};
    std::vector<ColorValue> picture(static_cast<size_t>(kViewWidth) * kViewHeight);
    for (ColorValue& p : picture) p = c.fewColors ? palette[random() % 5] : random() & 0xFFFFFF;
    if (c.fewColors)  // one colour per half, with a sprinkle of the others
      for (size_t i = 0; i < picture.size(); ++i)
        if (random() % 4 != 0) picture[i] = i < picture.size() / 2 ? palette[0] : palette[1];

    const Recognition gdi = Recognize(picture, true);
    const Recognition direct = Recognize(picture, false);
    EXPECT_EQ(gdi.pair.lower, direct.pair.lower);
    EXPECT_EQ(gdi.pair.upper, direct.pair.upper);
    ExpectSamePixels(gdi.capture, direct.capture, kViewWidth, "capture buffer");
    ExpectSamePixels(gdi.hue, direct.hue, kViewWidth, "hue view");
    ExpectSamePixels(gdi.classes, direct.classes, kViewWidth, "class view");
    if (c.fewColors) {
      EXPECT_EQ(1, direct.pair.upper);
      EXPECT_EQ(3, direct.pair.lower);
    }
  }
}

TEST_F(PixelAccess, EdgesAndOutsideBehaveLikeTheOnePixelCalls) {
  const int32_t w = 7, h = 5;
  const int32_t kMin = std::numeric_limits<int32_t>::min(),
                kMax = std::numeric_limits<int32_t>::max();
  const struct {
    int32_t x, y;
    bool inside;
  } cases[] = {
      {0, 0, true},    {w - 1, 0, true}, {0, h - 1, true}, {w - 1, h - 1, true}, {3, 2, true},
      {-1, 0, false},  {0, -1, false},   {w, 0, false},    {0, h, false},        {w, h, false},
      {-1, -1, false}, {kMin, 0, false}, {0, kMax, false}, {kMax, kMin, false},
  };
  const ColorValue color = MakeColor(0x12, 0x34, 0x56);
  for (bool gdi : kAccessModes) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(gdi ? "GDI" : "memory") + " at (" + std::to_string(c.x) + ", " +
                   std::to_string(c.y) + ")");
      ImageBuffer buffer;
      CreateImageBuffer(buffer, w, h, DesktopWindow());
      SurfaceFillRect(buffer.dc, 0, 0, w, h, kSentinel);

      EXPECT_EQ(Hex(c.inside ? kSentinel : kInvalid),
                Hex(GetPixelThrough(gdi, buffer.dc, c.x, c.y)));
      SetPixelThrough(gdi, buffer.dc, c.x, c.y, color);
      EXPECT_EQ(Hex(c.inside ? color : kInvalid), Hex(GetPixelThrough(gdi, buffer.dc, c.x, c.y)));
      EXPECT_EQ(Hex(c.inside ? color : kInvalid), Hex(GetPixelThrough(!gdi, buffer.dc, c.x, c.y)))
          << "the other way";

      // Exactly the one pixel changed, or none outside.
      int changed = 0;
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
          if (OnePixelGet(buffer.dc, x, y) != kSentinel) ++changed;
      EXPECT_EQ(c.inside ? 1 : 0, changed);
      DestroySurface(buffer.dc);
    }
  }
}

// Rectangles of a 9 x 6 surface: inside, across the edges, wholly outside and empty.
const int32_t kRectSurfaceWidth = 9, kRectSurfaceHeight = 6;
const struct RectCase {
  const char* name;
  int32_t left, top, width, height;
} kRectCases[] = {
    {"whole surface", 0, 0, kRectSurfaceWidth, kRectSurfaceHeight},
    {"one row", 2, 3, 5, 1},
    {"one column", 8, 0, 1, kRectSurfaceHeight},
    {"inner block", 1, 1, 4, 3},
    {"across the left edge", -2, 1, 4, 2},
    {"across the bottom right", 7, 4, 4, 4},
    {"wholly outside", kRectSurfaceWidth, kRectSurfaceHeight, 3, 2},
    {"empty", 3, 3, 0, 2},
};

// A rectangle read in one call gives, pixel for pixel, what the one-pixel reads give: rows from
// the top, inside, across the edges and wholly outside, and right after GDI drew on the surface.
TEST_F(PixelAccess, RectangleReadsMatchThePixelReads) {
  const int32_t w = kRectSurfaceWidth, h = kRectSurfaceHeight;
  const auto& cases = kRectCases;
  std::mt19937 random(7);
  for (bool gdi : kAccessModes) {
    ImageBuffer buffer;
    CreateImageBuffer(buffer, w, h, DesktopWindow());
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) SetPixelThrough(gdi, buffer.dc, x, y, random() & 0xFFFFFF);
    // Queued GDI drawing last, so the read must wait for it.
    SurfaceFillRect(buffer.dc, 0, 0, 2, 2, MakeColor(9, 8, 7));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(gdi ? "GDI, " : "memory, ") + c.name);
      const size_t count = static_cast<size_t>(c.width) * static_cast<size_t>(c.height);
      std::vector<ColorValue> read(count + 1, kSentinel);
      SurfaceReadPixels(buffer.dc, c.left, c.top, c.width, c.height, read.data());
      EXPECT_EQ(Hex(kSentinel), Hex(read[count])) << "wrote past the rectangle";
      read.pop_back();
      std::vector<ColorValue> expected;
      for (int32_t y = c.top; y < c.top + c.height; ++y)
        for (int32_t x = c.left; x < c.left + c.width; ++x)
          expected.push_back(GetPixelThrough(gdi, buffer.dc, x, y));
      ExpectSamePixels(expected, read, c.width > 0 ? c.width : 1, c.name);
    }
    DestroySurface(buffer.dc);
  }
}

// A rectangle written in one call leaves, pixel for pixel, what one-pixel writes leave, on a
// surface GDI drew on just before; the fourth byte of a value is dropped as SurfaceSetPixel drops
// it.
TEST_F(PixelAccess, RectangleWritesMatchThePixelWrites) {
  const int32_t w = kRectSurfaceWidth, h = kRectSurfaceHeight;
  std::mt19937 random(11);
  for (bool gdi : kAccessModes) {
    static ImageBuffer written, expected;
    static bool made = false;
    if (!made) {
      CreateImageBuffer(written, w, h, DesktopWindow());
      CreateImageBuffer(expected, w, h, DesktopWindow());
      made = true;
    }
    for (const RectCase& c : kRectCases) {
      SCOPED_TRACE(std::string(gdi ? "GDI, " : "memory, ") + c.name);
      const size_t count = static_cast<size_t>(c.width) * static_cast<size_t>(c.height);
      std::vector<ColorValue> values(count);
      for (ColorValue& v : values) v = static_cast<ColorValue>(random());
      for (const ImageBuffer* buffer : {&written, &expected}) {
        SurfaceFillRect(buffer->dc, 0, 0, w, h, kSentinel);
        // Queued GDI drawing last, so the write must wait for it.
        SurfaceFillRect(buffer->dc, 1, 1, 3, 3, MakeColor(9, 8, 7));
      }
      SurfaceWritePixels(written.dc, c.left, c.top, c.width, c.height, values.data());
      // SetPixel reads a fourth byte as a palette request; the memory path drops it, as the
      // surface's own one-pixel write does.
      const ColorValue kept = gdi ? 0x00FFFFFF : 0xFFFFFFFF;
      const ColorValue* next = values.data();
      for (int32_t y = c.top; y < c.top + c.height; ++y)
        for (int32_t x = c.left; x < c.left + c.width; ++x)
          SetPixelThrough(gdi, expected.dc, x, y, *next++ & kept);
      ExpectSamePixels(ReadAll(expected), ReadAll(written), w, c.name);
    }
  }
}

// The rows a picture is read and painted through in place hold, word for word, what the
// one-pixel calls read and write, right after GDI drew on the surface.
TEST_F(PixelAccess, MemoryRowsHoldWhatThePixelCallsSee) {
  const int32_t w = kRectSurfaceWidth, h = kRectSurfaceHeight;
  std::mt19937 random(13);
  for (bool gdi : kAccessModes) {
    SCOPED_TRACE(gdi ? "GDI" : "memory");
    ImageBuffer buffer;
    CreateImageBuffer(buffer, w, h, DesktopWindow());
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) SetPixelThrough(gdi, buffer.dc, x, y, random() & 0xFFFFFF);
    // Queued GDI drawing last, so the rows must wait for it.
    SurfaceFillRect(buffer.dc, 0, 0, 2, 2, MakeColor(9, 8, 7));
    SurfaceRows rows = SurfaceMemoryRows(buffer.dc);
    ASSERT_NE(nullptr, rows.top);
    EXPECT_EQ(w, rows.width);
    EXPECT_EQ(h, rows.height);
    std::vector<ColorValue> read;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        read.push_back(SurfaceRowColor(rows.top[rows.stride * y + x], rows.swapRedBlue));
    ExpectSamePixels(ReadAll(buffer), read, w, "rows read");

    SurfaceFillRect(buffer.dc, 1, 1, 3, 3, MakeColor(9, 8, 7));
    rows = SurfaceMemoryRows(buffer.dc);
    std::vector<ColorValue> written;
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        written.push_back(random() & 0xFFFFFF);
        rows.top[rows.stride * y + x] = SurfaceRowColor(written.back(), rows.swapRedBlue);
      }
    }
    ExpectSamePixels(written, ReadAll(buffer), w, "rows written");
    DestroySurface(buffer.dc);
  }
}

TEST_F(PixelAccess, ASurfaceWithoutMemoryHasNoRows) {
  for (const SurfaceDc dc : {CreateSurface(0, 0, DesktopWindow()).dc, SurfaceDc{nullptr}}) {
    const SurfaceRows rows = SurfaceMemoryRows(dc);
    EXPECT_EQ(nullptr, rows.top);
    EXPECT_EQ(0, rows.width);
    EXPECT_EQ(0, rows.height);
    DestroySurface(dc);
  }
}

TEST_F(PixelAccess, MemoryRowsAreBottomUpAndTheFourthByteIsWrittenAsZero) {
  const int32_t w = 4, h = 3;
  for (bool gdi : kAccessModes) {
    SCOPED_TRACE(gdi ? "GDI" : "memory");
    ImageBuffer buffer;
    CreateImageBuffer(buffer, w, h, DesktopWindow());
    ASSERT_NE(nullptr, buffer.bits);
    SurfaceFinishDrawing(buffer.dc);
    uint32_t* words = static_cast<uint32_t*>(buffer.bits);
    for (int32_t i = 0; i < w * h; ++i) words[i] = 0xFFFFFFFF;
    SetPixelThrough(gdi, buffer.dc, 1, 0, MakeColor(0x12, 0x34, 0x56));
    SurfaceFinishDrawing(buffer.dc);
    for (int32_t row = 0; row < h; ++row) {
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t word = words[row * w + x];
        if (row == h - 1 && x == 1) {
          EXPECT_EQ(0u, word >> 24) << Hex(word);
          EXPECT_EQ(0x34u, (word >> 8) & 0xFF) << Hex(word);
        } else {
          EXPECT_EQ(0xFFFFFFFFu, word) << "memory row " << row << ", x " << x;
        }
      }
    }
  }
}

TEST_F(PixelAccess, GdiDrawingAndMemoryAccessSeeEachOther) {
  ImageBuffer a, b;
  CreateImageBuffer(a, 8, 8, DesktopWindow());
  CreateImageBuffer(b, 8, 8, DesktopWindow());
  const ColorValue fill = MakeColor(200, 100, 50), dot = MakeColor(5, 6, 7);
  // A fill read straight after, a pixel set straight after a fill and copied on with GDI, and
  // a copy read straight after.
  SurfaceFillRect(a.dc, 0, 0, 8, 8, fill);
  EXPECT_EQ(Hex(fill), Hex(SurfaceGetPixel(a.dc, 7, 7)));
  SurfaceSetPixel(a.dc, 2, 3, dot);
  SurfaceBlockCopy(b.dc, 0, 0, 8, 8, a.dc, 0, 0);
  EXPECT_EQ(Hex(dot), Hex(SurfaceGetPixel(b.dc, 2, 3)));
  EXPECT_EQ(Hex(fill), Hex(SurfaceGetPixel(b.dc, 3, 3)));
  SurfaceSetPixel(b.dc, 0, 0, dot);
  SurfaceFillRect(b.dc, 0, 0, 1, 1, fill);
  EXPECT_EQ(Hex(fill), Hex(SurfaceGetPixel(b.dc, 0, 0)));
}

// A destroyed surface gives its context and its bitmap back to the system, even right after
// drawing was queued on it; a surface made and destroyed many times leaves none of them behind.
TEST(DestroySurface, GivesTheSystemObjectsBack) {
#ifdef _WIN32
  for (int i = 0; i < 2000; ++i) {
    SurfaceParts parts = CreateSurface(16, 8, DesktopWindow());
    HDC context = static_cast<HDC>(SurfaceNativeContext(parts.dc));
    ASSERT_NE(nullptr, context);
    HGDIOBJ bitmap = GetCurrentObject(context, OBJ_BITMAP);
    ASSERT_EQ(static_cast<DWORD>(OBJ_BITMAP), GetObjectType(bitmap));
    SurfaceFillRect(parts.dc, 0, 0, 16, 8, MakeColor(1, 2, 3));
    DestroySurface(parts.dc);
    ASSERT_EQ(0u, GetObjectType(context)) << "context left, round " << i;
    ASSERT_EQ(0u, GetObjectType(bitmap)) << "bitmap left, round " << i;
  }
#else
  GTEST_SKIP() << "the portable backend's surfaces are memory alone";
#endif
  DestroySurface(nullptr);
}

}  // namespace
