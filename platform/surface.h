#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/types.h"

// Off-screen 32-bit drawing surfaces and the screen they copy from. Coordinates are the usual
// ones: (0, 0) top left, x to the right, y downwards. Rectangles exclude right and bottom edges.
struct SurfaceDcTag;
typedef SurfaceDcTag* SurfaceDc;

struct SurfaceParts {
  SurfaceDc dc;
  void* bits;
};

// A bottom-up 32-bit DIB section, all black, selected into a memory context made compatible
// with window's context.
SurfaceParts CreateSurface(int32_t width, int32_t height, NativeWindow compatibleWith);

// Frees the surface's context and pixels; the surface must not be used afterwards. Null is
// ignored.
void DestroySurface(SurfaceDc dc);

ColorValue SurfaceGetPixel(SurfaceDc dc, int32_t x, int32_t y);
void SurfaceSetPixel(SurfaceDc dc, int32_t x, int32_t y, ColorValue color);
// The pixels of the rectangle (left, top, width, height), row by row from the top, each row left
// to right, into out (width * height values), each as SurfaceGetPixel gives it, outside the
// surface too. One call for a picture that is read whole, not one per pixel.
void SurfaceReadPixels(SurfaceDc dc, int32_t left, int32_t top, int32_t width, int32_t height,
                       ColorValue* out);
// The rectangle's pixels from in, in the order SurfaceReadPixels gives them, each as
// SurfaceSetPixel would set it; those outside the surface are left out. One call for a picture
// that is painted whole.
void SurfaceWritePixels(SurfaceDc dc, int32_t left, int32_t top, int32_t width, int32_t height,
                        const ColorValue* in);
// The surface's memory, for a picture read or painted whole in place rather than through the
// copies of SurfaceReadPixels and SurfaceWritePixels: row y, counted from the top, starts
// stride * y words from top, and each word is a pixel as the backend keeps it, a colour value or,
// with swapRedBlue, one with red and blue trading places (a DIB section's B, G, R, X). Words are
// written with the fourth byte 0, as SurfaceSetPixel writes them. Drawing queued on the surface
// is finished first; after drawing on it with the calls here, ask again before touching the
// rows. A surface without memory gives no rows (top null, a size of 0).
struct SurfaceRows {
  uint32_t* top;
  ptrdiff_t stride;
  int32_t width;
  int32_t height;
  bool swapRedBlue;
};
SurfaceRows SurfaceMemoryRows(SurfaceDc dc);
// A word of SurfaceRows as a colour value, and a colour value as such a word: the swap is its
// own inverse.
inline ColorValue SurfaceRowColor(uint32_t word, bool swapRedBlue) {
  // Reversing the bytes puts blue in the third and red in the lowest, above the dropped fourth.
  return swapRedBlue ? __builtin_bswap32(word) >> 8 : word;
}
void SurfaceFillRect(SurfaceDc dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     ColorValue color);
// A filled ellipse in the box, outlined by the default pen: solid black, one pixel.
void SurfaceEllipse(SurfaceDc dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    ColorValue fill);
// StretchBlt of the screen rectangle (x, y, w, h) onto (0, 0, dstWidth, dstHeight), SRCCOPY
// without CAPTUREBLT, in the context's own stretch mode. A negative w or h mirrors. The
// rectangle is in physical pixels on every display, whatever the calling window's DPI
// awareness. A zero extent, or one more than twice the displays' size, copies nothing.
void SurfaceCopyFromScreen(SurfaceDc dst, int32_t dstWidth, int32_t dstHeight, NativeWindow desktop,
                           int32_t x, int32_t y, int32_t w, int32_t h);
// BitBlt SRCCOPY of w x h pixels from (sx, sy) of src to (dx, dy) of dst.
void SurfaceBlockCopy(SurfaceDc dst, int32_t dx, int32_t dy, int32_t w, int32_t h, SurfaceDc src,
                      int32_t sx, int32_t sy);

// The displays have changed (WM_DISPLAYCHANGE): what the screen copy knows of their size is
// asked again at the next copy.
void SurfaceDisplaysChanged();

// Finishes drawing queued on the surface, so that its memory (bits) shows every pixel drawn.
void SurfaceFinishDrawing(SurfaceDc dc);
// The platform's own drawing context of the surface (an HDC on Win32), for window code that
// copies it to a window with the platform's calls.
void* SurfaceNativeContext(SurfaceDc dc);
