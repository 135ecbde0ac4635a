#include "capture/repaint_check.h"

#include <algorithm>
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

bool SamePair(const ColorPair& a, const ColorPair& b) {
  return a.lower == b.lower && a.upper == b.upper;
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
  state.pairs = list.pairs;
}

bool PictureChanged(const PaintedState& state, int32_t clientWidth, int32_t clientHeight,
                    const PairList& list) {
  if (!state.valid || state.clientWidth != clientWidth || state.clientHeight != clientHeight)
    return true;
  if (state.pairs.size() != list.pairs.size() ||
      !std::equal(state.pairs.begin(), state.pairs.end(), list.pairs.begin(), SamePair))
    return true;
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
