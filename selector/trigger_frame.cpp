#include "selector/trigger_frame.h"

namespace {

// Far enough apart that the two frames' borders do not touch.
const int32_t kFrameGap = 40;

int32_t AtLeastZero(int32_t value) { return value < 0 ? 0 : value; }

}  // namespace

TriggerFrameSteps HandleTriggerRequest(TriggerFrame& frame, Region& trigger, int32_t request) {
  TriggerFrameSteps steps;
  switch (request) {
    case kTriggerFrameShow:
      steps.place = !frame.shown;
      steps.visibility = FrameVisibility::kShow;
      frame.shown = true;
      frame.save = true;
      break;
    case kTriggerFrameHide:
      if (frame.shown) steps.visibility = FrameVisibility::kHide;
      frame.shown = false;
      break;
    case kTriggerFrameClear:
      if (frame.shown) steps.visibility = FrameVisibility::kHide;
      frame.shown = false;
      // The capture tool has cleared its own already; the message overtakes any rectangle the
      // stream left in its slot. Nothing to clear in a file that never had one.
      if (frame.save || frame.named) {
        trigger.w = 0;
        trigger.h = 0;
        steps.sendCleared = true;
        frame.save = true;
      }
      break;
  }
  return steps;
}

Region TriggerInnerArea(const WindowMeasurement& measured) {
  return {measured.clientLeft + kTriggerBorderWidth, measured.clientTop + kTriggerBorderWidth,
          AtLeastZero(measured.clientWidth - 2 * kTriggerBorderWidth),
          AtLeastZero(measured.clientHeight - 2 * kTriggerBorderWidth)};
}

Region TriggerFramePlacement(const Settings& settings) {
  const Region& t = settings.trigger;
  if (t.w > 0 && t.h > 0) return t;
  const Region& r = settings.region;
  return {r.x + r.w + kFrameGap, r.y, r.w, r.h};
}

Region TriggerFrameOuter(const Region& inner, const WindowMeasurement& now) {
  const int32_t left = now.clientLeft - now.outerLeft;
  const int32_t top = now.clientTop - now.outerTop;
  const int32_t extraWidth = (now.outerRight - now.outerLeft) - now.clientWidth;
  const int32_t extraHeight = (now.outerBottom - now.outerTop) - now.clientHeight;
  return {inner.x - kTriggerBorderWidth - left, inner.y - kTriggerBorderWidth - top,
          inner.w + 2 * kTriggerBorderWidth + extraWidth,
          inner.h + 2 * kTriggerBorderWidth + extraHeight};
}
