#pragma once
#include <cstdint>
#include <vector>
#include "capture/image_buffer.h"
#include "capture/pair_list.h"

// What the last paint showed, as far as its inputs go: the client size, the capture buffer, hue
// view and class view pixels, and the list. The picture is a function of these alone, so a
// tick whose inputs match the last paint can skip the repaint and show the same pixels.
struct PaintedState {
  bool valid;
  int32_t clientWidth;
  int32_t clientHeight;
  std::vector<uint32_t> views;  // capture buffer, hue view, class view, one after the other
  uint64_t listRevision;
};

// Records the inputs of the paint that is being made now.
void RememberPainted(PaintedState& state, const ViewBuffers& views, int32_t clientWidth,
                     int32_t clientHeight, const PairList& list);
// Whether a paint now could differ from the one recorded in the views alone: one was recorded,
// for this client size and this list.
bool PaintedAroundViews(const PaintedState& state, int32_t clientWidth, int32_t clientHeight,
                        const PairList& list);
// Which views differ from the ones recorded, one bit each (1 the capture buffer, 2 the hue view,
// 4 the class view); all of them when none were recorded, or views of other sizes. Hands-free
// recording changes only the capture buffer; the other two change with a recognition.
const uint32_t kAllViews = 7;
uint32_t ChangedViews(const PaintedState& state, const ViewBuffers& views);
