#pragma once
#include <cstdint>

#include "platform/surface.h"

// The platform's one-pixel calls (GetPixel, SetPixel) on a surface's context, beside the
// surface's own access to its memory: the reference the memory path is tested and measured
// against. The portable backend has only its memory, so there these are its own calls.
ColorValue OnePixelGet(SurfaceDc dc, int32_t x, int32_t y);
void OnePixelSet(SurfaceDc dc, int32_t x, int32_t y, ColorValue color);

// Either way to a pixel: through the one-pixel calls (gdi) or the surface's memory.
inline ColorValue GetPixelThrough(bool gdi, SurfaceDc dc, int32_t x, int32_t y) {
  return gdi ? OnePixelGet(dc, x, y) : SurfaceGetPixel(dc, x, y);
}
inline void SetPixelThrough(bool gdi, SurfaceDc dc, int32_t x, int32_t y, ColorValue color) {
  if (gdi)
    OnePixelSet(dc, x, y, color);
  else
    SurfaceSetPixel(dc, x, y, color);
}
