#include "platform/caption_font.h"

#include <windows.h>

#include <string>
#include <vector>

// A CaptionFont is the HFONT itself. The stock font belongs to the system and is never deleted.

namespace {

// Japanese UI faces, best first, each taken only where it is installed and has the glyphs.
const wchar_t* const kPreferredFaces[] = {L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic",
                                          L"Noto Sans CJK JP"};

// Only for the wide measuring calls: the captions themselves go through the "A" entry points.
std::wstring Utf16(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, &wide[0], length);
  return wide;
}

// A memory context with the font selected; EndMeasuring gives both back.
struct MeasuringContext {
  HDC dc;
  HGDIOBJ previous;
};

MeasuringContext SelectForMeasuring(HFONT font) {
  MeasuringContext context;
  context.dc = CreateCompatibleDC(nullptr);
  context.previous = context.dc ? SelectObject(context.dc, font) : nullptr;
  return context;
}

void EndMeasuring(const MeasuringContext& context) {
  if (!context.dc) return;
  SelectObject(context.dc, context.previous);
  DeleteDC(context.dc);
}

bool HasGlyphs(HFONT font, const std::string& caption) {
  const std::wstring wide = Utf16(caption);
  if (wide.empty()) return caption.empty();
  MeasuringContext context = SelectForMeasuring(font);
  if (!context.dc) return false;
  std::vector<WORD> glyphs(wide.size());
  const DWORD mapped = GetGlyphIndicesW(context.dc, wide.c_str(), static_cast<int>(wide.size()),
                                        glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
  EndMeasuring(context);
  if (mapped == GDI_ERROR || mapped != wide.size()) return false;
  for (WORD glyph : glyphs)
    if (glyph == 0xFFFF) return false;
  return true;
}

bool HasAllGlyphs(HFONT font, const std::vector<std::string>& captions) {
  for (const std::string& caption : captions)
    if (!HasGlyphs(font, caption)) return false;
  return true;
}

// The stock GUI font's description, the size every chosen face keeps.
LOGFONTW DefaultGuiLogFont() {
  LOGFONTW logFont;
  ZeroMemory(&logFont, sizeof logFont);
  if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont) != sizeof logFont) {
    ZeroMemory(&logFont, sizeof logFont);
    logFont.lfHeight = -11;
  }
  return logFont;
}

// Whether the system draws font in the face asked for rather than one it maps that name to: a
// missing face comes back as whichever face of the charset the mapper likes, maybe a Chinese
// variant that draws the kanji in other forms.
bool DrawnInFace(HFONT font, const wchar_t* face) {
  MeasuringContext context = SelectForMeasuring(font);
  if (!context.dc) return false;
  wchar_t drawn[LF_FACESIZE] = L"";
  const int length = GetTextFaceW(context.dc, LF_FACESIZE, drawn);
  EndMeasuring(context);
  return length > 0 && lstrcmpiW(drawn, face) == 0;
}

// The face in the default font's size and weight, Japanese charset; null when the face is not
// there or misses a glyph of the captions.
HFONT TryFace(const LOGFONTW& base, const wchar_t* face, const std::vector<std::string>& captions) {
  LOGFONTW logFont = base;
  logFont.lfCharSet = SHIFTJIS_CHARSET;
  lstrcpynW(logFont.lfFaceName, face, LF_FACESIZE);
  HFONT font = CreateFontIndirectW(&logFont);
  if (font && !(DrawnInFace(font, face) && HasAllGlyphs(font, captions))) {
    DeleteObject(font);
    font = nullptr;
  }
  return font;
}

int CALLBACK CollectFace(const LOGFONTW* logFont, const TEXTMETRICW*, DWORD, LPARAM faces) {
  // Faces named with '@' are the vertical-writing variants.
  if (logFont->lfFaceName[0] != L'@')
    reinterpret_cast<std::vector<std::wstring>*>(faces)->push_back(logFont->lfFaceName);
  return 1;
}

std::vector<std::wstring> JapaneseFaces() {
  std::vector<std::wstring> faces;
  LOGFONTW query;
  ZeroMemory(&query, sizeof query);
  query.lfCharSet = SHIFTJIS_CHARSET;
  HDC screen = GetDC(nullptr);
  if (!screen) return faces;
  EnumFontFamiliesExW(screen, &query, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
  ReleaseDC(nullptr, screen);
  return faces;
}

HFONT ToHfont(CaptionFont font) { return reinterpret_cast<HFONT>(font); }
CaptionFont FromHfont(HFONT font) { return reinterpret_cast<CaptionFont>(font); }
HFONT StockFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

}  // namespace

CaptionFont ChooseCaptionFont(const std::vector<std::string>& captions) {
  const LOGFONTW base = DefaultGuiLogFont();
  for (const wchar_t* face : kPreferredFaces)
    if (HFONT font = TryFace(base, face, captions)) return FromHfont(font);
  for (const std::wstring& face : JapaneseFaces())
    if (HFONT font = TryFace(base, face.c_str(), captions)) return FromHfont(font);
  return FromHfont(StockFont());
}

void ReleaseCaptionFont(CaptionFont font) {
  if (font && ToHfont(font) != StockFont()) DeleteObject(ToHfont(font));
}

bool CaptionFontHasGlyphs(CaptionFont font, const std::string& caption) {
  return HasGlyphs(ToHfont(font), caption);
}

namespace {

// The blank a line's advances leave before its first glyph's ink and after its last one's; 0
// where a glyph reaches past its advance or the font gives no such widths.
int32_t OuterBearings(HDC dc, const std::wstring& wide) {
  ABC first = {}, last = {};
  if (!GetCharABCWidthsW(dc, wide.front(), wide.front(), &first) ||
      !GetCharABCWidthsW(dc, wide.back(), wide.back(), &last))
    return 0;
  return (first.abcA > 0 ? first.abcA : 0) + (last.abcC > 0 ? last.abcC : 0);
}

}  // namespace

int32_t CaptionTextWidth(CaptionFont font, const std::string& caption) {
  const std::wstring wide = Utf16(caption);
  if (wide.empty()) return 0;
  MeasuringContext context = SelectForMeasuring(ToHfont(font));
  if (!context.dc) return 0;
  SIZE size = {0, 0};
  const BOOL measured =
      GetTextExtentPoint32W(context.dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  const int32_t bearings = measured ? OuterBearings(context.dc, wide) : 0;
  EndMeasuring(context);
  return measured ? size.cx - bearings : 0;
}

void* CaptionFontNativeHandle(CaptionFont font) { return ToHfont(font); }
