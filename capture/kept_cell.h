#pragma once
#include <cstdint>

#include "capture/area_hues.h"
#include "capture/color_model.h"

// A recorded cell as learning and the palette check keep it: the circular mean hue (degrees,
// 0 <= hue < 360) of its winning class's vivid pixels, or, for a cell with none (grey, black,
// white), only what the vote gave.
enum class CellSource : uint8_t { kVote, kHue };
struct KeptCell {
  CellSource source;
  ColorId voted;  // the vote's class; what a kVote cell stays
  double hue;     // only for kHue
};
struct KeptPair {
  KeptCell lower;
  KeptCell upper;
};

KeptCell KeptCellOf(const AreaHues& sums, ColorId winner);

// The colour of a cell hue by the given hues, as NearestColor decides.
ColorId ClassifyCellHue(double hue, const ReferenceHues& hues);
ColorId ClassifyCell(const KeptCell& cell, const ReferenceHues& hues);
