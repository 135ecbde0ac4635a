#include "selector/selector_region.h"

#include <algorithm>
#include <cstdint>

bool ApplyWindowMeasurement(Settings& target, const WindowMeasurement& measured) {
  if (measured.show != WindowShow::Shown) return false;
  // Decided before anything is overwritten.
  bool sizeChanged =
      measured.clientWidth != target.region.w || measured.clientHeight != target.region.h;
  target.region = {measured.clientLeft, measured.clientTop, measured.clientWidth,
                   measured.clientHeight};
  // Widths and heights are differences of what the platform reported; wrap rather than overflow.
  target.window = {measured.outerLeft, measured.outerTop,
                   static_cast<int32_t>(static_cast<uint32_t>(measured.outerRight) -
                                        static_cast<uint32_t>(measured.outerLeft)),
                   static_cast<int32_t>(static_cast<uint32_t>(measured.outerBottom) -
                                        static_cast<uint32_t>(measured.outerTop))};
  return sizeChanged;
}

namespace {

// The gap between [low, low + size) and [otherLow, otherLow + otherSize) along one axis; 0 where
// they overlap. In 64 bits: saved values reach the ends of the 16-bit range.
int64_t Gap(int64_t low, int64_t size, int64_t otherLow, int64_t otherSize) {
  if (low + size <= otherLow) return otherLow - (low + size) + 1;
  if (otherLow + otherSize <= low) return low - (otherLow + otherSize) + 1;
  return 0;
}

bool Overlaps(const Region& a, const Region& b) {
  return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && Gap(a.x, a.w, b.x, b.w) == 0 &&
         Gap(a.y, a.h, b.y, b.h) == 0;
}

// Squared distance between the rectangles, as a window's edges are from a monitor's.
int64_t Distance(const Region& window, const Region& monitor) {
  const int64_t dx = Gap(window.x, std::max(window.w, 1), monitor.x, monitor.w);
  const int64_t dy = Gap(window.y, std::max(window.h, 1), monitor.y, monitor.h);
  return dx * dx + dy * dy;
}

// One axis of the window placed into the monitor's span: cut to it, then moved in whole.
void PlaceAlong(int32_t& low, int32_t& size, int32_t monitorLow, int32_t monitorSize) {
  size = std::min(size, monitorSize);
  low = std::max(monitorLow, std::min(low, monitorLow + monitorSize - size));
}

}  // namespace

void BringOntoMonitors(Settings& target, const std::vector<Region>& monitors) {
  const Region saved = target.window;
  const Region* nearest = nullptr;
  for (const Region& monitor : monitors) {
    if (monitor.w <= 0 || monitor.h <= 0) continue;
    if (Overlaps(saved, monitor)) return;
    if (!nearest || Distance(saved, monitor) < Distance(saved, *nearest)) nearest = &monitor;
  }
  if (!nearest) return;
  Region& placed = target.window;
  PlaceAlong(placed.x, placed.w, nearest->x, nearest->w);
  PlaceAlong(placed.y, placed.h, nearest->y, nearest->h);
  // The client area keeps its place in the frame; what the frame lost comes off its size.
  target.region.x += placed.x - saved.x;
  target.region.y += placed.y - saved.y;
  target.region.w = std::max(0, target.region.w - (saved.w - placed.w));
  target.region.h = std::max(0, target.region.h - (saved.h - placed.h));
}
