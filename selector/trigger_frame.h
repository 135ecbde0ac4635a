#pragma once
#include <cstdint>

#include "common/settings.h"
#include "selector/selector_region.h"

// Scopewick's second frame, which places the trigger rectangle: hidden until the capture tool
// asks for it, then streamed like the region while it shows.

// The coloured band inside the frame's client area that tells it from the region's frame. The
// rectangle it marks lies within the band, so the band's own pixels are never watched.
const int32_t kTriggerBorderWidth = 4;

struct TriggerFrame {
  bool shown = false;
  bool named = false;  // the file named TRIGGER at start: there is one to clear
  // TRIGGER goes into setting.ini on close only when this run placed or cleared it: a copy read
  // at start and written back would undo a clear the capture tool wrote meanwhile. A player who
  // never places one gets no TRIGGER lines.
  bool save = false;
};

// Whether the frame is to be shown or hidden; hidden, its stream stops.
enum class FrameVisibility : uint8_t { kAsItIs, kShow, kHide };

// What the window does for a request, in this order.
struct TriggerFrameSteps {
  bool place = false;  // move the frame so that its inner area covers TriggerFramePlacement
  FrameVisibility visibility = FrameVisibility::kAsItIs;
  bool sendCleared = false;  // send the trigger, now with W=0 and H=0, once
};

// A TriggerFrameRequest from the capture tool, or kTriggerFrameHide for Escape and the close
// button. Clear sets trigger's W and H to 0 when it is saved at all; unknown requests do
// nothing.
TriggerFrameSteps HandleTriggerRequest(TriggerFrame& frame, Region& trigger, int32_t request);

// The frame's inner rectangle on the screen: its client area within the band, never of a
// negative size.
Region TriggerInnerArea(const WindowMeasurement& measured);

// Where the inner area goes when the frame is shown: the trigger rectangle when there is one,
// else a rectangle of the region's size just right of the region, so the two frames start side
// by side.
Region TriggerFramePlacement(const Settings& settings);

// The outer rectangle (x, y, w, h) that puts the inner area of the frame, measured now, at inner.
Region TriggerFrameOuter(const Region& inner, const WindowMeasurement& now);
