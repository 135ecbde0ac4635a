#pragma once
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
// One colour's facts the plain way: ColorToHsv, then NearestColor, HasNoHue, DirectionStep and
// HsvToRgb, as recognition worked them out before its tables.
ColorFacts ColorFactsConverting(ColorValue color, const ReferenceHues& hues);
