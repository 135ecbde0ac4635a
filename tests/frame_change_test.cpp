// A tick compares the capture buffer with the picture before once, and everything that asks
// whether it changed reads that answer: it must see every pixel, however it was drawn.
#include "capture/frame_change.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/test_support.h"

namespace {

const ColorValue kGround = MakeColor(9, 8, 7);

void FillGround(ImageBuffer& buffer) {
  SurfaceFillRect(buffer.dc, 0, 0, kViewWidth, kViewHeight, kGround);
}

TEST(FrameChange, TheFirstPictureIsAChange) {
  ImageBuffer& capture = KeptImageBuffer(kViewWidth, kViewHeight);
  FillGround(capture);
  FrameChange frames;
  EXPECT_TRUE(NoteFrame(frames, capture));
  EXPECT_EQ(1u, frames.revision);
}

TEST(FrameChange, OnlyAPictureThatDiffersCountsUp) {
  const struct {
    const char* what;
    std::function<void(ImageBuffer&)> draw;
    bool changed;
  } cases[] = {
      // A copy of the same screen draws the same pixels again.
      {"the same picture drawn again", [](ImageBuffer& b) { FillGround(b); }, false},
      {"one pixel drawn by GDI, still queued",
       [](ImageBuffer& b) {
         SurfaceFillRect(b.dc, kViewWidth - 1, kViewHeight - 1, kViewWidth, kViewHeight,
                         MakeColor(9, 8, 6));
       },
       true},
      {"one pixel set", [](ImageBuffer& b) { SurfaceSetPixel(b.dc, 0, 0, 0); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImageBuffer& capture = KeptImageBuffer(kViewWidth, kViewHeight);
    FillGround(capture);
    FrameChange frames;
    NoteFrame(frames, capture);
    c.draw(capture);
    EXPECT_EQ(c.changed, NoteFrame(frames, capture));
    EXPECT_EQ(c.changed ? 2u : 1u, frames.revision);
    // The changed picture is the one the next tick compares with.
    EXPECT_FALSE(NoteFrame(frames, capture));
    EXPECT_EQ(c.changed ? 2u : 1u, frames.revision);
  }
}

TEST(FrameChange, ABufferWithoutMemoryNeverChanges) {
  const ImageBuffer none = {};
  FrameChange frames;
  EXPECT_FALSE(NoteFrame(frames, none));
  EXPECT_EQ(0u, frames.revision);
}

}  // namespace
