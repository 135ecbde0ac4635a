#pragma once
#include "capture/area_hues.h"
#include "capture/pair_recognition.h"

// What the tests and benchmarks ask of pair recognition one step at a time.

// The winning ColorId of one area; paints each pixel's class colour into classView when given.
ColorId VoteArea(const ImageBuffer& source, int32_t left, int32_t top, int32_t width,
                 int32_t height, const ReferenceHues& hues, ClassCache& cache,
                 ImageBuffer* classView);

// Adds pixels vivid pixels of class id with hue (a fraction of a turn), as a pass adds them from
// the class cache. Pixels that are not vivid are not given.
void AddAreaHue(AreaHues& sums, ColorId id, float hue, int32_t pixels);
