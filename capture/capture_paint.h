#pragma once
#include "capture/image_buffer.h"
#include "capture/pair_list.h"
#include "capture/repaint_check.h"

// Composes back for a client area of the given size: the grey background, the capture buffer,
// hue view and class view side by side, and the pair strip. The window then shows it from client
// y kBackBufferTop, under the buttons.
void ComposeBackBuffer(ImageBuffer& back, const ViewBuffers& views, int32_t clientWidth,
                       int32_t clientHeight, const PairList& list);
// Copies the views named in which (one bit each, as ChangedViews gives them) to where
// ComposeBackBuffer puts them and leaves the rest of back as it is: when only those views
// changed, the rest is what the last composition left.
void ComposeViews(ImageBuffer& back, const ViewBuffers& views, uint32_t which);

// Where the back buffer lands in the client area.
const int32_t kBackBufferTop = 20;

// The views sit kViewGap pixels from the back buffer's top and left edge and from each other:
// the left edge of view index (0 capture, 1 hue, 2 class) of width w is this.
const int32_t kViewGap = 5;
inline int32_t ViewLeft(int32_t index, int32_t w) { return kViewGap + index * (w + kViewGap); }
