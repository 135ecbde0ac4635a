#pragma once
#include "capture/pair_list.h"

// Composes the back buffer for a client area of the given size: the grey background, the capture
// buffer, hue view and class view side by side, and the pair strip. The window then shows it
// from client y 20, under the buttons.
void ComposeBackBuffer(int32_t clientWidth, int32_t clientHeight, const PairList& list);

// Where the back buffer lands in the client area.
const int32_t kBackBufferTop = 20;
