#pragma once
#include "capture/color_model.h"
#include "capture/image_buffer.h"

struct ColorPair {
  ColorId lower;
  ColorId upper;
};

// Votes the upper and lower areas of capture; repaints hueView and classView.
ColorPair RecognizePair(const ImageBuffer& capture);
// The winning ColorId of the area; paints each pixel's class colour into classView.
ColorId VoteArea(const ImageBuffer& source, int32_t left, int32_t top, int32_t width, int32_t height);
