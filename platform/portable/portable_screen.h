#pragma once
#include <cstdint>
#include "platform/types.h"

// The portable backend's stand-in for the desktop: one screen of pixels that screen copies read
// and tests paint. It starts black.
const int32_t kPortableScreenWidth = 1280;
const int32_t kPortableScreenHeight = 1024;

// Paints width x height pixels, rows top first, with their top-left corner at (left, top);
// whatever falls outside the screen is dropped.
void PortableScreenPaint(int32_t left, int32_t top, int32_t width, int32_t height,
                         const ColorValue* pixels);
// Reads back one screen pixel; black outside the screen.
ColorValue PortableScreenPixel(int32_t x, int32_t y);
// Back to all black.
void PortableScreenClear();
