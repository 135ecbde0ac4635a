#include "capture/repaint_check.h"

#include <cstring>

namespace {

size_t PixelCount(const ImageBuffer& buffer) {
  if (!buffer.bits || buffer.width <= 0 || buffer.height <= 0) return 0;
  return static_cast<size_t>(buffer.width) * static_cast<size_t>(buffer.height);
}

struct ViewList {
  const ImageBuffer* view[3];
};

ViewList ListOf(const ViewBuffers& views) {
  return {{views.captureBuffer, views.hueView, views.classView}};
}

size_t ViewsPixelCount(const ViewList& views) {
  size_t total = 0;
  for (const ImageBuffer* view : views.view) total += PixelCount(*view);
  return total;
}

// The memory is read directly, so queued drawing must land in it first.
const uint32_t* SettledPixels(const ImageBuffer& buffer) {
  SurfaceFinishDrawing(buffer.dc);
  return static_cast<const uint32_t*>(buffer.bits);
}

}  // namespace

void RememberPainted(PaintedState& state, const ViewBuffers& views, int32_t clientWidth,
                     int32_t clientHeight, const PairList& list) {
  const ViewList shown = ListOf(views);
  state.valid = true;
  state.clientWidth = clientWidth;
  state.clientHeight = clientHeight;
  state.views.resize(ViewsPixelCount(shown));
  size_t offset = 0;
  for (const ImageBuffer* view : shown.view) {
    size_t count = PixelCount(*view);
    if (count == 0) continue;
    std::memcpy(state.views.data() + offset, SettledPixels(*view), count * sizeof(uint32_t));
    offset += count;
  }
  state.listRevision = list.revision;
}

bool PaintedAroundViews(const PaintedState& state, int32_t clientWidth, int32_t clientHeight,
                        const PairList& list) {
  // Every edit of a list counts up its revision; the window keeps one list for the whole run.
  return state.valid && state.clientWidth == clientWidth && state.clientHeight == clientHeight &&
         state.listRevision == list.revision;
}

uint32_t ChangedViews(const PaintedState& state, const ViewBuffers& views) {
  const ViewList shown = ListOf(views);
  if (!state.valid || state.views.size() != ViewsPixelCount(shown)) return kAllViews;
  uint32_t changed = 0;
  size_t offset = 0;
  for (uint32_t index = 0; index < 3; ++index) {
    size_t count = PixelCount(*shown.view[index]);
    if (count == 0) continue;
    if (std::memcmp(state.views.data() + offset, SettledPixels(*shown.view[index]),
                    count * sizeof(uint32_t)) != 0)
      changed |= 1u << index;
    offset += count;
  }
  return changed;
}
