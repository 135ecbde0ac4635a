#include "platform/caption_font.h"

// A stand-in with fixed advances so that layouts can be tested without a font engine: every
// glyph exists, a character of one UTF-8 byte is kNarrowAdvance wide and any other twice that,
// about what the default GUI font gives Latin and Japanese text.
struct CaptionFontTag {
  int32_t narrowAdvance;
};

namespace {

const int32_t kNarrowAdvance = 6;

// Bytes 10xxxxxx continue a character; every other byte starts one.
bool StartsCharacter(unsigned char byte) { return (byte & 0xC0) != 0x80; }

}  // namespace

CaptionFont ChooseCaptionFont(const std::vector<std::string>&) {
  return new CaptionFontTag{kNarrowAdvance};
}

void ReleaseCaptionFont(CaptionFont font) { delete font; }

bool CaptionFontHasGlyphs(CaptionFont, const std::string&) { return true; }

int32_t CaptionTextWidth(CaptionFont font, const std::string& caption) {
  int32_t width = 0;
  for (size_t i = 0; i < caption.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(caption[i]);
    if (!StartsCharacter(byte)) continue;
    width += byte < 0x80 ? font->narrowAdvance : 2 * font->narrowAdvance;
  }
  return width;
}

void* CaptionFontNativeHandle(CaptionFont font) { return font; }
