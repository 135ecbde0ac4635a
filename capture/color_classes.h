#pragma once
#include <cstdint>
#include <cstring>

#include "capture/area_hues.h"
#include "capture/color_model.h"

// What recognition asks of one colour, from tables where ColorToHsv, NearestColor, HasNoHue and
// HsvToRgb divide and branch: a random picture has a new colour at every pixel. Each answer is
// the plain path's bit for bit, for every colour (color_classes_test goes through all of them).

// Each channel byte as ColorToHsv makes it a float.
struct ChannelFractions {
  float of[256];
};
extern const ChannelFractions kChannelFractions;

// The vivid colours with a given largest channel byte are those whose smallest channel byte is
// at most this (-1: none): saturation only falls as the smallest channel rises.
struct VividLimits {
  int16_t mostMinOf[256];
};
extern const VividLimits kVividLimits;

// NearestColor of each whole degree a hue of [0, 1) truncates to, for one set of reference hues.
const int32_t kHueDegrees = 360;
struct DegreeClasses {
  uint8_t of[kHueDegrees];
};
DegreeClasses DegreeClassesOf(const ReferenceHues& hues);

// A colour's hue, ColorToHsv(color).hue, and whether it is vivid, !HasNoHue(ColorToHsv(color)).
struct HueAndVivid {
  float hue;
  bool vivid;
};

// One copy of RgbToHsv's arithmetic for its three formulas, the channels and offset picked by
// the formula's number, and the red formula's one correction, wrapping a negative sector, picked
// by bits.
inline HueAndVivid HueAndVividOf(ColorValue color) {
  const uint32_t red = RedOf(color), green = GreenOf(color), blue = BlueOf(color);
  uint32_t max = red, min = red;
  max = green > max ? green : max;
  max = blue > max ? blue : max;
  min = green < min ? green : min;
  min = blue < min ? blue : min;
  const bool vivid = static_cast<int32_t>(min) <= kVividLimits.mostMinOf[max];
  if (max == min) return {0.0f, vivid};
  // Red is tested first, so a red sharing the maximum takes the red formula; then green. The
  // formula of channel k takes the difference of the two channels after it, round the circle.
  const uint32_t formula = red == max ? 0 : green == max ? 1 : 2;
  const uint64_t twice = static_cast<uint64_t>(color & 0xFFFFFF) * 0x1000001u;
  const float first = kChannelFractions.of[(twice >> (8 * formula + 8)) & 0xFF];
  const float second = kChannelFractions.of[(twice >> (8 * formula + 16)) & 0xFF];
  const double delta = static_cast<float>(static_cast<double>(kChannelFractions.of[max]) -
                                          kChannelFractions.of[min]);
  const double x = (static_cast<double>(first) - second) / delta;
  // x + 0.0 is x for the red formula, rounded once as its own cast rounds it.
  const float h6 = static_cast<float>(x + 2.0 * formula);
  const float wrapped = static_cast<float>(static_cast<double>(h6) + 6.0);
  const bool wraps = formula == 0 && h6 < 0.0f;
  uint32_t h6Bits, wrappedBits;
  std::memcpy(&h6Bits, &h6, sizeof h6Bits);
  std::memcpy(&wrappedBits, &wrapped, sizeof wrappedBits);
  const uint32_t pick = 0u - static_cast<uint32_t>(wraps);
  const uint32_t sectorBits = (wrappedBits & pick) | (h6Bits & ~pick);
  float sector;
  std::memcpy(&sector, &sectorBits, sizeof sector);
  // A sixth of a float rounded to float never lies near enough to a rounding boundary for the
  // product with the rounded 1/6 to fall on its other side.
  return {static_cast<float>(static_cast<double>(sector) * (1.0 / 6.0)), vivid};
}

// NearestColor(hue, hues) for a hue HueAndVividOf gives, with classes made for hues.
inline ColorId ClassOfHue(float hue, const DegreeClasses& classes) {
  return classes.of[static_cast<int32_t>(static_cast<double>(hue) * 360.0)];
}

// Where a sector of the hue circle puts its three channels, as bit shifts of a colour value: the
// one held full, the one rising across it (HsvToRgb's t) and the one falling (its q); the one of
// the two a sector does not have goes to the top byte, which the colour drops. The last row is
// hue 1.0.
struct HueSector {
  uint8_t fullShift;
  uint8_t risingShift;
  uint8_t fallingShift;
};
inline constexpr HueSector kHueSectors[7] = {{0, 8, 24},  {8, 24, 0},  {8, 16, 24}, {16, 24, 8},
                                             {16, 0, 24}, {0, 24, 16}, {0, 8, 24}};

// The hue view's colour of a hue HueAndVividOf gives: HsvToRgb of white at full saturation, each
// channel truncated to a byte. The third channel is 0 there. HsvToRgb's doubles hold every step
// exactly but the roundings to float, so the same roundings in float give the same bits: its sector
// fraction, its 1 - f, and 1 - (1 - f), which is f. A hue of a colour is 0 or above 1/1530, so
// each fraction in steps of 2^-40 is a whole number, and a byte is its product with 255 shifted
// down, truncated as the cast truncates.
inline ColorValue HueViewColorOf(float hue) {
  const float h6 = hue * 6.0f;
  const int32_t sector = static_cast<int32_t>(h6);
  const float rising = h6 - static_cast<float>(sector);
  const float falling = 1.0f - rising;
  const HueSector& s = kHueSectors[sector];
  const uint64_t risingByte =
      static_cast<uint64_t>(static_cast<int64_t>(rising * 0x1p40f)) * 255 >> 40;
  const uint64_t fallingByte =
      static_cast<uint64_t>(static_cast<int64_t>(falling * 0x1p40f)) * 255 >> 40;
  return static_cast<ColorValue>(
      (uint64_t{255} << s.fullShift | risingByte << s.risingShift | fallingByte << s.fallingShift) &
      0xFFFFFF);
}
