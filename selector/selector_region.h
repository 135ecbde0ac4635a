#pragma once
#include "common/settings.h"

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
};

// Replaces region (client area) and window (outer rectangle) of target; returns whether the
// client size differs from the region measured before. No value is clamped.
bool ApplyWindowMeasurement(Settings& target, const WindowMeasurement& measured);
