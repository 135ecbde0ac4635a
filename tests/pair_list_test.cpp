/*
 * Tests the pair list and the strip that shows it. AppendPair, UndoPair and ResetPairs edit the
 * list, StripSlotsPerRow and StripSlotOrigin lay the slots out in rows, StripColor maps colour ids
 * to fills, and DrawPairStrip paints each pair into a back buffer. Drawing tests start from
 * GreyBack and judge results by the pixels that left the background grey, or by comparing two
 * buffers pixel for pixel. The expected numbers put slot 0 at (5, 110), with slots 20 wide, rows
 * 40 high and a buffer of 1200 x 400.
 */
#include "capture/pair_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "support/screen_fixture.h"

namespace {

const int32_t kIntMax = std::numeric_limits<int32_t>::max();
const int32_t kIntMin = std::numeric_limits<int32_t>::min();
// Black is the outline colour the strip draws around each circle.
const ColorValue kBlack = 0;
const ColorValue kWhite = MakeColor(255, 255, 255);
const ColorValue kPurple = MakeColor(200, 0, 200);
const ColorValue kGreen = MakeColor(0, 255, 0);

std::string Hex(ColorValue c) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(c));
  return text;
}

// A grey back buffer as the paint handler leaves it before the strip is drawn.
ImageBuffer GreyBack() {
  ImageBuffer back;
  CreateImageBuffer(back, kBackBufferWidth, kBackBufferHeight, DesktopWindow());
  // Filling the whole buffer makes every pixel the background grey, which ChangedOutside treats as
  // untouched.
  FillBackground(back, kBackBufferWidth, kBackBufferHeight);
  return back;
}

// Pair i takes lower i mod 7 (0 to 6) and upper (i / 3) mod 6 + 1 (1 to 6), so ListOf(n) always
// equals the first n pairs of any longer ListOf list.
PairList ListOf(size_t count) {
  PairList list;
  // Every colour, the white fallback included, in a pattern that does not repeat per row.
  for (size_t i = 0; i < count; ++i)
    AppendPair(list, ColorPair{static_cast<ColorId>(i % 7), static_cast<ColorId>((i / 3) % 6 + 1)});
  return list;
}

// Number of pixels that differ, the first few reported.
int CompareBuffers(const ImageBuffer& expected, const ImageBuffer& actual) {
  int differ = 0;
  for (int32_t y = 0; y < kBackBufferHeight; ++y) {
    for (int32_t x = 0; x < kBackBufferWidth; ++x) {
      ColorValue e = SurfaceGetPixel(expected.dc, x, y), a = SurfaceGetPixel(actual.dc, x, y);
      // Only the first three differences become failures, which keeps the log short, but the count
      // covers all of them.
      if (e != a && ++differ <= 3)
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): expected " << Hex(e) << ", got "
                      << Hex(a);
    }
  }
  return differ;
}

// Pixels different from the background grey outside the box [left, right) x [top, bottom).
int ChangedOutside(const ImageBuffer& back, int32_t left, int32_t top, int32_t right,
                   int32_t bottom) {
  int changed = 0;
  // With left = right = 0, every pixel counts as outside, so the call checks that nothing changed
  // at all.
  for (int32_t y = 0; y < kBackBufferHeight; ++y)
    for (int32_t x = 0; x < kBackBufferWidth; ++x)
      if ((x < left || x >= right || y < top || y >= bottom) &&
          SurfaceGetPixel(back.dc, x, y) != kBackgroundColor)
        ++changed;
  return changed;
}

// Undo on an empty list leaves it empty. Otherwise each call removes one pair from the end, and
// extra undos past empty do nothing.
TEST(PairListEditing, UndoRemovesOnlyTheLastPair) {
  PairList list;
  UndoPair(list);
  EXPECT_TRUE(list.pairs.empty());

  AppendPair(list, ColorPair{1, 2});
  AppendPair(list, ColorPair{3, 4});
  AppendPair(list, ColorPair{5, 1});
  UndoPair(list);
  ASSERT_EQ(2u, list.pairs.size());
  EXPECT_EQ(1, list.pairs[0].lower);
  EXPECT_EQ(2, list.pairs[0].upper);
  EXPECT_EQ(3, list.pairs[1].lower);
  EXPECT_EQ(4, list.pairs[1].upper);

  UndoPair(list);
  UndoPair(list);
  UndoPair(list);
  EXPECT_TRUE(list.pairs.empty());
}

// Reset works on an empty list too, and appending afterwards starts again at index 0.
TEST(PairListEditing, ResetEmptiesTheList) {
  PairList list;
  ResetPairs(list);
  EXPECT_TRUE(list.pairs.empty());

  AppendPair(list, ColorPair{2, 3});
  AppendPair(list, ColorPair{4, 5});
  ResetPairs(list);
  EXPECT_TRUE(list.pairs.empty());
  AppendPair(list, ColorPair{5, 2});
  ASSERT_EQ(1u, list.pairs.size());
  EXPECT_EQ(5, list.pairs[0].lower);
  EXPECT_EQ(2, list.pairs[0].upper);
}

// Slots per row are (clientWidth - 5) / 20, truncated and never below 0: 44 gives 39 / 20 = 1 and
// 45 gives 40 / 20 = 2. kIntMin checks that a width whose subtraction would overflow still yields
// 0.
TEST(StripLayout, SlotsPerRowTruncate) {
  const struct {
    int32_t clientWidth, slots;
  } cases[] = {{kIntMin, 0}, {-100, 0}, {0, 0},     {24, 0},
               {25, 1},      {44, 1},   {45, 2},    {64, 2},
               {65, 3},      {344, 16}, {1200, 59}, {kIntMax, (kIntMax - 5) / 20}};
  for (const auto& c : cases)
    EXPECT_EQ(c.slots, StripSlotsPerRow(c.clientWidth)) << "client width " << c.clientWidth;
}

// The origin is x = 5 + 20 * (index % slots) and y = 110 + 40 * (index / slots). At width 344
// there are 16 slots, so index 33 is column 1 of row 2, at (25, 190).
TEST(StripLayout, SlotOriginsWrapIntoRows) {
  const struct {
    int32_t clientWidth;
    size_t index;
    int32_t x, y;
  } cases[] = {
      {25, 0, 5, 110},   {25, 1, 5, 150},    {25, 6, 5, 350},
      {344, 0, 5, 110},  {344, 1, 25, 110},  {344, 15, 305, 110},
      {344, 16, 5, 150}, {344, 33, 25, 190}, {45, 5, 25, 190},
  };
  for (const auto& c : cases) {
    int32_t x = -1, y = -1;
    StripSlotOrigin(c.index, StripSlotsPerRow(c.clientWidth), &x, &y);
    EXPECT_EQ(c.x, x) << "width " << c.clientWidth << " index " << c.index;
    EXPECT_EQ(c.y, y) << "width " << c.clientWidth << " index " << c.index;
  }
}

// With one slot per row, 40 * index cannot fit in int32_t for these indexes, yet y must stay at or
// below the buffer bottom instead of wrapping to a visible or negative value.
TEST(StripLayout, HugeIndexStaysFarBelowInsteadOfWrapping) {
  const size_t indexes[] = {std::numeric_limits<size_t>::max(), size_t(1) << 40, 60000000};
  for (size_t index : indexes) {
    int32_t x = -1, y = -1;
    StripSlotOrigin(index, 1, &x, &y);
    EXPECT_EQ(5, x) << index;
    EXPECT_GE(y, kBackBufferHeight) << index;
  }
}

// Ids 1 to 5 give red, green, blue, yellow and purple; every other id, including 0, negatives and
// the int32_t limits, gives white.
TEST(StripColor, MapsColorIdsAndFallsBackToWhite) {
  const struct {
    ColorId id;
    ColorValue color;
  } cases[] = {{1, MakeColor(255, 0, 0)},
               {2, kGreen},
               {3, MakeColor(0, 0, 255)},
               {4, MakeColor(255, 255, 0)},
               {5, kPurple},
               {0, kWhite},
               {6, kWhite},
               {-1, kWhite},
               {kIntMax, kWhite},
               {kIntMin, kWhite}};
  for (const auto& c : cases) EXPECT_EQ(Hex(c.color), Hex(StripColor(c.id))) << "id " << c.id;
}

// A slot is 20 x 40, with the upper circle in its top 20 x 20 box and the lower circle below it.
// At width 344, pair 0 sits at (5, 110), so the circles centre on (15, 120) and (15, 140);
// out-of-range ids show white in either place.
TEST(DrawPairStrip, DrawsUpperAboveLowerInsideTheSlot) {
  const struct {
    ColorId lower, upper;
    ColorValue lowerColor, upperColor;
  } cases[] = {
      {2, 5, kGreen, kPurple}, {0, 9, kWhite, kWhite}, {-3, 1, kWhite, MakeColor(255, 0, 0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE("lower " + std::to_string(c.lower) + " upper " + std::to_string(c.upper));
    ImageBuffer back = GreyBack();
    PairList list;
    AppendPair(list, ColorPair{c.lower, c.upper});
    DrawPairStrip(back, 344, list);
    // Circle centres carry the fill; the middle of each box edge is on the black outline;
    // the box corners lie outside the circle.
    EXPECT_EQ(Hex(c.upperColor), Hex(SurfaceGetPixel(back.dc, 15, 120)));
    EXPECT_EQ(Hex(c.lowerColor), Hex(SurfaceGetPixel(back.dc, 15, 140)));
    const int32_t outline[][2] = {{15, 110}, {5, 120}, {24, 120}, {15, 129},
                                  {15, 130}, {5, 140}, {24, 140}, {15, 149}};
    for (const auto& p : outline)
      EXPECT_EQ(Hex(kBlack), Hex(SurfaceGetPixel(back.dc, p[0], p[1])))
          << "(" << p[0] << ", " << p[1] << ")";
    const int32_t corners[][2] = {{5, 110}, {24, 110}, {5, 149}, {24, 149}};
    for (const auto& p : corners)
      EXPECT_EQ(Hex(kBackgroundColor), Hex(SurfaceGetPixel(back.dc, p[0], p[1])))
          << "(" << p[0] << ", " << p[1] << ")";
    // Nothing outside the slot's box [5, 25) x [110, 150) may change.
    EXPECT_EQ(0, ChangedOutside(back, 5, 110, 25, 150));
  }
}

// Neither an empty list nor a width under 25, which leaves no slot per row, may draw anything.
TEST(DrawPairStrip, NothingFitsOrNothingToDraw) {
  const struct {
    int32_t clientWidth;
    size_t pairs;
  } cases[] = {{344, 0}, {24, 5}, {0, 5}, {-40, 5}, {kIntMin, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.clientWidth) + " pairs " + std::to_string(c.pairs));
    ImageBuffer back = GreyBack();
    DrawPairStrip(back, c.clientWidth, ListOf(c.pairs));
    EXPECT_EQ(0, ChangedOutside(back, 0, 0, 0, 0));
  }
}

TEST(DrawPairStrip, RowsBelowTheBufferAreClippedAway) {
  // One slot per row: row r is pair r at y = 110 + 40 r; row 7 starts at 390, ten lines above
  // the bottom of the buffer.
  ImageBuffer sevenRows = GreyBack();
  DrawPairStrip(sevenRows, 25, ListOf(7));
  EXPECT_EQ(0, ChangedOutside(sevenRows, 5, 110, 25, 390));
  // Pair 6 is the last full row at y = 350, and its lower circle's centre is at 350 + 30 = 380.
  EXPECT_EQ(Hex(StripColor(ListOf(7).pairs[6].lower)), Hex(SurfaceGetPixel(sevenRows.dc, 15, 380)));

  ImageBuffer eightRows = GreyBack();
  PairList eight = ListOf(8);
  DrawPairStrip(eightRows, 25, eight);
  // Row 7 starts at 390, so y = 398 lies in its upper circle and y = 390 on that circle's top
  // outline; the rest of the slot lies below the buffer.
  EXPECT_EQ(Hex(StripColor(eight.pairs[7].upper)), Hex(SurfaceGetPixel(eightRows.dc, 15, 398)));
  EXPECT_EQ(Hex(kBlack), Hex(SurfaceGetPixel(eightRows.dc, 15, 390)));
  // Row 7 touches only its top ten lines; everything above it is as seven rows left it.
  int differAbove = 0;
  for (int32_t y = 0; y < 390; ++y)
    for (int32_t x = 0; x < kBackBufferWidth; ++x)
      if (SurfaceGetPixel(eightRows.dc, x, y) != SurfaceGetPixel(sevenRows.dc, x, y)) ++differAbove;
  EXPECT_EQ(0, differAbove);

  // Thirty pairs draw the same as eight, because rows from 8 on start at 430 or lower. The list
  // itself keeps all thirty pairs.
  ImageBuffer manyRows = GreyBack();
  PairList many = ListOf(30);
  DrawPairStrip(manyRows, 25, many);
  EXPECT_EQ(30u, many.pairs.size());
  EXPECT_EQ(0, CompareBuffers(eightRows, manyRows));
}

// At width kIntMax, every pair shares row 0, and only the first 60 start inside the 1200 width,
// the last at x = 5 + 20 * 59 = 1185.
TEST(DrawPairStrip, LongListDrawsExactlyWhatItsVisiblePairsDraw) {
  // visible: the pairs whose slots reach into the 1200 x 400 buffer, eight rows of at most
  // 59 columns.
  const struct {
    int32_t clientWidth;
    size_t visible;
  } cases[] = {{344, 8 * 16}, {25, 8}, {1200, 8 * 59}, {kIntMax, 60}};
  PairList all = ListOf(100000);
  for (const auto& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.clientWidth));
    PairList visible = ListOf(c.visible);
    ImageBuffer fromVisible = GreyBack();
    DrawPairStrip(fromVisible, c.clientWidth, visible);
    ImageBuffer fromAll = GreyBack();
    DrawPairStrip(fromAll, c.clientWidth, all);
    EXPECT_EQ(0, CompareBuffers(fromVisible, fromAll));
    // The last visible pair did get drawn: the middle of its upper circle's top ten lines.
    int32_t x, y;
    // For that last slot at kIntMax, x + 10 = 1195 is still inside the width, and in row 7, y + 5
    // = 395 is inside the 400 lines.
    StripSlotOrigin(c.visible - 1, StripSlotsPerRow(c.clientWidth), &x, &y);
    EXPECT_EQ(Hex(StripColor(visible.pairs[c.visible - 1].upper)),
              Hex(SurfaceGetPixel(fromAll.dc, x + 10, y + 5)));
  }
}

}  // namespace
