/*
 * Checks how the capture window's button row is laid out from measured caption widths.
 * LayOutButtons places the buttons left to right, ButtonRowWidth gives where the row ends, and
 * CaptureWindowWidth sizes the window around that row. The tables pin one rule: a caption no wider
 * than its button's usual width (100 for the capture button, 60 for the others) keeps that width.
 * A wider caption gets its own width plus 2 * kCaptionMargin, and every later button moves right
 * by the difference. The last two tests apply the same rule through a font from ChooseCaptionFont,
 * which each gives back with ReleaseCaptionFont.
 */
#include "capture/button_layout.h"

#include <gtest/gtest.h>

#include "button_captions.h"

namespace {

// Expected left edge and width of one button, in pixels.
struct Place {
  int32_t left;
  int32_t width;
};

TEST(LayOutButtons, WidensOnlyWhatDoesNotFitAndMovesTheRestAlong) {
  // Worked case: a capture caption of 101 is over its usual 100, so it becomes 101 + 12 = 113 (113
  // - 101 is the full margin twice) and the next button starts at 113 instead of 100. Likewise 59
  // fits its 60 and changes nothing, while 61 becomes 73.
  const struct {
    const char* name;
    CaptionWidths captions;
    Place expected[kCaptureCommandCount];
  } cases[] = {
      {"nothing to show", {0, 0, 0, 0, 0}, {{0, 100}, {100, 60}, {160, 60}, {220, 60}, {280, 60}}},
      {"each fits with the full margin",
       {100 - 2 * kCaptionMargin, 48, 48, 48, 48},
       {{0, 100}, {100, 60}, {160, 60}, {220, 60}, {280, 60}}},
      {"capture into the margin",
       {89, 48, 48, 48, 48},
       {{0, 100}, {100, 60}, {160, 60}, {220, 60}, {280, 60}}},
      // The default Japanese capture caption under Wine, its ink 99 pixels wide.
      {"each as wide as its button",
       {100, 60, 60, 60, 60},
       {{0, 100}, {100, 60}, {160, 60}, {220, 60}, {280, 60}}},
      {"capture one pixel wider than its button, widened with the full margin",
       {101, 48, 48, 48, 48},
       {{0, 113}, {113, 60}, {173, 60}, {233, 60}, {293, 60}}},
      {"the last one over",
       {88, 48, 48, 48, 78},
       {{0, 100}, {100, 60}, {160, 60}, {220, 60}, {280, 90}}},
      {"two in the middle over, one of them only into the margin",
       {40, 20, 61, 59, 10},
       {{0, 100}, {100, 60}, {160, 73}, {233, 60}, {293, 60}}},
      {"a failed measurement keeps the usual width",
       {-5, -1, 0, 0, 0},
       {{0, 100}, {100, 60}, {160, 60}, {220, 60}, {280, 60}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ButtonLayout layout = LayOutButtons(c.captions);
    for (int32_t command = 0; command < kCaptureCommandCount; ++command) {
      EXPECT_EQ(c.expected[command].left, layout[command].left) << "button " << command;
      EXPECT_EQ(c.expected[command].width, layout[command].width) << "button " << command;
    }
    // The row ends where the last expected button ends, so ButtonRowWidth must equal that left
    // plus width, e.g. 280 + 60 = 340 for the usual row.
    const Place& last = c.expected[kCaptureCommandCount - 1];
    EXPECT_EQ(last.left + last.width, ButtonRowWidth(layout));
  }
}

TEST(CaptureWindowCaptions, TheCaptureCaptionFirstThenTheTableInTheLanguage) {
  const struct {
    Language language;
    const char* capture;
    ButtonCaptions expected;
  } cases[] = {
      {Language::Japanese,
       "キャプチャ(CTRL+F7)",
       {"キャプチャ(CTRL+F7)", "1手戻す", "RESET", "URL生成", "領域選択"}},
      {Language::English,
       "Capture (ALT+F1)",
       {"Capture (ALT+F1)", "Undo", "RESET", "Copy URL", "Select region"}},
  };
  for (const auto& c : cases) {
    const ButtonCaptions captions = CaptureWindowCaptions(c.capture, c.language);
    for (int32_t command = 0; command < kCaptureCommandCount; ++command)
      EXPECT_EQ(c.expected[command], captions[command]) << "button " << command;
  }
}

// The window never shrinks below kCaptureWindowWidth and grows by exactly the pixels that the
// row's end plus the frame needs beyond it. Here 292 + 60 + 8 still fits, 293 + 60 + 8 asks for
// one more pixel, and 396 + 60 + 8 gives 464.
TEST(CaptureWindowWidth, WiderOnlyWhenTheRowNeedsIt) {
  const struct {
    const char* name;
    int32_t lastLeft;
    int32_t lastWidth;
    int32_t frameWidth;
    int32_t expected;
  } cases[] = {
      {"the usual row", 280, 60, 8, kCaptureWindowWidth},
      {"a row that just fits", 292, 60, 8, kCaptureWindowWidth},
      {"one pixel more than fits", 293, 60, 8, kCaptureWindowWidth + 1},
      {"the longest key", 216 + 180, 60, 8, 464},
      {"no frame", 300, 100, 0, 400},
  };
  for (const auto& c : cases) {
    ButtonLayout layout = LayOutButtons({0, 0, 0, 0, 0});
    // Only the last button is replaced, so each case varies just where the row ends.
    layout.back() = {c.lastLeft, c.lastWidth};
    EXPECT_EQ(c.expected, CaptureWindowWidth(layout, c.frameWidth)) << c.name;
  }
}

// Through the platform's font and measurements: the real ones on Win32, the stand-in natively.
TEST(LayOutButtons, EveryCaptionFitsItsButton) {
  // One font chosen for the captions of every case is used throughout, so each caption's glyphs
  // are checked against that same font.
  const CaptionFont font = ChooseCaptionFont(AllButtonCaptions());
  ASSERT_NE(nullptr, font);
  for (const CaptionCase& c : ButtonCaptionCases()) {
    SCOPED_TRACE(c.name);
    const CaptionWidths widths = MeasureCaptions(font, c.captions);
    const ButtonLayout layout = LayOutButtons(widths);
    int32_t left = 0;
    for (int32_t command = 0; command < kCaptureCommandCount; ++command) {
      const std::string& caption = c.captions[command];
      EXPECT_TRUE(CaptionFontHasGlyphs(font, caption)) << caption;
      EXPECT_GT(widths[command], 0) << caption;
      EXPECT_EQ(left, layout[command].left) << caption;
      EXPECT_LE(widths[command], layout[command].width) << caption;
      // A caption that fits the usual width leaves the button as it always was; a wider one gets
      // the full margin.
      const int32_t usual = UsualButtonWidth(command);
      if (widths[command] <= usual) {
        EXPECT_EQ(usual, layout[command].width) << caption;
      } else {
        EXPECT_EQ(widths[command] + 2 * kCaptionMargin, layout[command].width) << caption;
      }
      // The expected left edge accumulates from the laid-out widths, so each button must start
      // exactly where the one before it ended.
      left += layout[command].width;
    }
    EXPECT_EQ(left, ButtonRowWidth(layout));
  }
  ReleaseCaptionFont(font);
}

TEST(MeasureCaptions, LongerTextIsWider) {
  const CaptionFont font = ChooseCaptionFont(AllButtonCaptions());
  const std::vector<CaptionCase> cases = ButtonCaptionCases();
  // Cases come in pairs: the default capture key, then the longest.
  for (size_t i = 0; i + 1 < cases.size(); i += 2) {
    // Even indices hold the default capture key's case and the next index its longest; the i + 1
    // bound keeps an odd tail from being read.
    SCOPED_TRACE(cases[i].name);
    const CaptionWidths usual = MeasureCaptions(font, cases[i].captions);
    const CaptionWidths longest = MeasureCaptions(font, cases[i + 1].captions);
    EXPECT_LT(usual[kCommandCapture], longest[kCommandCapture]);
    EXPECT_LT(ButtonRowWidth(LayOutButtons(usual)), ButtonRowWidth(LayOutButtons(longest)));
  }
  // An empty caption measures 0, and dropping one letter must make the text narrower.
  EXPECT_EQ(0, CaptionTextWidth(font, ""));
  EXPECT_LT(CaptionTextWidth(font, "RESE"), CaptionTextWidth(font, "RESET"));
  ReleaseCaptionFont(font);
}

}  // namespace
