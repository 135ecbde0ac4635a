#pragma once
#include <cstdint>
#include "common/settings.h"

typedef int32_t ColorId;  // 1 red, 2 green, 3 blue, 4 yellow, 5 purple

struct Hsv {
  float hue;  // fraction of a full turn, 0 <= hue < 1
  float saturation;
  float value;
};

struct Rgb {
  float red;
  float green;
  float blue;
};

void RgbToHsv(Hsv& hsv, float red, float green, float blue);
// Multiplies the triple in place by the factors of the hue's sector; the triple stands for value.
void HsvToRgb(float hue, float saturation, Rgb& rgb);
// The five reference hues in degrees, as the file gives them: unchecked, any int32.
struct ReferenceHues {
  int32_t hueRed;
  int32_t hueGreen;
  int32_t hueBlue;
  int32_t hueYellow;
  int32_t huePurple;
};

ReferenceHues ReferenceHuesOf(const Settings& settings);
const ReferenceHues kDefaultReferenceHues = {kDefaultHueRed, kDefaultHueGreen, kDefaultHueBlue,
                                             kDefaultHueYellow, kDefaultHuePurple};

// The ColorId whose reference hue is nearest in whole degrees; ties to the lower id.
ColorId NearestColor(double hue, const ReferenceHues& hues);
