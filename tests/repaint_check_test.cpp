// A tick may skip its repaint only when the picture would come out the same: every input of
// the paint is watched, and nothing else.
#include "capture/repaint_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const int32_t kWidth = 344, kHeight = 181;

PairList TwoPairs() {
  PairList list;
  AppendPair(list, {2, 5});
  AppendPair(list, {3, 1});
  return list;
}

// Whether a paint now would differ from the recorded one, as a tick asks it.
bool PictureChanged(const PaintedState& state, const ViewRevisions& views, int32_t w, int32_t h,
                    const PairList& list) {
  return !PaintedAroundViews(state, w, h, list) || ChangedViews(state, views) != 0;
}

TEST(RepaintCheck, NothingPaintedYetNeedsAPaint) {
  PaintedState state = {};
  const ViewRevisions views = {{0, 0, 0}};
  EXPECT_TRUE(PictureChanged(state, views, kWidth, kHeight, PairList()));
  EXPECT_FALSE(PaintedAroundViews(state, kWidth, kHeight, PairList()));
  EXPECT_EQ(kAllViews, ChangedViews(state, views));
}

TEST(RepaintCheck, EachInputOfThePaintCounts) {
  // Beside whether the picture changed: which views changed (ChangedViews), and whether the
  // rest of the picture is still as painted (PaintedAroundViews), so that the views alone may
  // be drawn again.
  using Change = std::function<void(ViewRevisions&, PairList&, int32_t&, int32_t&)>;
  const struct {
    const char* what;
    Change change;
    uint32_t views;
    bool around;
  } cases[] = {
      {"nothing", [](ViewRevisions&, PairList&, int32_t&, int32_t&) {}, 0, true},
      {"another picture copied", [](ViewRevisions& v, PairList&, int32_t&, int32_t&) { ++v.of[0]; },
       1, true},
      {"a recognition painted both views",
       [](ViewRevisions& v, PairList&, int32_t&, int32_t&) { ++v.of[1], ++v.of[2]; }, 6, true},
      {"the class view alone", [](ViewRevisions& v, PairList&, int32_t&, int32_t&) { ++v.of[2]; },
       4, true},
      {"a capture appends",
       [](ViewRevisions& v, PairList& l, int32_t&, int32_t&) {
         ++v.of[1], ++v.of[2];
         AppendPair(l, {1, 1});
       },
       6, false},
      {"undo", [](ViewRevisions&, PairList& l, int32_t&, int32_t&) { UndoPair(l); }, 0, false},
      {"reset", [](ViewRevisions&, PairList& l, int32_t&, int32_t&) { ResetPairs(l); }, 0, false},
      // Same length, other content: undo and a new capture between two ticks.
      {"undo then another pair",
       [](ViewRevisions&, PairList& l, int32_t&, int32_t&) {
         UndoPair(l);
         AppendPair(l, {3, 2});
       },
       0, false},
      {"client width", [](ViewRevisions&, PairList&, int32_t& w, int32_t&) { w += 20; }, 0, false},
      {"client height", [](ViewRevisions&, PairList&, int32_t&, int32_t& h) { h -= 1; }, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PaintedState state = {};
    ViewRevisions views = {{3, 1, 1}};
    PairList list = TwoPairs();
    int32_t w = kWidth, h = kHeight;
    RememberPainted(state, views, w, h, list);
    c.change(views, list, w, h);
    EXPECT_EQ(c.views != 0 || !c.around, PictureChanged(state, views, w, h, list));
    EXPECT_EQ(c.views, ChangedViews(state, views));
    EXPECT_EQ(c.around, PaintedAroundViews(state, w, h, list));
    // Once painted, the new picture is the one to compare with.
    RememberPainted(state, views, w, h, list);
    EXPECT_FALSE(PictureChanged(state, views, w, h, list));
  }
}

}  // namespace
