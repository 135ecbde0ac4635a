#pragma once
#include <vector>

#include "common/settings.h"

// Whether the selector's window shows on the desktop as it measures itself. Minimised (or
// otherwise not shown), the platform reports a rectangle of no use to anyone, such as one far
// off every screen.
enum class WindowShow { Shown, NotShown };

// What the selector window reports about itself on one tick, in screen pixels.
struct WindowMeasurement {
  int32_t clientWidth;
  int32_t clientHeight;
  int32_t clientLeft;  // screen position of the client area's top-left corner
  int32_t clientTop;
  int32_t outerLeft;
  int32_t outerTop;
  int32_t outerRight;
  int32_t outerBottom;
  WindowShow show = WindowShow::Shown;
};

// Replaces region (client area) and window (outer rectangle) of target with a shown window's
// measurement; returns whether the client size differs from the region measured before. No
// value is clamped. A window not shown leaves both as they were last shown, and no change.
bool ApplyWindowMeasurement(Settings& target, const WindowMeasurement& measured);

// At start, before the window is made: a saved WINDOW that lies on none of monitors (their work
// areas, in screen pixels) is moved onto the nearest one, whole, at the saved size where it fits
// and cut to the monitor's size where not; REGION moves and shrinks with it. A window any part
// of which lies on a monitor stays where it is, and so does everything without a monitor to
// go to.
void BringOntoMonitors(Settings& target, const std::vector<Region>& monitors);
