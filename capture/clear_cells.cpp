#include "capture/clear_cells.h"

namespace {

// Rows [top, bottom) of the voting columns: one colour among the pixels with a hue, and enough
// of those.
bool ClearCell(const CellRows& rows, int32_t top, int32_t bottom) {
  int64_t pixels = 0, hue = 0, most = 0;
  int64_t byClass[kColorCount + 1] = {};
  for (int32_t y = top; y < bottom; ++y) {
    pixels += rows.counted[y];
    for (ColorId id = kColorRed; id <= kColorCount; ++id) byClass[id] += rows.vivid[y][id];
  }
  for (ColorId id = kColorRed; id <= kColorCount; ++id) {
    hue += byClass[id];
    if (byClass[id] > most) most = byClass[id];
  }
  if (hue == 0 || hue * 100 < pixels * kLeastHuePercent) return false;
  return most * 100 >= hue * kOneColourPercent;
}

}  // namespace

bool ClearCells(const CellRows& rows, int32_t height) {
  const int32_t rowsKept = height < kMostProfileRows ? height : kMostProfileRows;
  const int32_t middle = rowsKept / 2;
  return ClearCell(rows, 0, middle) && ClearCell(rows, middle, rowsKept);
}
