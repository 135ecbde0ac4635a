#pragma once
#include <cstdint>

#include "capture/pair_list.h"

// Which content each view holds, by a count that moves whenever its pixels may have changed:
// the capture buffer's with each copy that differs from the one before (FrameChange), the hue
// and class views' with each recognition that paints them. Indexed as the views are shown: the
// capture buffer, the hue view, the class view.
struct ViewRevisions {
  uint64_t of[3];
};

// What the last paint showed, as far as its inputs go: the client size, the views' revisions and
// the list. The picture is a function of these alone, so a tick whose inputs match the last paint
// can skip the repaint and show the same pixels, without a look at a pixel.
struct PaintedState {
  bool valid;
  int32_t clientWidth;
  int32_t clientHeight;
  ViewRevisions views;
  uint64_t listRevision;
};

// Records the inputs of the paint that is being made now.
void RememberPainted(PaintedState& state, const ViewRevisions& views, int32_t clientWidth,
                     int32_t clientHeight, const PairList& list);
// Whether a paint now could differ from the one recorded in the views alone: one was recorded,
// for this client size and this list.
bool PaintedAroundViews(const PaintedState& state, int32_t clientWidth, int32_t clientHeight,
                        const PairList& list);
// Which views differ from the ones recorded, one bit each (1 the capture buffer, 2 the hue view,
// 4 the class view); all of them when none were recorded. Hands-free recording changes only the
// capture buffer; the other two change with a recognition.
const uint32_t kAllViews = 7;
uint32_t ChangedViews(const PaintedState& state, const ViewRevisions& views);
