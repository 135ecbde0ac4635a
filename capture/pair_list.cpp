#include "capture/pair_list.h"

#include <algorithm>
#include <limits>

namespace {

const int32_t kStripLeft = 5;
const int32_t kStripTop = 110;
const int32_t kSlotWidth = 20;
const int32_t kCircleHeight = 20;
const int32_t kRowHeight = 2 * kCircleHeight;

}  // namespace

void AppendPair(PairList& list, const ColorPair& pair) {
  list.pairs.push_back(pair);
  ++list.revision;
}

void UndoPair(PairList& list) {
  if (list.pairs.empty()) return;
  list.pairs.pop_back();
  ++list.revision;
}

void ReplaceLastPairs(PairList& list, const std::vector<ColorPair>& tail) {
  const size_t n = std::min(tail.size(), list.pairs.size());
  const size_t from = list.pairs.size() - n;
  bool changed = false;
  for (size_t i = 0; i < n; ++i) {
    ColorPair& pair = list.pairs[from + i];
    const ColorPair& now = tail[tail.size() - n + i];
    if (SamePair(pair, now)) continue;
    pair = now;
    changed = true;
  }
  if (changed) ++list.revision;
}

void ResetPairs(PairList& list) {
  if (list.pairs.empty()) return;
  list.pairs.clear();
  ++list.revision;
}

int32_t StripSlotsPerRow(int32_t clientWidth) {
  // Checked first so that the subtraction cannot overflow for the most negative width.
  if (clientWidth < kStripLeft + kSlotWidth) return 0;
  return (clientWidth - kStripLeft) / kSlotWidth;
}

void StripSlotOrigin(size_t index, int32_t slotsPerRow, int32_t* x, int32_t* y) {
  if (slotsPerRow <= 0) {
    // No slot fits in a row: the pair has no place, so report one below any buffer.
    *x = kStripLeft;
    *y = std::numeric_limits<int32_t>::max();
    return;
  }
  uint64_t slots = static_cast<uint64_t>(slotsPerRow);
  uint64_t column = index % slots;
  uint64_t row = index / slots;
  *x = static_cast<int32_t>(kStripLeft + kSlotWidth * static_cast<int64_t>(column));
  // Rows beyond the reach of 32 bits all sit far below the buffer.
  uint64_t lastRow =
      (static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) - kStripTop) / kRowHeight;
  *y = row > lastRow ? std::numeric_limits<int32_t>::max()
                     : static_cast<int32_t>(kStripTop + kRowHeight * static_cast<int64_t>(row));
}

ColorValue StripColor(ColorId id) {
  return kColorLooks[id >= 1 && id <= kColorCount ? id : kColorNone].strip;
}

void DrawPairStrip(ImageBuffer& back, int32_t clientWidth, const PairList& list) {
  int32_t slots = StripSlotsPerRow(clientWidth);
  if (slots == 0 || list.pairs.empty()) return;
  // Circles wholly right of or below the buffer would be clipped away entirely, so drawing
  // only the slots that reach into it leaves every pixel as drawing them all would.
  if (back.height <= kStripTop || back.width <= kStripLeft) return;
  int64_t visibleRows =
      (static_cast<int64_t>(back.height) - kStripTop + kRowHeight - 1) / kRowHeight;
  int64_t visibleColumns = std::min<int64_t>(
      slots, (static_cast<int64_t>(back.width) - kStripLeft + kSlotWidth - 1) / kSlotWidth);
  uint64_t count = list.pairs.size();
  for (int64_t row = 0; row < visibleRows; ++row) {
    uint64_t rowStart = static_cast<uint64_t>(row) * static_cast<uint64_t>(slots);
    if (rowStart >= count) break;
    for (int64_t column = 0; column < visibleColumns; ++column) {
      uint64_t index = rowStart + static_cast<uint64_t>(column);
      if (index >= count) break;
      const ColorPair& pair = list.pairs[static_cast<size_t>(index)];
      int32_t x, y;
      StripSlotOrigin(static_cast<size_t>(index), slots, &x, &y);
      SurfaceEllipse(back.dc, x, y, x + kSlotWidth, y + kCircleHeight, StripColor(pair.upper));
      SurfaceEllipse(back.dc, x, y + kCircleHeight, x + kSlotWidth, y + kRowHeight,
                     StripColor(pair.lower));
    }
  }
}
