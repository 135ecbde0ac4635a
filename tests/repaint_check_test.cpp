// A tick may skip its repaint only when the picture would come out the same: every input of
// the paint is watched, and nothing else.
#include "capture/repaint_check.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

#include <functional>
#include <string>

#include "capture/image_buffer.h"

namespace {

const int32_t kWidth = 344, kHeight = 181;

PairList TwoPairs() {
  PairList list;
  AppendPair(list, {2, 5});
  AppendPair(list, {3, 1});
  return list;
}

class RepaintCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    for (ImageBuffer* view : {&captureBuffer, &hueView, &classView})
      SurfaceFillRect(view->dc, 0, 0, kViewWidth, kViewHeight, MakeColor(9, 8, 7));
  }
  TestViews views = CreateViewBuffers();
  ImageBuffer& captureBuffer = views.captureBuffer;
  ImageBuffer& hueView = views.hueView;
  ImageBuffer& classView = views.classView;
  const ViewBuffers shown = ShownViews(views);

  // Whether a paint now would differ from the recorded one, as a tick asks it.
  bool PictureChanged(const PaintedState& state, int32_t w, int32_t h, const PairList& list) {
    return !PaintedAroundViews(state, w, h, list) || ChangedViews(state, shown) != 0;
  }
};

TEST_F(RepaintCheck, NothingPaintedYetNeedsAPaint) {
  PaintedState state = {};
  EXPECT_TRUE(PictureChanged(state, kWidth, kHeight, PairList()));
  EXPECT_FALSE(PaintedAroundViews(state, kWidth, kHeight, PairList()));
  EXPECT_EQ(kAllViews, ChangedViews(state, shown));
}

TEST_F(RepaintCheck, UnchangedInputsNeedNoPaint) {
  PaintedState state = {};
  const PairList list = TwoPairs();
  RememberPainted(state, shown, kWidth, kHeight, list);
  EXPECT_FALSE(PictureChanged(state, kWidth, kHeight, list));
  // A capture of the same screen draws the same pixels again.
  SurfaceFillRect(captureBuffer.dc, 0, 0, kViewWidth, kViewHeight, MakeColor(9, 8, 7));
  EXPECT_FALSE(PictureChanged(state, kWidth, kHeight, TwoPairs()));
}

TEST_F(RepaintCheck, EachInputOfThePaintCounts) {
  // Beside whether the picture changed: which views changed (ChangedViews), and whether the
  // rest of the picture is still as painted (PaintedAroundViews), so that the views alone may
  // be drawn again.
  const struct {
    const char* what;
    std::function<void(PairList&, int32_t&, int32_t&)> change;
    uint32_t views;
    bool around;
  } cases[] = {
      {"one capture pixel, drawn by GDI",
       [this](PairList&, int32_t&, int32_t&) {
         SurfaceFillRect(captureBuffer.dc, 49, 99, 50, 100, MakeColor(9, 8, 6));
       },
       1, true},
      {"one capture pixel, set",
       [this](PairList&, int32_t&, int32_t&) { SurfaceSetPixel(captureBuffer.dc, 0, 0, 0); }, 1,
       true},
      {"the hue view",
       [this](PairList&, int32_t&, int32_t&) {
         SurfaceSetPixel(hueView.dc, 25, 50, MakeColor(255, 0, 0));
       },
       2, true},
      {"the class view",
       [this](PairList&, int32_t&, int32_t&) { SurfaceSetPixel(classView.dc, 6, 93, 0); }, 4, true},
      {"a capture appends",
       [](PairList& l, int32_t&, int32_t&) {
         AppendPair(l, {1, 1});
       },
       0, false},
      {"undo", [](PairList& l, int32_t&, int32_t&) { UndoPair(l); }, 0, false},
      {"reset", [](PairList& l, int32_t&, int32_t&) { ResetPairs(l); }, 0, false},
      // Same length, other content: undo and a new capture between two ticks.
      {"undo then another pair",
       [](PairList& l, int32_t&, int32_t&) {
         UndoPair(l);
         AppendPair(l, {3, 2});
       },
       0, false},
      {"client width", [](PairList&, int32_t& w, int32_t&) { w += 20; }, 0, false},
      {"client height", [](PairList&, int32_t&, int32_t& h) { h -= 1; }, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    PaintedState state = {};
    PairList list = TwoPairs();
    int32_t w = kWidth, h = kHeight;
    RememberPainted(state, shown, w, h, list);
    c.change(list, w, h);
    EXPECT_TRUE(PictureChanged(state, w, h, list));
    EXPECT_EQ(c.views, ChangedViews(state, shown));
    EXPECT_EQ(c.around, PaintedAroundViews(state, w, h, list));
    // Once painted, the new picture is the one to compare with.
    RememberPainted(state, shown, w, h, list);
    EXPECT_FALSE(PictureChanged(state, w, h, list));
  }
}

}  // namespace
