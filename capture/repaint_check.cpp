#include "capture/repaint_check.h"

void RememberPainted(PaintedState& state, const ViewRevisions& views, int32_t clientWidth,
                     int32_t clientHeight, const PairList& list) {
  state.valid = true;
  state.clientWidth = clientWidth;
  state.clientHeight = clientHeight;
  state.views = views;
  state.listRevision = list.revision;
}

bool PaintedAroundViews(const PaintedState& state, int32_t clientWidth, int32_t clientHeight,
                        const PairList& list) {
  // Every edit of a list counts up its revision; the window keeps one list for the whole run.
  return state.valid && state.clientWidth == clientWidth && state.clientHeight == clientHeight &&
         state.listRevision == list.revision;
}

uint32_t ChangedViews(const PaintedState& state, const ViewRevisions& views) {
  if (!state.valid) return kAllViews;
  uint32_t changed = 0;
  for (uint32_t index = 0; index < 3; ++index)
    if (state.views.of[index] != views.of[index]) changed |= 1u << index;
  return changed;
}
