#include "capture/capture_paint.h"

void ComposeBackBuffer(int32_t clientWidth, int32_t clientHeight, const PairList& list) {
  FillBackground(backBuffer, clientWidth, clientHeight);
  const int32_t w = captureBuffer.width;
  const int32_t h = captureBuffer.height;
  SurfaceBlockCopy(backBuffer.dc, 5, 5, w, h, captureBuffer.dc, 0, 0);
  SurfaceBlockCopy(backBuffer.dc, w + 10, 5, w, h, hueView.dc, 0, 0);
  SurfaceBlockCopy(backBuffer.dc, 2 * w + 15, 5, w, h, classView.dc, 0, 0);
  DrawPairStrip(backBuffer, clientWidth, list);
}
