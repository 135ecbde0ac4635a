/*
 * Test helpers over the recognition pieces: an area's winning class, and a hue's pixels added to
 * its direction step.
 */
#include "support/recognition_support.h"

ColorId VoteArea(const ImageBuffer& source, int32_t left, int32_t top, int32_t width,
                 int32_t height, const ReferenceHues& hues, ClassCache& cache,
                 ImageBuffer* classView) {
  return WinnerOf(CountArea(source, left, top, width, height, hues, cache, classView));
}

void AddAreaHue(AreaHues& sums, ColorId id, float hue, int32_t pixels) {
  // A hue outside 0..1, or NaN, is dropped without adding anything.
  if (!(hue >= 0.0f && hue <= 1.0f)) return;
  AddAreaDirection(sums, id, DirectionStep(hue), pixels);
}
