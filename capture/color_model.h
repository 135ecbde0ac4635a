#pragma once
#include <cstdint>
#include "common/settings.h"

#include "platform/types.h"

// A colour by number: the pair codes, the vote's counts and the reference hues all index by it,
// so it stays a plain 32-bit number with its values named.
typedef int32_t ColorId;
enum : ColorId {
  kColorNone = 0,
  kColorRed = 1,
  kColorGreen = 2,
  kColorBlue = 3,
  kColorYellow = 4,
  kColorPurple = 5,
};
const ColorId kColorCount = 5;

// How each colour is shown, indexed by ColorId (none first). The class view shows exactly the
// colour the vote stands for; the strip draws purple darker, so that a purple circle beside a red
// one reads as another colour at a glance. Outside 1..5 the strip draws white.
struct ColorLook {
  ColorValue classView;
  ColorValue strip;
};
extern const ColorLook kColorLooks[kColorCount + 1];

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
// A pixel's colour value as RgbToHsv takes it apart.
Hsv ColorToHsv(ColorValue color);

// A pixel whose saturation or value is below these has no hue worth reading: grey, white, black
// or deep shade, a background, a frame or a highlight rather than the colour of a lit cell. The
// other pixels are vivid.
const float kVividSaturation = 0.35f;
const float kVividValue = 0.25f;
inline bool HasNoHue(const Hsv& hsv) {
  return !(hsv.saturation >= kVividSaturation && hsv.value >= kVividValue);
}
// Multiplies the triple in place by the factors of the hue's sector; the triple stands for value.
void HsvToRgb(float hue, float saturation, Rgb& rgb);
// The five reference hues in degrees, as the file gives them: unchecked, any int32. Indexed by
// ColorId; 0 unused.
struct ReferenceHues {
  int32_t byColor[kColorCount + 1];
};

ReferenceHues ReferenceHuesOf(const Settings& settings);
bool SameHues(const ReferenceHues& a, const ReferenceHues& b);
const ReferenceHues kDefaultReferenceHues = {
    {0, kDefaultHueRed, kDefaultHueGreen, kDefaultHueBlue, kDefaultHueYellow, kDefaultHuePurple}};

// The ColorId whose reference hue is nearest in whole degrees; ties to the lower id.
ColorId NearestColor(double hue, const ReferenceHues& hues);
// The whole degree NearestColor truncates hue to, and the ColorId nearest to a whole degree: a
// table of the degrees a hue can have gives NearestColor's answer without its comparisons.
int32_t DegreeOf(double hue);
ColorId NearestColorAt(int32_t degree, const ReferenceHues& hues);
