/*
 * Measures each caption, widens any button whose caption exceeds its usual width, and lays the
 * buttons out from left 0 with no gaps, so the row's right edge sets the window's outer width.
 */
#include "capture/button_layout.h"

#include <algorithm>

int32_t UsualButtonWidth(int32_t command) { return command == kCommandCapture ? 100 : 60; }

ButtonCaptions CaptureWindowCaptions(const std::string& captureCaption, Language language) {
  return {captureCaption, Text(TextId::UndoButton, language), Text(TextId::ResetButton, language),
          Text(TextId::CopyAddressButton, language), Text(TextId::SelectRegionButton, language)};
}

namespace {

// The usual width when the caption fits in it; otherwise room for the caption with the full
// margin.
int32_t ButtonWidth(int32_t command, int32_t captionWidth) {
  const int32_t usual = UsualButtonWidth(command);
  // A negative measured width counts as 0.
  const int32_t caption = std::max(captionWidth, 0);
  if (caption <= usual) return usual;
  // A 70-pixel capture caption keeps 100; a 70-pixel undo caption gets 70 + 12 = 82.
  return caption + 2 * kCaptionMargin;
}

}  // namespace

ButtonLayout LayOutButtons(const CaptionWidths& captionWidths) {
  ButtonLayout layout;
  int32_t left = 0;
  for (int32_t command = 0; command < kCaptureCommandCount; ++command) {
    layout[command] = {left, ButtonWidth(command, captionWidths[command])};
    // Each button starts where the one before it ends.
    left += layout[command].width;
  }
  return layout;
}

CaptionWidths MeasureCaptions(CaptionFont font, const ButtonCaptions& captions) {
  CaptionWidths widths;
  for (int32_t command = 0; command < kCaptureCommandCount; ++command)
    widths[command] = CaptionTextWidth(font, captions[command]);
  return widths;
}

int32_t ButtonRowWidth(const ButtonLayout& layout) {
  // back() is the rightmost button, since LayOutButtons places them in command order.
  const ButtonPlace& last = layout.back();
  return last.left + last.width;
}

int32_t CaptureWindowWidth(const ButtonLayout& layout, int32_t frameWidth) {
  return std::max(kCaptureWindowWidth, ButtonRowWidth(layout) + frameWidth);
}
