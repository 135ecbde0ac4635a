/*
 * Turns hot-key text into the platform's modifier bits, a virtual-key code and a canonical
 * spelling. TryParseHotKey splits the text on '+', reads every part before the last as a distinct
 * modifier and the last as the key, then rebuilds the text in a fixed modifier order. ParseHotKey
 * and ParseOptionalHotKey retry with another spelling when that parse fails.
 */
#include "capture/hot_key.h"

#include <vector>

namespace {

const uint32_t kVkF1 = 0x70;

// Trims only spaces and tabs and upper-cases only ASCII letters; all-blank text gives an empty
// string.
std::string UpperTrimmed(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  if (begin == std::string::npos) return std::string();
  std::string out = text.substr(begin, end - begin + 1);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Always returns at least one part: "CTRL+" gives "CTRL" and an empty last part, which KeyCode
// then rejects.
std::vector<std::string> SplitOnPlus(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t plus = text.find('+', start);
    parts.push_back(UpperTrimmed(text.substr(start, plus - start)));
    if (plus == std::string::npos) return parts;
    start = plus + 1;
  }
}

uint32_t ModifierBit(const std::string& name) {
  if (name == "CTRL") return kModControl;
  if (name == "ALT") return kModAlt;
  if (name == "SHIFT") return kModShift;
  if (name == "WIN") return kModWin;
  return 0;
}

// Virtual-key codes: letters and digits are their own ASCII codes, F1..F24 run from 0x70.
bool KeyCode(const std::string& name, uint32_t* code) {
  if (name.size() == 1 &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
    *code = static_cast<uint32_t>(name[0]);
    return true;
  }
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return false;
  int number = 0;
  for (size_t i = 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    number = number * 10 + (name[i] - '0');
  }
  // A leading zero is rejected, so "F01" and "F0" fail; "F12" maps to 0x70 + 11 = 0x7B.
  if (name[1] == '0' || number < 1 || number > 24) return false;
  *code = kVkF1 + static_cast<uint32_t>(number - 1);
  return true;
}

}  // namespace

bool TryParseHotKey(const std::string& text, HotKey* out) {
  std::vector<std::string> parts = SplitOnPlus(text);
  uint32_t modifiers = 0;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    uint32_t bit = ModifierBit(parts[i]);
    // Unknown names and repeats such as "CTRL+CTRL+F1" fail here.
    if (bit == 0 || (modifiers & bit)) return false;
    modifiers |= bit;
  }
  uint32_t code = 0;
  if (!KeyCode(parts.back(), &code)) return false;
  // A letter or digit with nothing or SHIFT alone would swallow ordinary typing system-wide.
  bool functionKey = code >= kVkF1;
  if (!functionKey && (modifiers & ~kModShift) == 0) return false;

  std::string canonical;
  const struct {
    uint32_t bit;
    const char* name;
  } order[] = {{kModControl, "CTRL"}, {kModAlt, "ALT"}, {kModShift, "SHIFT"}, {kModWin, "WIN"}};
  // " shift + alt+f1 " becomes "ALT+SHIFT+F1" with modifiers 0x5.
  for (const auto& m : order)
    if (modifiers & m.bit) canonical += std::string(m.name) + "+";
  canonical += parts.back();
  *out = HotKey{modifiers, code, canonical};
  return true;
}

HotKey ParseHotKey(const std::string& text) {
  HotKey key;
  if (!TryParseHotKey(text, &key)) TryParseHotKey(kDefaultHotKey, &key);
  return key;
}

bool ParseOptionalHotKey(const std::string& text, const char* fallback, HotKey* out) {
  // Blank text returns before parsing, leaving out untouched.
  if (UpperTrimmed(text).empty()) return false;
  if (!TryParseHotKey(text, out)) TryParseHotKey(fallback, out);
  return true;
}

std::string CaptureButtonCaption(const HotKey& key, Language language) {
  return FilledText(TextId::CaptureButton, language, key.text);
}
