#include "capture/repaint_check.h"

#include <cstring>

#include "capture/image_buffer.h"

namespace {

size_t PixelCount(const ImageBuffer& buffer) {
  if (!buffer.bits || buffer.width <= 0 || buffer.height <= 0) return 0;
  return static_cast<size_t>(buffer.width) * static_cast<size_t>(buffer.height);
}

const ImageBuffer* const kViews[3] = {&captureBuffer, &hueView, &classView};

size_t ViewsPixelCount() {
  size_t total = 0;
  for (const ImageBuffer* view : kViews) total += PixelCount(*view);
  return total;
}

// The memory is read directly, so queued drawing must land in it first.
const uint32_t* SettledPixels(const ImageBuffer& buffer) {
  SurfaceFinishDrawing(buffer.dc);
  return static_cast<const uint32_t*>(buffer.bits);
}

}  // namespace

void RememberPainted(PaintedState& state, int32_t clientWidth, int32_t clientHeight,
                     const PairList& list) {
  state.valid = true;
  state.clientWidth = clientWidth;
  state.clientHeight = clientHeight;
  state.views.resize(ViewsPixelCount());
  size_t offset = 0;
  for (const ImageBuffer* view : kViews) {
    size_t count = PixelCount(*view);
    if (count == 0) continue;
    std::memcpy(state.views.data() + offset, SettledPixels(*view), count * sizeof(uint32_t));
    offset += count;
  }
  state.pairCount = list.pairs.size();
  state.listRevision = list.revision;
}

bool PictureChanged(const PaintedState& state, int32_t clientWidth, int32_t clientHeight,
                    const PairList& list) {
  if (!state.valid || state.clientWidth != clientWidth || state.clientHeight != clientHeight)
    return true;
  // The program keeps one list, and every edit of it counts up its revision.
  if (state.pairCount != list.pairs.size() || state.listRevision != list.revision) return true;
  if (state.views.size() != ViewsPixelCount()) return true;
  size_t offset = 0;
  for (const ImageBuffer* view : kViews) {
    size_t count = PixelCount(*view);
    if (count == 0) continue;
    if (std::memcmp(state.views.data() + offset, SettledPixels(*view), count * sizeof(uint32_t)) != 0)
      return true;
    offset += count;
  }
  return false;
}
