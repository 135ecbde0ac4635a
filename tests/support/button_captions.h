#pragma once
#include <string>
#include <vector>

#include "capture/button_layout.h"
#include "capture/hot_key.h"

// The capture window's captions in both languages, with the default capture key and with the
// longest one a setting can name. Kept here until the programs hold their texts in one table.
struct CaptionCase {
  const char* name;
  ButtonCaptions captions;
};

inline std::vector<CaptionCase> ButtonCaptionCases() {
  const std::string usual = ParseHotKey("ALT+F1").text;
  const std::string longest = ParseHotKey("CTRL+ALT+SHIFT+WIN+F24").text;
  const auto japanese = [](const std::string& key) {
    return ButtonCaptions{CaptureButtonCaption(ParseHotKey(key), Language::Japanese), "1手戻す",
                          "RESET", "URL生成", "領域選択"};
  };
  const auto english = [](const std::string& key) {
    return ButtonCaptions{"Capture (" + key + ")", "Undo", "RESET", "Copy URL", "Select region"};
  };
  return {{"Japanese, default key", japanese(usual)},
          {"Japanese, longest key", japanese(longest)},
          {"English, default key", english(usual)},
          {"English, longest key", english(longest)}};
}

// Every caption of every case, for choosing one font that shows them all.
inline std::vector<std::string> AllButtonCaptions() {
  std::vector<std::string> all;
  for (const CaptionCase& c : ButtonCaptionCases())
    all.insert(all.end(), c.captions.begin(), c.captions.end());
  return all;
}
