#pragma once
#include "capture/color_classes.h"
#include "capture/pair_recognition.h"

// RecognizePair as it was when every pixel was converted twice, once for the hue view and once
// more for the vote, and vivid pixels outvoted those without a hue by a count of their own: what
// the one-pass recognition must match bit for bit, and what the benchmarks measure it against.
ColorPair RecognizePairConvertingTwice(const ImageBuffer& capture, const ReferenceHues& hues,
                                       ImageBuffer* hueView, ImageBuffer* classView);
// The rows RecognizePairRows fills, counted one pixel at a time over the voting areas' columns
// of every row.
CellRows CellRowsPixelByPixel(const ImageBuffer& capture, const ReferenceHues& hues);
// The hue sums RecognizePair fills, each vivid pixel of the voting areas converted and added on
// its own.
PairHues CellHuesPixelByPixel(const ImageBuffer& capture, const ReferenceHues& hues);
// One colour's answers: its class, whether it is vivid, the DirectionStep of its hue and its
// colour in the hue view; from the tables recognition uses, and the plain way.
struct ColorFacts {
  ColorId id;
  bool vivid;
  int32_t step;
  ColorValue hueViewColor;
};

inline ColorFacts TableColorFacts(ColorValue color, const DegreeClasses& classes) {
  const HueAndVivid parts = HueAndVividOf(color);
  return {ClassOfHue(parts.hue, classes), parts.vivid, DirectionStep(parts.hue),
          HueViewColorOf(parts.hue)};
}
// One colour's facts the plain way: ColorToHsv, then NearestColor, HasNoHue, DirectionStep and
// HsvToRgb, as recognition worked them out before its tables.
ColorFacts ColorFactsConverting(ColorValue color, const ReferenceHues& hues);
