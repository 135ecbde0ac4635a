#include "capture/image_buffer.h"

void CreateImageBuffer(ImageBuffer& buffer, int32_t width, int32_t height, NativeWindow window) {
  buffer.width = width;
  buffer.height = height;
  SurfaceParts parts = CreateSurface(width, height, window);
  buffer.dc = parts.dc;
  buffer.bits = parts.bits;
}

void FreeImageBuffer(ImageBuffer& buffer) {
  DestroySurface(buffer.dc);
  buffer = ImageBuffer{};
}

void FillBackground(ImageBuffer& buffer, int32_t clientWidth, int32_t clientHeight) {
  SurfaceFillRect(buffer.dc, 0, 0, clientWidth, clientHeight, kBackgroundColor);
}

void CaptureRegion(ImageBuffer& capture, const Region& region, NativeWindow desktop) {
  // The region goes through as it stands: a negative extent mirrors, a zero one copies nothing.
  SurfaceCopyFromScreen(capture.dc, capture.width, capture.height, desktop, region.x, region.y,
                        region.w, region.h);
}
