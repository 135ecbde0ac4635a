#include "capture/color_model.h"

const ColorLook kColorLooks[kColorCount + 1] = {
    {0, MakeColor(255, 255, 255)},
    {MakeColor(255, 0, 0), MakeColor(255, 0, 0)},
    {MakeColor(0, 255, 0), MakeColor(0, 255, 0)},
    {MakeColor(0, 0, 255), MakeColor(0, 0, 255)},
    {MakeColor(255, 255, 0), MakeColor(255, 255, 0)},
    {MakeColor(255, 0, 255), MakeColor(200, 0, 200)},
};

#include <cmath>
#include <cstdint>

// Every value the classification depends on is rounded to float exactly where the arithmetic
// says so, by storing it into a float; everything between those points runs in double.

void RgbToHsv(Hsv& hsv, float red, float green, float blue) {
  float max = red;
  if (green > max) max = green;
  if (blue > max) max = blue;
  float min = red;
  if (green < min) min = green;
  if (blue < min) min = blue;

  const float delta = static_cast<float>(static_cast<double>(max) - min);
  float h6 = 0.0f;
  if (delta > 0.0f) {
    // Red is tested first, so a red sharing the maximum takes the red formula.
    if (max == red) {
      h6 = static_cast<float>((static_cast<double>(green) - blue) / delta);
      if (h6 < 0.0f) h6 = static_cast<float>(static_cast<double>(h6) + 6.0);
    } else if (max == green) {
      h6 = static_cast<float>((static_cast<double>(blue) - red) / delta + 2.0);
    } else {
      h6 = static_cast<float>((static_cast<double>(red) - green) / delta + 4.0);
    }
  }
  hsv.hue = static_cast<float>(static_cast<double>(h6) / 6.0);
  hsv.value = max;
  // Black has no saturation to divide out; delta is 0 there.
  hsv.saturation = max == 0.0f ? delta : static_cast<float>(static_cast<double>(delta) / max);
}

Hsv ColorToHsv(ColorValue color) {
  const float red = static_cast<float>(RedOf(color) / 255.0);
  const float green = static_cast<float>(GreenOf(color) / 255.0);
  const float blue = static_cast<float>(BlueOf(color) / 255.0);
  Hsv hsv;
  RgbToHsv(hsv, red, green, blue);
  return hsv;
}

void HsvToRgb(float hue, float saturation, Rgb& rgb) {
  const float h6 = static_cast<float>(static_cast<double>(hue) * 6.0);
  // The fraction comes from the truncated value itself, so a sector number beyond int32 range
  // (or NaN), whose cast would be undefined, still gets its fraction and falls to the last row
  // like every other sector outside 1..5.
  const double whole = std::trunc(static_cast<double>(h6));
  const int32_t i = whole > -2147483649.0 && whole < 2147483648.0 ? static_cast<int32_t>(whole) : 0;
  const float f = static_cast<float>(static_cast<double>(h6) - whole);

  const double s = saturation;
  const double p = 1.0 - s;
  const double q = 1.0 - s * f;
  const double t = 1.0 - s * (1.0 - f);
  switch (i) {
    case 1:
      rgb.red = static_cast<float>(rgb.red * q);
      rgb.blue = static_cast<float>(rgb.blue * p);
      break;
    case 2:
      rgb.red = static_cast<float>(rgb.red * p);
      rgb.blue = static_cast<float>(rgb.blue * t);
      break;
    case 3:
      rgb.red = static_cast<float>(rgb.red * p);
      rgb.green = static_cast<float>(rgb.green * q);
      break;
    case 4:
      rgb.red = static_cast<float>(rgb.red * t);
      rgb.green = static_cast<float>(rgb.green * p);
      break;
    case 5:
      rgb.green = static_cast<float>(rgb.green * p);
      rgb.blue = static_cast<float>(rgb.blue * q);
      break;
    default:  // sector 0, and hue 1.0 (sector 6), which must look like hue 0
      rgb.green = static_cast<float>(rgb.green * t);
      rgb.blue = static_cast<float>(rgb.blue * p);
      break;
  }
}

static_assert(kHueSettingCount == kColorCount, "one COLOR key for each colour");

ReferenceHues ReferenceHuesOf(const Settings& settings) {
  ReferenceHues hues = {};
  for (ColorId id = kColorRed; id <= kColorCount; ++id)
    hues.byColor[id] = settings.*kHueSettings[id - 1].field;
  return hues;
}

bool SameHues(const ReferenceHues& a, const ReferenceHues& b) {
  for (ColorId id = kColorRed; id <= kColorCount; ++id)
    if (a.byColor[id] != b.byColor[id]) return false;
  return true;
}

ColorId NearestColor(double hue, const ReferenceHues& hues) {
  return NearestColorAt(DegreeOf(hue), hues);
}

int32_t DegreeOf(double hue) {
  // Truncation, not rounding: a hue a hair below a whole degree counts as the degree below.
  // Only products the int32 cast cannot hold are clamped (NaN counts as 0), to keep it defined.
  const double product = hue * 360.0;
  int32_t deg = 0;
  if (product >= 2147483648.0) {
    deg = INT32_MAX;
  } else if (product <= -2147483649.0) {
    deg = INT32_MIN;
  } else if (product == product) {
    deg = static_cast<int32_t>(product);
  }
  return deg;
}

ColorId NearestColorAt(int32_t deg, const ReferenceHues& hues) {
  // References come from the file unchecked; 64-bit distances keep extreme ones from overflowing.
  int64_t best = 360;
  ColorId result = kColorRed;
  for (ColorId id = kColorRed; id <= kColorCount; ++id) {
    int64_t d = static_cast<int64_t>(deg) - hues.byColor[id];
    // One correction each, as the distance is defined: out-of-range references are not reduced.
    if (d < 0) d += 360;
    if (d > 180) d = 360 - d;
    if (d < best) {
      best = d;
      result = id;
    }
  }
  return result;
}
