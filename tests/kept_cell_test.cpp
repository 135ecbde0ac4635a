/*
 * Checks KeptCellOf, which turns hue sums gathered with AddAreaHue into one kept cell. When the
 * winning class has hue samples, the cell's source is kHue and its hue is their weighted circular
 * mean. Otherwise the source is kVote and the cell carries the winner as its voted class. Expected
 * hues are compared modulo 360 degrees.
 */
#include "capture/kept_cell.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/recognition_support.h"

namespace {

TEST(KeptCellTest, ACellHueIsTheCircularMeanOfTheWinningClassesVividPixels) {
  struct Pixels {
    ColorId id;
    double degrees;
    int32_t count;
  };
  struct Case {
    const char* name;
    std::vector<Pixels> pixels;
    ColorId winner;
    CellSource source;
    double hue;
  };
  const Case cases[] = {
      {"one hue", {{kColorRed, 30, 10}}, kColorRed, CellSource::kHue, 30},
      {"across 0", {{kColorRed, 350, 5}, {kColorRed, 10, 5}}, kColorRed, CellSource::kHue, 0},
      // atan(-tan(10) / 2): not the plain mean of 350, 350, 350 and 10.
      {"weighted across 0",
       {{kColorRed, 350, 3}, {kColorRed, 10, 1}},
       kColorRed,
       CellSource::kHue,
       354.9600},
      {"other classes left out",
       {{kColorRed, 20, 5}, {kColorYellow, 80, 50}},
       kColorRed,
       CellSource::kHue,
       20},
      {"no vivid pixel of the winner", {{kColorYellow, 80, 50}}, kColorRed, CellSource::kVote, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AreaHues sums = {};
    for (const Pixels& p : c.pixels)
      AddAreaHue(sums, p.id, static_cast<float>(p.degrees / 360.0), p.count);
    const KeptCell cell = KeptCellOf(sums, c.winner);
    EXPECT_EQ(c.source, cell.source);
    if (c.source == CellSource::kHue) {
      const double off = cell.hue - c.hue;
      // The difference is folded into -180 to 180 first, so a result of 359.99 against an expected
      // 0 counts as 0.01 off.
      EXPECT_NEAR(0.0, off > 180 ? off - 360 : off < -180 ? off + 360 : off, 0.05) << cell.hue;
    } else {
      // With no hue of the winner there is no hue to check; only the voted class must equal the
      // winner.
      EXPECT_EQ(c.winner, cell.voted);
    }
  }
}

TEST(KeptCellTest, AMeanOfRealPixelsLandsOnTheirHue) {
  // Shaded orange: each shade has the same hue, within a float step.
  AreaHues sums = {};
  // Red and green scale together, with green kept at half of red and blue at 0; the weights grow
  // from 1 to 8, so the shades count unequally.
  for (int shade = 0; shade < 8; ++shade) {
    Hsv hsv;
    const float scale = 1.0f - 0.08f * shade;
    RgbToHsv(hsv, scale, scale * 0.5f, 0.0f);
    AddAreaHue(sums, kColorRed, hsv.hue, 1 + shade);
  }
  const KeptCell cell = KeptCellOf(sums, kColorRed);
  ASSERT_EQ(CellSource::kHue, cell.source);
  EXPECT_NEAR(30.0, cell.hue, 0.1);
}

}  // namespace
