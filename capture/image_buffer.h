#pragma once
#include <cstdint>
#include "common/settings.h"
#include "platform/surface.h"

struct ImageBuffer {
  SurfaceDc dc;
  void* bits;
  int32_t width;
  int32_t height;
};

// The capture window keeps four: the back buffer (1200 x 400), and the capture buffer, hue view
// and class view (50 x 100 each), which it shows side by side.
struct ViewBuffers {
  const ImageBuffer* captureBuffer;
  const ImageBuffer* hueView;
  const ImageBuffer* classView;
};

const int32_t kBackBufferWidth = 1200;
const int32_t kBackBufferHeight = 400;
const int32_t kViewWidth = 50;
const int32_t kViewHeight = 100;
const ColorValue kBackgroundColor = 0x888888;

void CreateImageBuffer(ImageBuffer& buffer, int32_t width, int32_t height, NativeWindow window);
// Gives the buffer's surface back and leaves it empty; an empty one is left as it is.
void FreeImageBuffer(ImageBuffer& buffer);
// Greys the client-sized corner at the buffer's origin; the rest keeps what it held.
void FillBackground(ImageBuffer& buffer, int32_t clientWidth, int32_t clientHeight);
// Copies the whole region, scaled, onto the whole capture buffer.
void CaptureRegion(ImageBuffer& capture, const Region& region, NativeWindow desktop);
