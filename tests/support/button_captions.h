#pragma once
#include <string>
#include <vector>

#include "capture/button_layout.h"
#include "capture/hot_key.h"
#include "common/texts.h"

// Whether the font itself has a glyph for every character of caption; each backend defines it
// beside the font's choice, which asks the same of every face it tries.
bool CaptionFontHasGlyphs(CaptionFont font, const std::string& caption);

// The capture window's captions in both languages, with the default capture key and with the
// longest one a setting can name.
struct CaptionCase {
  const char* name;
  ButtonCaptions captions;
};

inline std::vector<CaptionCase> ButtonCaptionCases() {
  const struct {
    const char* name;
    Language language;
    const char* key;
  } rows[] = {
      {"Japanese, default key", Language::Japanese, kDefaultHotKey},
      {"Japanese, longest key", Language::Japanese, "CTRL+ALT+SHIFT+WIN+F24"},
      {"English, default key", Language::English, kDefaultHotKey},
      {"English, longest key", Language::English, "CTRL+ALT+SHIFT+WIN+F24"},
  };
  std::vector<CaptionCase> cases;
  for (const auto& row : rows) {
    const std::string capture = CaptureButtonCaption(ParseHotKey(row.key), row.language);
    cases.push_back({row.name, CaptureWindowCaptions(capture, row.language)});
  }
  return cases;
}

// Every caption of every case, for choosing one font that shows them all.
inline std::vector<std::string> AllButtonCaptions() {
  std::vector<std::string> all;
  for (const CaptionCase& c : ButtonCaptionCases())
    all.insert(all.end(), c.captions.begin(), c.captions.end());
  return all;
}
