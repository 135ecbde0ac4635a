#include "capture/color_classes.h"

namespace {

ChannelFractions MakeChannelFractions() {
  ChannelFractions table;
  for (uint32_t byte = 0; byte < 256; ++byte)
    table.of[byte] = ColorToHsv(MakeColor(byte, 0, 0)).value;
  return table;
}

// Worked out by the rule itself: a grey of the smallest channel under a red of the largest has
// the saturation and value of every colour with these two channels.
VividLimits MakeVividLimits() {
  VividLimits limits;
  for (uint32_t max = 0; max < 256; ++max) {
    limits.mostMinOf[max] = -1;
    for (uint32_t min = 0; min <= max; ++min)
      if (!HasNoHue(ColorToHsv(MakeColor(max, min, min))))
        limits.mostMinOf[max] = static_cast<int16_t>(min);
  }
  return limits;
}

}  // namespace

const ChannelFractions kChannelFractions = MakeChannelFractions();
const VividLimits kVividLimits = MakeVividLimits();

DegreeClasses DegreeClassesOf(const ReferenceHues& hues) {
  DegreeClasses classes;
  for (int32_t degree = 0; degree < kHueDegrees; ++degree)
    classes.of[degree] = static_cast<uint8_t>(NearestColorAt(degree, hues));
  return classes;
}
