#pragma once
#include "capture/color_model.h"
#include "capture/image_buffer.h"

struct ColorPair {
  ColorId lower;
  ColorId upper;
};

// Votes the upper and lower areas of capture against hues. Repaints hueView and classView, each
// only when given: a recognition with neither paints nothing.
ColorPair RecognizePair(const ImageBuffer& capture, const ReferenceHues& hues, ImageBuffer* hueView,
                        ImageBuffer* classView);
// The winning ColorId of the area; paints each pixel's class colour into classView when given.
ColorId VoteArea(const ImageBuffer& source, int32_t left, int32_t top, int32_t width, int32_t height,
                 const ReferenceHues& hues, ImageBuffer* classView);
