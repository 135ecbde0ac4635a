/*
 * Paints the back buffer in layers: background first, then the views at their ViewLeft offsets,
 * then the pair strip.
 */
#include "capture/capture_paint.h"

void ComposeBackBuffer(ImageBuffer& back, const ViewBuffers& views, int32_t clientWidth,
                       int32_t clientHeight, const PairList& list) {
  FillBackground(back, clientWidth, clientHeight);
  ComposeViews(back, views, kAllViews);
  DrawPairStrip(back, clientWidth, list);
}

void ComposeViews(ImageBuffer& back, const ViewBuffers& views, uint32_t which) {
  const int32_t w = views.captureBuffer->width;
  const int32_t h = views.captureBuffer->height;
  const ImageBuffer* const shown[3] = {views.captureBuffer, views.hueView, views.classView};
  // Bit index picks view index; all three views copy the capture buffer's width and height.
  for (int32_t index = 0; index < 3; ++index)
    if (which & (1u << index))
      SurfaceBlockCopy(back.dc, ViewLeft(index, w), kViewGap, w, h, shown[index]->dc, 0, 0);
}
