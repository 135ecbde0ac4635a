#include "capture/color_classes.h"

#include <gtest/gtest.h>

#include "support/recognition_reference.h"
#include "support/test_support.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string Hex(ColorValue c) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(c));
  return text;
}

uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// What differs between the tables' answers and the plain path's for one colour; empty when
// nothing does. The hue itself too, so that a miss says where it starts.
std::string Differences(ColorValue color, const DegreeClasses& classes, const ReferenceHues& hues) {
  const ColorFacts want = ColorFactsConverting(color, hues);
  const ColorFacts got = TableColorFacts(color, classes);
  std::string text;
  const float plainHue = ColorToHsv(color).hue;
  if (Bits(plainHue) != Bits(HueAndVividOf(color).hue))
    text += " hue " + std::to_string(plainHue) + " / " + std::to_string(HueAndVividOf(color).hue);
  if (want.id != got.id)
    text += " class " + std::to_string(want.id) + " / " + std::to_string(got.id);
  if (want.vivid != got.vivid)
    text += std::string(" vivid ") + (want.vivid ? "yes / no" : "no / yes");
  if (want.step != got.step)
    text += " step " + std::to_string(want.step) + " / " + std::to_string(got.step);
  if (want.hueViewColor != got.hueViewColor)
    text += " hue view " + Hex(want.hueViewColor) + " / " + Hex(got.hueViewColor);
  return text;
}

// Colours from first in steps of stride, each held against the plain path; the first few misses
// are told, plain answer first.
void ExpectSameFacts(const ReferenceHues& hues, uint32_t stride) {
  const DegreeClasses classes = DegreeClassesOf(hues);
  int32_t misses = 0;
  for (uint32_t color = 0; color <= 0xFFFFFF; color += stride) {
    const std::string differences = Differences(color, classes, hues);
    if (!differences.empty() && ++misses <= 5) ADD_FAILURE() << Hex(color) << ":" << differences;
  }
  EXPECT_EQ(0, misses) << "colours whose table answers differ";
}

TEST(ColorClasses, EveryColourGetsThePlainAnswersForTheDefaultHues) {
  ExpectSameFacts(kDefaultReferenceHues, 1);
}

TEST(ColorClasses, SampledColoursGetThePlainClassForAnyHues) {
  // Whatever the file says: out of range either way, equal, at the ends of int32.
  const struct {
    const char* name;
    ReferenceHues hues;
  } cases[] = {
      {"moved, out of range", {{0, 350, 100, 200, -300, 1000}}},
      {"negative", {{0, -1, -90, -180, -359, -720}}},
      {"beyond a turn", {{0, 360, 361, 540, 719, 1080}}},
      {"all equal", {{0, 120, 120, 120, 120, 120}}},
      {"two equal, tie to the lower id", {{0, 200, 10, 200, 10, 300}}},
      {"all zero, as an empty file", {{0, 0, 0, 0, 0, 0}}},
      {"ends of int32", {{0, INT32_MIN, INT32_MAX, 180, -2147483000, 2147483000}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A stride prime to every channel's size reaches every channel value and every degree.
    ExpectSameFacts(c.hues, 61);
  }
}

TEST(ColorClasses, VividLimitsFollowTheThresholds) {
  // Each side of the value limit, and each side of the saturation limit for one value.
  const struct {
    ColorValue color;
    bool vivid;
  } cases[] = {
      {MakeColor(63, 0, 0), false},      {MakeColor(64, 0, 0), true},
      {MakeColor(200, 131, 131), false}, {MakeColor(200, 129, 129), true},
      {MakeColor(129, 200, 129), true},  {MakeColor(131, 131, 200), false},
      {MakeColor(0, 0, 0), false},       {MakeColor(255, 255, 255), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.vivid, HueAndVividOf(c.color).vivid) << Hex(c.color);
}

}  // namespace
