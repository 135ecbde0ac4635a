#include "selector/selector_region.h"

bool ApplyWindowMeasurement(Settings& target, const WindowMeasurement& measured) {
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
