#pragma once
#include <array>
#include <cstdint>
#include <string>
#include "common/program_ids.h"
#include "common/texts.h"
#include "platform/caption_font.h"

// The capture window's row of buttons, left to right in command order, along the top of the
// client area above the views. Each button keeps its usual width unless its caption cannot fit
// in it at all; a wider button pushes the ones right of it along.
struct ButtonPlace {
  int32_t left;
  int32_t width;
};
typedef std::array<ButtonPlace, kCaptureCommandCount> ButtonLayout;
typedef std::array<int32_t, kCaptureCommandCount> CaptionWidths;
typedef std::array<std::string, kCaptureCommandCount> ButtonCaptions;

const int32_t kButtonTop = 0;
const int32_t kButtonHeight = 20;
// Room left free on each side of a caption for the button's edge and focus frame, in a button
// widened for its caption. One that fits its button's usual width keeps that width, whatever
// margin it leaves: the designed row holds the default captions.
const int32_t kCaptionMargin = 6;

// The window's outer size at creation; it opens wider only when the row needs it.
const int32_t kCaptureWindowWidth = 360;
const int32_t kCaptureWindowHeight = 220;

// The usual widths: 100 for the capture button, 60 for the others.
int32_t UsualButtonWidth(int32_t command);

// The captions in language, in command order; captureCaption names the capture key in use.
ButtonCaptions CaptureWindowCaptions(const std::string& captureCaption, Language language);

// The layout for captions of the given widths in pixels.
ButtonLayout LayOutButtons(const CaptionWidths& captionWidths);
// Each caption's width in font.
CaptionWidths MeasureCaptions(CaptionFont font, const ButtonCaptions& captions);

// The narrowest client area that shows the whole row. The window is made at least this wide;
// the strip wraps at the client width the window then reports.
int32_t ButtonRowWidth(const ButtonLayout& layout);
// The window's outer width: kCaptureWindowWidth, or wider so that the client area holds the whole
// row. frameWidth is what the window's frame adds to a client width.
int32_t CaptureWindowWidth(const ButtonLayout& layout, int32_t frameWidth);
