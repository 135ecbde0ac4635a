#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The font the buttons' captions are drawn in, chosen so that it has a glyph for every character
// of every caption (UTF-8), at the size of the platform's default GUI font. On Win32 the stock
// font may lack Japanese glyphs (a Wine prefix links no CJK face to it), so a face that covers
// the captions is looked for first and the stock font is the last resort.
struct CaptionFontTag;
typedef CaptionFontTag* CaptionFont;

// Never null. Released with ReleaseCaptionFont.
CaptionFont ChooseCaptionFont(const std::vector<std::string>& captions);
void ReleaseCaptionFont(CaptionFont font);

// The caption's width in pixels as one line drawn in the font, from its first glyph's ink to its
// last one's: the blank the advances leave at either end takes no room in a button.
int32_t CaptionTextWidth(CaptionFont font, const std::string& caption);

// The platform's own font object (an HFONT on Win32), for window code that hands it to controls.
void* CaptionFontNativeHandle(CaptionFont font);
