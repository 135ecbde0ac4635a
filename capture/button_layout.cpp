#include "capture/button_layout.h"

#include <algorithm>

int32_t UsualButtonWidth(int32_t command) { return command == kCommandCapture ? 100 : 60; }

ButtonCaptions CaptureWindowCaptions(const std::string& captureCaption, Language language) {
  return {captureCaption, Text(TextId::UndoButton, language), Text(TextId::ResetButton, language),
          Text(TextId::CopyAddressButton, language), Text(TextId::SelectRegionButton, language)};
}

ButtonLayout LayOutButtons(const CaptionWidths& captionWidths) {
  ButtonLayout layout;
  int32_t left = 0;
  for (int32_t command = 0; command < kCaptureCommandCount; ++command) {
    const int32_t needed = std::max(captionWidths[command], 0) + 2 * kCaptionMargin;
    layout[command] = {left, std::max(UsualButtonWidth(command), needed)};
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
  const ButtonPlace& last = layout.back();
  return last.left + last.width;
}

int32_t CaptureWindowWidth(const ButtonLayout& layout, int32_t frameWidth) {
  return std::max(kCaptureWindowWidth, ButtonRowWidth(layout) + frameWidth);
}
