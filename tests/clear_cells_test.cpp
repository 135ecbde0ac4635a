/*
 * Tests that ClearCells accepts a capture only when each cell's hued pixels are all of one colour.
 * DrawPair paints two stacked cells from the letter cells and can lay sparkles, stray pixels or
 * dimming over them. Clear runs RecognizePairRows into CellRows and then passes those rows to
 * ClearCells. The second test slides a four-cell strip so that a half can span two cells.
 */
#include "capture/clear_cells.h"

#include <gtest/gtest.h>

#include <string>

#include "capture/image_buffer.h"
#include "capture/pair_recognition.h"
#include "platform/surface.h"
#include "support/letter_cells.h"
#include "support/test_support.h"

namespace {

// A capture of two cells, upper and lower, each a 50 x 50 slot (support/letter_cells.h has the
// letters), with what spoils a still picture laid over it.
enum class Over { Nothing, Sparkles, StrayPixels, Dimmed };

void DrawPair(ImageBuffer& capture, char upper, char lower, Over over) {
  for (int32_t y = 0; y < kViewHeight; ++y) {
    for (int32_t x = 0; x < kViewWidth; ++x) {
      // Rows from 50 on draw the lower cell, and y % 50 gives the row inside the cell: for
      // example, y = 73 reads row 23 of the lower letter.
      ColorValue c = GameCellPixel(y < 50 ? upper : lower, x, y % 50, 50);
      const uint32_t spot = GameTexture(x + 3, y + 5);
      // The spoiled pixels are those whose texture value is a multiple of 40 (a sparkle) or of 60
      // (a stray green pixel).
      if (over == Over::Sparkles && spot % 40 == 0) c = MakeColor(255, 255, 240);
      if (over == Over::StrayPixels && spot % 60 == 0) c = MakeColor(40, 200, 60);
      if (over == Over::Dimmed) c = GameShaded(c, 0.2);
      SurfaceSetPixel(capture.dc, x, y, c);
    }
  }
}

bool Clear(char upper, char lower, Over over = Over::Nothing) {
  ImageBuffer& capture = KeptImageBuffer(kViewWidth, kViewHeight);
  DrawPair(capture, upper, lower, over);
  // Static, so one ClassCache is shared by every case that calls Clear.
  static ClassCache classes = {};
  ColorPair pair;
  CellRows rows;
  RecognizePairRows(capture, kDefaultReferenceHues, classes, &pair, &rows);
  return ClearCells(rows, capture.height);
}

TEST(ClearCells, ACellIsClearWhenItsPixelsWithAHueAreOfOneColour) {
  const struct {
    const char* name;
    char upper, lower;
    Over over;
    bool clear;
  } cases[] = {
      {"gems", 'r', 'b', Over::Nothing, true},
      {"gems of every colour", 'y', 'g', Over::Nothing, true},
      {"a crash gem over a gem: orb and ring on grey stone", 'B', 'y', Over::Nothing, true},
      {"two crash gems", 'G', 'R', Over::Nothing, true},
      {"a diamond: white with pale violet facets", 'w', 'r', Over::Nothing, true},
      {"a gem over a diamond", 'g', 'w', Over::Nothing, true},
      {"a white jewel with a faint tint", 't', 'b', Over::Nothing, true},
      {"sparkles over gems", 'r', 'Y', Over::Sparkles, true},
      {"an empty box", '.', '.', Over::Nothing, false},
      {"a gem over an empty slot", 'r', '.', Over::Nothing, false},
      {"grey stone alone", 's', 'y', Over::Nothing, false},
      {"a cell of two colours", 'm', 'b', Over::Nothing, false},
      {"sparkles on an empty box", '.', '.', Over::Sparkles, false},
      {"a few stray pixels on an empty box", '.', '.', Over::StrayPixels, false},
      {"gems dimmed to a fifth", 'r', 'b', Over::Dimmed, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.clear, Clear(c.upper, c.lower, c.over)) << c.name;
}

// A cell is its half of the rows: a picture caught between two pairs shows two colours in a half.
TEST(ClearCells, AHalfShowingTwoCellsIsNotClear) {
  ImageBuffer& capture = KeptImageBuffer(kViewWidth, kViewHeight);
  static ClassCache classes = {};
  for (const int32_t offset : {0, 10, 25, 40}) {
    for (int32_t y = 0; y < kViewHeight; ++y)
      for (int32_t x = 0; x < kViewWidth; ++x) {
        // With offset 10, rows 0 to 39 of the capture show 'r' and rows 40 to 49 show 'g', so the
        // upper half holds two colours. Only offset 0 lines the halves up with whole cells.
        const int32_t strip = y + offset;
        SurfaceSetPixel(capture.dc, x, y, GameCellPixel("rgby"[strip / 50], x, strip % 50, 50));
      }
    ColorPair pair;
    CellRows rows;
    RecognizePairRows(capture, kDefaultReferenceHues, classes, &pair, &rows);
    EXPECT_EQ(offset == 0, ClearCells(rows, capture.height)) << "slid by " << offset;
  }
}

}  // namespace
