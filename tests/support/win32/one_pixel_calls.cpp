#include "support/one_pixel_calls.h"

#include <windows.h>

// SurfaceNativeContext tells the surface that GDI touches it, so its next memory access waits
// for what GDI still has queued.
ColorValue OnePixelGet(SurfaceDc dc, int32_t x, int32_t y) {
  return static_cast<ColorValue>(GetPixel(static_cast<HDC>(SurfaceNativeContext(dc)), x, y));
}

void OnePixelSet(SurfaceDc dc, int32_t x, int32_t y, ColorValue color) {
  SetPixel(static_cast<HDC>(SurfaceNativeContext(dc)), x, y, static_cast<COLORREF>(color));
}
