/*
 * The portable one-pixel calls are the surface's own memory accessors.
 */
#include "support/one_pixel_calls.h"

ColorValue OnePixelGet(SurfaceDc dc, int32_t x, int32_t y) { return SurfaceGetPixel(dc, x, y); }

void OnePixelSet(SurfaceDc dc, int32_t x, int32_t y, ColorValue color) {
  SurfaceSetPixel(dc, x, y, color);
}
