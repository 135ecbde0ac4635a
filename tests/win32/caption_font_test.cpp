// The caption font as a new user's Wine prefix has it: no font links, no replacements, so the
// stock GUI font shows Japanese as boxes. Runs in a prefix of its own (fresh_prefix_run.sh).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>

#include "button_captions.h"
#include "capture/button_layout.h"
#include "platform/caption_font.h"

namespace {

std::wstring Wide(const std::string& text) {
  const int size = static_cast<int>(text.size());
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  if (length > 0)
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, &wide[0], length);
  return wide;
}

// A memory context with the font selected for the checks below, released with the test.
struct FontContext {
  explicit FontContext(HFONT font) : dc(CreateCompatibleDC(nullptr)) {
    previous = SelectObject(dc, font);
  }
  ~FontContext() {
    SelectObject(dc, previous);
    DeleteDC(dc);
  }
  HDC dc;
  HGDIOBJ previous;
};

// The characters of text the selected font has no glyph for.
std::wstring MissingGlyphs(HDC dc, const std::string& text) {
  const std::wstring wide = Wide(text);
  std::vector<WORD> glyphs(wide.size(), 0);
  const DWORD mapped = GetGlyphIndicesW(dc, wide.c_str(), static_cast<int>(wide.size()),
                                        glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
  if (mapped != wide.size()) return wide;
  std::wstring missing;
  for (size_t i = 0; i < wide.size(); ++i)
    if (glyphs[i] == 0xFFFF) missing += wide[i];
  return missing;
}

int32_t MeasuredWidth(HDC dc, const std::string& text) {
  const std::wstring wide = Wide(text);
  SIZE size = {-1, -1};
  if (!GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size)) return -1;
  return size.cx;
}

LOGFONTW Describe(HGDIOBJ font) {
  LOGFONTW logFont;
  ZeroMemory(&logFont, sizeof logFont);
  GetObjectW(font, sizeof logFont, &logFont);
  return logFont;
}

TEST(CaptionFont, ShowsEveryCaptionAtTheStockSize) {
  const CaptionFont font = ChooseCaptionFont(AllButtonCaptions());
  const HFONT chosen = static_cast<HFONT>(CaptionFontNativeHandle(font));
  ASSERT_NE(nullptr, chosen);
  const LOGFONTW stock = Describe(GetStockObject(DEFAULT_GUI_FONT));
  const LOGFONTW described = Describe(chosen);
  EXPECT_EQ(stock.lfHeight, described.lfHeight);

  FontContext stockContext(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  FontContext context(chosen);
  wchar_t face[LF_FACESIZE] = L"";
  GetTextFaceW(context.dc, LF_FACESIZE, face);
  std::printf("stock font: %ls; chosen: %ls, drawn in %ls\n", stock.lfFaceName,
              described.lfFaceName, face);
  // A face the system maps to another may be a variant with other glyph forms.
  EXPECT_EQ(0, lstrcmpiW(described.lfFaceName, face)) << "a face named, another drawn";
  for (const std::string& caption : AllButtonCaptions()) {
    EXPECT_EQ(L"", MissingGlyphs(context.dc, caption)) << caption;
    // Not a check: the stock font's gaps in this prefix, which the chosen font has to fill.
    const std::wstring stockMissing = MissingGlyphs(stockContext.dc, caption);
    if (!stockMissing.empty())
      std::printf("stock font lacks %zu of \"%s\"\n", stockMissing.size(), caption.c_str());
  }
  ReleaseCaptionFont(font);
}

// Each caption has its glyphs in font and, measured in it and centred as the button draws it,
// lies inside its button.
void ExpectCaptionsInsideTheirButtons(CaptionFont font, const CaptionCase& c) {
  FontContext context(static_cast<HFONT>(CaptionFontNativeHandle(font)));
  const ButtonLayout layout = LayOutButtons(MeasureCaptions(font, c.captions));
  for (int32_t command = 0; command < kCaptureCommandCount; ++command) {
    const std::string& caption = c.captions[command];
    EXPECT_EQ(L"", MissingGlyphs(context.dc, caption)) << caption;
    const int32_t width = MeasuredWidth(context.dc, caption);
    ASSERT_GT(width, 0) << caption;
    const ButtonPlace& button = layout[command];
    // Centred by its advances, as the button draws it: the ink from the first glyph's to the
    // last one's lies in the button.
    const std::wstring wide = Wide(caption);
    ABC first = {}, last = {};
    ASSERT_TRUE(GetCharABCWidthsW(context.dc, wide.front(), wide.front(), &first));
    ASSERT_TRUE(GetCharABCWidthsW(context.dc, wide.back(), wide.back(), &last));
    const int32_t left = button.left + (button.width - width) / 2;
    EXPECT_GE(left + std::max(0, first.abcA), button.left) << caption << ", " << width << " px";
    EXPECT_LE(left + width - std::max(0, last.abcC), button.left + button.width)
        << caption << ", " << width << " px";
    std::printf("%s: \"%s\" %d px in [%d, %d)\n", c.name, caption.c_str(), width, button.left,
                button.left + button.width);
  }
}

// The font as the window chooses it, from the captions it shows.
TEST(CaptionFont, EveryCaptionFitsInsideItsButton) {
  for (const CaptionCase& c : ButtonCaptionCases()) {
    SCOPED_TRACE(c.name);
    const CaptionFont font = ChooseCaptionFont({c.captions.begin(), c.captions.end()});
    ExpectCaptionsInsideTheirButtons(font, c);
    ReleaseCaptionFont(font);
  }
}

}  // namespace
