/*
 * Pins the colour model's arithmetic down to the exact bit. It covers RGB-to-HSV and HSV-to-RGB
 * conversion, the test for pixels too dull or dark to have a hue, picking the nearest of five
 * reference colours for a hue, and reading those references from Settings. Each table-driven test
 * labels its rows through SCOPED_TRACE or a streamed name, so a failing row names itself. The
 * fixture gives every test a fresh copy of the default references, and a test that moves one
 * changes only its own copy. Floats are compared as bit patterns, so a result one representable
 * step away still fails.
 */
#include "capture/color_model.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "common/settings.h"

namespace {

// Bit patterns, so that a hue one float step off fails and prints both values.
uint32_t Bits(float value) {
  uint32_t bits;
  // memcpy reads the float's bytes without breaking aliasing rules; it copies sizeof bits bytes,
  // so it relies on float being 32 bits wide.
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The bit patterns decide the result, and the streamed decimal values only make a failure
// readable.
#define EXPECT_FLOAT_BITS(expected, actual) \
  EXPECT_EQ(Bits(expected), Bits(actual)) << "expected " << (expected) << ", got " << (actual)

// Every case classifies against the default references unless it changes them.
class ColorModelTest : public ::testing::Test {
 protected:
  // A per-test copy, so a reference moved in one test cannot leak into the next.
  ReferenceHues hues = kDefaultReferenceHues;
};

struct RgbToHsvCase {
  const char* name;
  float red, green, blue;
  float hue, saturation, value;
};

// Expected hues are the float nearest each exact formula value. For example, yellow's 1/6 becomes
// 0.1666666716337204f, and magenta takes the red formula with 6 added, ending at 5/6.
TEST_F(ColorModelTest, RgbToHsvGivesTheRoundedFloatOfEachFormula) {
  const RgbToHsvCase cases[] = {
      {"red", 1, 0, 0, 0.0f, 1, 1},
      {"yellow, red formula with h6 1", 1, 1, 0, 0.1666666716337204f, 1, 1},
      {"green", 0, 1, 0, 0.3333333432674408f, 1, 1},
      {"cyan, green formula", 0, 1, 1, 0.5f, 1, 1},
      {"blue", 0, 0, 1, 0.6666666865348816f, 1, 1},
      {"magenta, red formula plus 6", 1, 0, 1, 0.8333333134651184f, 1, 1},
      {"black", 0, 0, 0, 0, 0, 0},
      {"white", 1, 1, 1, 0, 0, 1},
      {"grey", 0.5f, 0.5f, 0.5f, 0, 0, 0.5f},
      {"dark orange", 0.5f, 0.25f, 0, 0.0833333358168602f, 1, 0.5f},
      {"half-saturated blue", 0.25f, 0.375f, 0.5f, 0.5833333134651184f, 0.5f, 0.5f},
      // Pixel (0, 5, 6): single-precision arithmetic throughout would give 0.527777731.
      {"dim blue, rounded only where stored", 0, static_cast<float>(5 / 255.0),
       static_cast<float>(6 / 255.0), 0.5277777910232544f, 1, static_cast<float>(6 / 255.0)},
  };
  for (const RgbToHsvCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeded with -1 so that an output field RgbToHsv never wrote cannot pass for a legitimate 0.
    Hsv hsv = {-1, -1, -1};
    RgbToHsv(hsv, c.red, c.green, c.blue);
    EXPECT_FLOAT_BITS(c.hue, hsv.hue);
    EXPECT_FLOAT_BITS(c.saturation, hsv.saturation);
    EXPECT_FLOAT_BITS(c.value, hsv.value);
  }
}

struct HsvToRgbCase {
  const char* name;
  float hue, saturation;
  Rgb in, out;
};

// The limits sit between neighbouring rows. (200,131,131) has saturation 69/200 = 0.345 and no
// hue, while (200,129,129) has 71/200 = 0.355 and keeps one. Value 63/255 has no hue, and 64/255
// keeps one.
TEST_F(ColorModelTest, GreyWhiteBlackAndDeepShadeHaveNoHue) {
  const struct {
    const char* name;
    uint32_t red, green, blue;
    bool noHue;
  } cases[] = {
      {"black", 0, 0, 0, true},
      {"white", 255, 255, 255, true},
      {"grey stone", 128, 124, 120, true},
      {"pale pink", 255, 200, 200, true},
      {"deep blue shade", 0, 0, 60, true},
      {"pure red", 255, 0, 0, false},
      {"dim but lit green", 0, 70, 0, false},
      {"pale violet facet", 150, 150, 255, false},
      // Just either side of each limit.
      {"saturation 0.345", 200, 131, 131, true},
      {"saturation 0.355", 200, 129, 129, false},
      {"value 63 of 255", 63, 0, 0, true},
      {"value 64 of 255", 64, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Hsv hsv;
    // The channel goes through a double division and is then rounded to float, the same path the
    // dim-blue row above uses.
    RgbToHsv(hsv, static_cast<float>(c.red / 255.0), static_cast<float>(c.green / 255.0),
             static_cast<float>(c.blue / 255.0));
    EXPECT_EQ(c.noHue, HasNoHue(hsv)) << hsv.saturation << " " << hsv.value;
  }
}

// The incoming triple scales the result, as the last rows show. Hue 1/16 gives h*6 = 0.375 in
// sector 0, so green becomes 0.375. Hue 0.25 gives 1.5, which is sector 1 with fraction 0.5, so
// red becomes 1 - 0.5.
TEST_F(ColorModelTest, HsvToRgbScalesTheTripleBySector) {
  const HsvToRgbCase cases[] = {
      {"no saturation keeps white", 0.3f, 0, {1, 1, 1}, {1, 1, 1}},
      {"hue 0", 0, 1, {1, 1, 1}, {1, 0, 0}},
      {"hue 0.25", 0.25f, 1, {1, 1, 1}, {0.5f, 1, 0}},
      {"hue 0.5", 0.5f, 1, {1, 1, 1}, {0, 1, 1}},
      {"hue exactly 1 looks like hue 0", 1.0f, 1, {1, 1, 1}, {1, 0, 0}},
      {"sector 0", 1.0f / 16, 1, {1, 1, 1}, {1, 0.375f, 0}},
      {"sector 1", 3.0f / 16, 1, {1, 1, 1}, {0.875f, 1, 0}},
      {"sector 2", 6.0f / 16, 1, {1, 1, 1}, {0, 1, 0.25f}},
      {"sector 3", 9.0f / 16, 1, {1, 1, 1}, {0, 0.625f, 1}},
      {"sector 4", 11.0f / 16, 1, {1, 1, 1}, {0.125f, 0, 1}},
      {"sector 5", 14.0f / 16, 1, {1, 1, 1}, {1, 0, 0.75f}},
      {"the incoming triple acts as the value", 0, 1, {0.5f, 0.5f, 0.5f}, {0.5f, 0, 0}},
      {"half saturation", 0.5f, 0.5f, {1, 1, 1}, {0.5f, 1, 1}},
      // Truncation toward zero: sector -1 with fraction -0.5, not sector -2 with fraction 0.5.
      {"negative hue", -0.25f, 1, {1, 1, 1}, {1, -0.5f, 0}},
      {"hue far beyond int range", 1e30f, 1, {1, 1, 1}, {1, 0, 0}},
  };
  for (const HsvToRgbCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from c.in because HsvToRgb reads the triple as the value and overwrites it in place.
    Rgb rgb = c.in;
    HsvToRgb(c.hue, c.saturation, rgb);
    EXPECT_FLOAT_BITS(c.out.red, rgb.red);
    EXPECT_FLOAT_BITS(c.out.green, rgb.green);
    EXPECT_FLOAT_BITS(c.out.blue, rgb.blue);
  }
}

// A hue whose product with 360 lies inside the degree, safely away from both of its ends.
double HueOfDegree(int deg) { return (deg + 0.5) / 360.0; }

// Each adjacent pair of rows brackets one boundary: the last degree one colour still wins, then
// the first degree the next colour wins.
TEST_F(ColorModelTest, NearestColorSplitsTheDefaultCircleAtTheseDegrees) {
  const struct {
    int deg;
    ColorId expected;
  } cases[] = {
      {0, 1},   {36, 1},  {37, 4},  {72, 4},  {107, 4}, {108, 2}, {144, 2}, {180, 2},
      {181, 3}, {216, 3}, {252, 3}, {253, 5}, {288, 5}, {323, 5}, {324, 1}, {359, 1},
  };
  for (const auto& c : cases) {
    // HueOfDegree keeps the product with 360 inside the degree, so truncation lands on exactly
    // c.deg.
    EXPECT_EQ(c.expected, NearestColor(HueOfDegree(c.deg), hues)) << "deg " << c.deg;
  }
}

// NearestColor turns the hue into a whole degree by multiplying in double precision and truncating
// toward zero. Each row is chosen so that rounding, single precision or flooring would each give a
// different colour.
TEST_F(ColorModelTest, NearestColorTruncatesTheDegree) {
  const struct {
    const char* name;
    double hue;
    ColorId expected;
  } cases[] = {
      // Rounding would give 37 (yellow) and 108 (green).
      {"a hair below 37", (37.0 - 1e-9) / 360.0, 1},
      {"a hair below 108", (108.0 - 1e-9) / 360.0, 4},
      // Single precision would make the product 300; double precision leaves 299.99...
      {"float magenta", static_cast<double>(0.8333333134651184f), 5},
      // Toward zero gives -36, a tie of red and purple; flooring would give -37, purple alone.
      {"negative hue", -36.5 / 360.0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, NearestColor(c.hue, hues)) << c.name;
  }

  // With red moved to 311, 299 is purple's by 11 to 12 and 300 would be red's.
  hues.byColor[kColorRed] = 311;
  // The same float magenta hue, 299.99... in double precision, now goes to purple only because
  // truncation keeps it at 299.
  EXPECT_EQ(5, NearestColor(static_cast<double>(0.8333333134651184f), hues));
}

// Colours built at full intensity go through RgbToHsv and then NearestColor, so any float error in
// the hue reaches the classification.
TEST_F(ColorModelTest, FullIntensityColoursClassifyByTheirFloatHue) {
  const struct {
    const char* name;
    float red, green, blue;
    ColorId expected;
  } cases[] = {
      {"red", 1, 0, 0, 1},
      {"yellow", 1, 1, 0, 4},
      {"green", 0, 1, 0, 2},
      {"cyan ties to green", 0, 1, 1, 2},
      {"blue", 0, 0, 1, 3},
      {"magenta at 299", 1, 0, 1, 5},
      {"black", 0, 0, 0, 1},
      {"white", 1, 1, 1, 1},
      {"grey", 0.25f, 0.25f, 0.25f, 1},
  };
  for (const auto& c : cases) {
    Hsv hsv;
    RgbToHsv(hsv, c.red, c.green, c.blue);
    // Black, white and grey all come out of RgbToHsv with hue 0, so they classify like red.
    EXPECT_EQ(c.expected, NearestColor(hsv.hue, hues)) << c.name;
  }
}

// Each colour gets a distinct value, so a Settings field copied into the wrong slot fails.
TEST(ReferenceHuesOf, EachColourTakesItsOwnSetting) {
  Settings settings = {};
  settings.hueRed = 11;
  settings.hueGreen = 22;
  settings.hueBlue = 33;
  settings.hueYellow = 44;
  settings.huePurple = 55;
  const ReferenceHues hues = ReferenceHuesOf(settings);
  const struct {
    ColorId id;
    int32_t hue;
  } cases[] = {
      {kColorRed, 11}, {kColorGreen, 22}, {kColorBlue, 33}, {kColorYellow, 44}, {kColorPurple, 55}};
  for (const auto& c : cases) EXPECT_EQ(c.hue, hues.byColor[c.id]) << "colour " << c.id;
  EXPECT_TRUE(SameHues(hues, ReferenceHuesOf(settings)));
  // Bumping one slot at a time checks that SameHues compares every slot, not just some of them.
  for (const auto& c : cases) {
    ReferenceHues other = hues;
    ++other.byColor[c.id];
    EXPECT_FALSE(SameHues(hues, other)) << "colour " << c.id;
  }
}

TEST_F(ColorModelTest, NearestColorUsesTheReferencesAsTheyStand) {
  // A reference beyond 359 is not reduced: its distance goes negative and beats every other.
  hues.byColor[kColorYellow] = 400;
  // A hue of 0 lies 400 below the moved yellow reference, and no other reference comes as close.
  EXPECT_EQ(4, NearestColor(0.0, hues));

  // Moved references move the boundaries; ties still go to the lower ColorId.
  hues.byColor[kColorYellow] = 60;
  hues.byColor[kColorGreen] = 120;
  hues.byColor[kColorBlue] = 240;
  hues.byColor[kColorPurple] = 300;
  EXPECT_EQ(4, NearestColor(HueOfDegree(60), hues));
  EXPECT_EQ(2, NearestColor(HueOfDegree(90), hues));   // yellow and green at 30 each
  EXPECT_EQ(1, NearestColor(HueOfDegree(330), hues));  // red and purple at 30 each
  EXPECT_EQ(5, NearestColor(HueOfDegree(299), hues));
}

// Only the range of the answer is checked, not the colour. The hues and references are chosen so
// that the degree or the distance could overflow or become NaN.
TEST_F(ColorModelTest, NearestColorAlwaysNamesOneOfTheFiveColours) {
  const double extremeHues[] = {1e300,
                                -1e300,
                                std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                5.9e6,
                                -5.9e6};
  const int32_t extremeRefs[] = {INT32_MIN, INT32_MAX};
  for (int32_t ref : extremeRefs) {
    hues.byColor[kColorRed] = ref;
    hues.byColor[kColorPurple] = ref;
    for (double hue : extremeHues) {
      const ColorId id = NearestColor(hue, hues);
      EXPECT_TRUE(id >= 1 && id <= 5) << "hue " << hue << " ref " << ref << " gave " << id;
    }
  }
}

}  // namespace
